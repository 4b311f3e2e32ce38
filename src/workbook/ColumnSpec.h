#pragma once

#include <string>

namespace pelorane::workbook {

// One field to read from each record into a column.
struct ColumnSpec {
    enum Kind : int { Text = 0, Number = 1 };  // other kinds are skipped
    std::string fieldName;
    int kind = Text;
};

}  // namespace pelorane::workbook
