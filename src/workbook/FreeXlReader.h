#pragma once

#include <string>
#include <vector>

#include "workbook/ReadError.h"
#include "workbook/SheetTable.h"

namespace pelorane::workbook {

struct NamedSheet {
    std::string name;
    SheetTable table;
};

// Reads every worksheet of an .xls file with FreeXL, in this process. Workbooks that carry
// a password are refused: their records are encrypted and would read as garbage.
bool ReadWithFreeXl(const std::string& path, std::vector<NamedSheet>& sheets, ReadError& error);

}  // namespace pelorane::workbook
