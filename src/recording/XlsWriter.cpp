#include "recording/XlsWriter.h"

#include "recording/CompoundFile.h"
#include "recording/WorkbookStream.h"


namespace pelorane::recording {

Status CXlsWriter::Write(const CSheet& sheet, IByteSink& sink) const {
    const CWorkbookStream stream(sheet);
    if (!stream.status().ok()) {
        return stream.status();
    }
    return CCompoundFile::Write(sink, "Workbook", stream.Size(),
                                [&](IByteSink& streamSink) { return stream.WriteTo(streamSink); });
}

Status CXlsWriter::WriteFile(const std::filesystem::path& path, const CSheet& sheet) const {
    return fileWriter_.Write(path, [&](IByteSink& sink) { return Write(sheet, sink); });
}

}  // namespace pelorane::recording
