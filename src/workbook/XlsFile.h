#pragma once

#include <string>
#include <vector>

#include "workbook/FreeXlReader.h"
#include "workbook/ReadError.h"
#include "workbook/ReadLimits.h"
#include "workbook/SheetTable.h"

namespace pelorane::workbook {

// The worksheets of one .xls workbook that are asked for, read when it is opened. The
// spreadsheet library runs in a short-lived child process: it has read out of bounds on
// damaged files, and such a fault must end in an error result, not in the end of the
// program. The read is bounded in time, in the child's memory, in the bytes it sends back
// and in the cells of each worksheet (ReadLimits.h): a file beyond them is an error result.
class XlsFile {
public:
    // Reads the worksheets named in `sheetNames`. On failure nothing is open and `error`
    // says why.
    bool Open(const std::string& path, const std::vector<std::string>& sheetNames, ReadError& error,
              const WorkbookLimits& limits = kModelWorkbookLimits);
    void Close();
    bool IsOpen() const { return open_; }

    // The worksheets that were asked for and found, in the order of the workbook.
    std::vector<std::string> SheetNames() const;

    // The named worksheet, one of those asked for; the first row gives the field names.
    bool ReadSheet(const std::string& sheetName, SheetTable& table, ReadError& error) const;

private:
    std::vector<std::string> requested_;
    std::vector<NamedSheet> sheets_;
    bool open_ = false;
};

}  // namespace pelorane::workbook
