#pragma once

#include <string>

namespace pelorane::recording {

// Spreadsheet column letters: 0 is A, 25 is Z, 26 is AA, 51 is AZ, 255 is IV.
std::string ColumnName(unsigned column);

// Column letters followed by the row number as shown to a user (rows count from 1):
// CellName(26, 2) is "AA2".
std::string CellName(unsigned column, unsigned row);

}  // namespace pelorane::recording
