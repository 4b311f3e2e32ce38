#include "recording/XlsWriter.h"

#include "recording/CompoundFile.h"
#include "recording/WorkbookStream.h"

#include <vector>

namespace pelorane::recording {

Status CXlsWriter::Write(const CSheet& sheet, IByteSink& sink) const {
    std::vector<uint8_t> stream;
    if (Status built = CWorkbookStream::Build(sheet, stream); !built.ok()) {
        return built;
    }
    return CCompoundFile::Write(sink, "Workbook", stream);
}

Status CXlsWriter::WriteFile(const std::filesystem::path& path, const CSheet& sheet) const {
    return fileWriter_.Write(path, [&](IByteSink& sink) { return Write(sheet, sink); });
}

}  // namespace pelorane::recording
