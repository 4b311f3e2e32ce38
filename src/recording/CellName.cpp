#include "recording/CellName.h"

#include <algorithm>

namespace pelorane::recording {

std::string ColumnName(unsigned column) {
    // Bijective base 26: there is no zero digit, so step down by one before each division.
    std::string letters;
    unsigned n = column + 1;
    while (n > 0) {
        --n;
        letters.push_back(static_cast<char>('A' + n % 26));
        n /= 26;
    }
    std::reverse(letters.begin(), letters.end());
    return letters;
}

std::string CellName(unsigned column, unsigned row) {
    return ColumnName(column) + std::to_string(row);
}

}  // namespace pelorane::recording
