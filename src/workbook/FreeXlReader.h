#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "workbook/ReadError.h"
#include "workbook/ReadLimits.h"
#include "workbook/SheetTable.h"

namespace pelorane::workbook {

struct NamedSheet {
    std::string name;
    SheetTable table;
};

// Reads the named worksheets of an .xls file with FreeXL, in this process, in the order of
// the workbook; a name the workbook lacks is left out, and of two sheets of one name only the
// first is read. Workbooks that carry a password are refused: their records are encrypted
// and would read as garbage. A sheet of more than maxCells cells is refused.
bool ReadWithFreeXl(const std::string& path, const std::vector<std::string>& sheetNames,
                    std::vector<NamedSheet>& sheets, ReadError& error,
                    std::size_t maxCells = kMaxCellsPerSheet);

}  // namespace pelorane::workbook
