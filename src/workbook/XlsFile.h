#pragma once

#include <string>
#include <vector>

#include "workbook/FreeXlReader.h"
#include "workbook/ReadError.h"
#include "workbook/SheetTable.h"

namespace pelorane::workbook {

// The worksheets of one .xls workbook, read whole when it is opened. The spreadsheet library
// runs in a short-lived child process: it has read out of bounds on damaged files, and such
// a fault must end in an error result, not in the end of the program.
class XlsFile {
public:
    // On failure nothing is open and `error` says why.
    bool Open(const std::string& path, ReadError& error);
    void Close();
    bool IsOpen() const { return open_; }

    std::vector<std::string> SheetNames() const;

    // The named worksheet; the first row gives the field names.
    bool ReadSheet(const std::string& sheetName, SheetTable& table, ReadError& error) const;

private:
    std::vector<NamedSheet> sheets_;
    bool open_ = false;
};

}  // namespace pelorane::workbook
