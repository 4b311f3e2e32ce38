#pragma once

#include <string>
#include <vector>

namespace pelorane::workbook {

// One cell as the reader hands it on; the spreadsheet library's own types stay in XlsFile.
struct Cell {
    enum class Kind { Empty, Integer, Number, Text };
    Kind kind = Kind::Empty;
    double number = 0.0;  // Integer and Number
    std::string text;     // Text, and dates and times in their ISO text form
};

// A worksheet read whole: the first row names the fields, every further row is a record.
struct SheetTable {
    std::vector<std::string> fieldNames;
    std::vector<std::vector<Cell>> records;
};

}  // namespace pelorane::workbook
