#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelorane::recording::testing {

// What FreeXL, a reader that shares no code with our writer, sees in an .xls file.
struct ReadBack {
    std::string error;  // empty when the file opened and the first sheet was read
    unsigned sheetCount = 0;
    std::string sheetName;
    unsigned rows = 0;
    unsigned columns = 0;
    // cells[row][column]: the text of a text cell, "<not text: type N>" for another cell,
    // nullopt where the file has no cell
    std::vector<std::vector<std::optional<std::string>>> cells;
    // numbers[row][column]: the value of a number cell, nullopt for any other
    std::vector<std::vector<std::optional<double>>> numbers;
};

ReadBack ReadWithFreeXl(const std::string& path);

}  // namespace pelorane::recording::testing
