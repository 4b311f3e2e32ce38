/*
 * Turns a sheet into an .xls file: the workbook stream is built first, then handed to the compound
 * file as its one stream, named Workbook.
 */
#include "recording/XlsWriter.h"

#include "recording/CompoundFile.h"
#include "recording/WorkbookStream.h"

namespace pelorane::recording {

base::Status CXlsWriter::Write(const CSheet& sheet, base::IByteSink& sink) const {
    const CWorkbookStream stream(sheet);
    // A stream past the format's limit returns its error before anything reaches the sink.
    if (!stream.status().ok()) {
        return stream.status();
    }
    return CCompoundFile::Write(sink, "Workbook", stream.Size(), [&](base::IByteSink& streamSink) {
        return stream.WriteTo(streamSink);
    });
}

base::Status CXlsWriter::WriteFile(const std::filesystem::path& path, const CSheet& sheet) const {
    return fileWriter_.Write(path, [&](base::IByteSink& sink) { return Write(sheet, sink); });
}

}  // namespace pelorane::recording
