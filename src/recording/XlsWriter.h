#pragma once

#include <filesystem>

#include "base/ByteSink.h"
#include "base/SafeFileWriter.h"
#include "base/Status.h"
#include "recording/Sheet.h"

namespace pelorane::recording {

// Writes a sheet as an .xls workbook (BIFF8 in an OLE2 compound file), the format that
// spreadsheet programs open as their "normal" pre-2007 workbook.
class CXlsWriter {
public:
    CXlsWriter() = default;
    explicit CXlsWriter(base::CSafeFileWriter fileWriter) : fileWriter_(std::move(fileWriter)) {}

    base::Status Write(const CSheet& sheet, base::IByteSink& sink) const;
    // Replaces `path` safely: the previous file stays whole until the new one is complete.
    base::Status WriteFile(const std::filesystem::path& path, const CSheet& sheet) const;

private:
    base::CSafeFileWriter fileWriter_;
};

}  // namespace pelorane::recording
