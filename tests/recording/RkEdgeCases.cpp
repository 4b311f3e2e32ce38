/*
 * Holds the table of RK edge values, built once in a function-local static and handed out by
 * reference, and lays those values out in a sheet in four rows. Each value goes through Number,
 * which registers it with AddNumber and places the index it gets back with SetCellValue. Number
 * throws if either step fails, so a fixture that cannot be built stops the run instead of leaving
 * an incomplete sheet.
 */
#include "RkEdgeCases.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace pelorane::recording::testing {
namespace {

void Number(CSheet& sheet, int row, int column, double value, int decimals) {
    uint32_t number = 0;
    if (!sheet.AddNumber(value, decimals, number).ok() ||
        !sheet.SetCellValue(row, column, number).ok()) {
        throw std::logic_error("cannot place " + std::to_string(value));
    }
}

}  // namespace

const std::vector<RkEdgeCase>& RkEdgeCases() {
    static const std::vector<RkEdgeCase> cases = {
        {0.0, 0x00000002, 0, "zero: integer form"},
        {-0.0, 0x80000000, 0, "minus zero: the integer form would lose the sign"},
        {1, 0x00000006, 0, "one"},
        {-1, 0xFFFFFFFE, 0, "minus one"},
        {536870911, 0x7FFFFFFE, 0, "largest 30-bit integer"},
        {-536870912, 0x80000002, 0, "smallest 30-bit integer"},
        {536870912, 0x41C00000, 0, "one past the largest integer is a power of two: float form"},
        {536870913, std::nullopt, 0, "two past the largest integer: 29 bits of fraction"},
        {-536870913, std::nullopt, 0, "one below the smallest integer"},
        {350.5, 0x4075E800, 1, "a half: float form"},
        {-2.5, 0xC0040000, 1, "a negative half: float form"},
        {1.23, 0x000001EF, 2, "two decimals: hundredfold integer"},
        {-1.23, 0xFFFFFE17, 2, "negative, two decimals"},
        {0.07, 0x0000001F, 2, "0.07 x 100 is 7.000000000000001 in doubles"},
        {5368709.11, 0x7FFFFFFF, 2, "largest hundredfold integer"},
        {-5368709.12, 0x80000003, 2, "smallest hundredfold integer"},
        {5368709.12, 0x41C00001, 2, "one past the largest hundredfold integer: hundredfold float"},
        {5368709.13, std::nullopt, 2, "two past the largest hundredfold integer"},
        {0.1 + 0.2, std::nullopt, 4, "0.30000000000000004"},
        {1.005, std::nullopt, 3, "three decimals: x 100 rounds to 100"},
        {1e300, std::nullopt, 0, "1e300"},
        {0x1p60, 0x43B00000, 0, "2^60: float form"},
        {std::numeric_limits<double>::max(), std::nullopt, 0, "largest double: x 100 overflows"},
        {std::numeric_limits<double>::denorm_min(), std::nullopt, 4, "smallest denormal"},
        {0x1p-1040, 0x00000004, 4, "a denormal with its 34 low bits zero: float form"},
    };
    return cases;
}

void FillRkEdgeSheet(CSheet& sheet) {
    const std::vector<RkEdgeCase>& cases = RkEdgeCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const int column = static_cast<int>(i);
        // Row 0 puts case i in column i, so neighbouring cases sit side by side.
        Number(sheet, 0, column, cases[i].value, cases[i].decimals);
        // With the 25 cases, row 1 uses columns 0 to 49, each number followed by a text that
        // breaks it off from the next.
        Number(sheet, 1, 2 * column, cases[i].value, cases[i].decimals);
        sheet.SetCell(1, 2 * column + 1, "between");
    }
    // -1.28 to 1.27 in the hundredfold form, a cell in every column.
    for (int column = 0; column < CSheet::kMaxColumns; ++column) {
        // Column 0 gives -1.28, column 5 gives -1.23 and column 128 gives 0.
        Number(sheet, 2, column, (column - 128) / 100.0, 2);
    }
    for (int column = CSheet::kMaxColumns - 6; column < CSheet::kMaxColumns; ++column) {
        // Each of the last six columns gets its own index as an integer, so the row's final cell
        // is in the last column.
        Number(sheet, 3, column, column, 0);
    }
}

}  // namespace pelorane::recording::testing
