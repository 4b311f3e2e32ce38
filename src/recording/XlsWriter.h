#pragma once

#include "recording/ByteSink.h"
#include "recording/SafeFileWriter.h"
#include "recording/Sheet.h"
#include "recording/Status.h"

#include <filesystem>

namespace pelorane::recording {

// Writes a sheet as an .xls workbook (BIFF8 in an OLE2 compound file), the format that
// spreadsheet programs open as their "normal" pre-2007 workbook.
class CXlsWriter {
public:
    CXlsWriter() = default;
    explicit CXlsWriter(CSafeFileWriter fileWriter) : fileWriter_(std::move(fileWriter)) {}

    Status Write(const CSheet& sheet, IByteSink& sink) const;
    // Replaces `path` safely: the previous file stays whole until the new one is complete.
    Status WriteFile(const std::filesystem::path& path, const CSheet& sheet) const;

private:
    CSafeFileWriter fileWriter_;
};

}  // namespace pelorane::recording
