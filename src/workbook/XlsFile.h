#pragma once

#include <string>
#include <vector>

#include "workbook/ReadError.h"
#include "workbook/SheetTable.h"

namespace pelorane::workbook {

// An open .xls workbook (BIFF, read through FreeXL). Nothing outside this class sees the
// library's handle or cell types.
class XlsFile {
public:
    XlsFile() = default;
    ~XlsFile();
    XlsFile(const XlsFile&) = delete;
    XlsFile& operator=(const XlsFile&) = delete;
    XlsFile(XlsFile&& other) noexcept;
    XlsFile& operator=(XlsFile&& other) noexcept;

    // On failure no file stays open and `error` says why. Workbooks that carry a password
    // are refused: their records are encrypted and would read as garbage.
    bool Open(const std::string& path, ReadError& error);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }

    std::vector<std::string> SheetNames() const;

    // Reads the named worksheet; the first row gives the field names.
    bool ReadSheet(const std::string& sheetName, SheetTable& table, ReadError& error) const;

private:
    bool ReadActiveSheet(SheetTable& table, ReadError& error) const;

    const void* handle_ = nullptr;
};

}  // namespace pelorane::workbook
