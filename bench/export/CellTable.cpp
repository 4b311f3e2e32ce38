/*
 * Serialises a sheet one row per line: WriteCellTable walks each row's cells in column order and
 * Field turns each into a tagged field. Writing stops with false at the first text that would
 * split a field or a line.
 */
#include "CellTable.h"

#include <cstdio>

namespace pelorane::bench {
namespace {

// The field of one cell; false for a text that would break the table.
bool Field(const recording::CSheet& sheet, int row, int column, std::ostream& out) {
    if (const auto text = sheet.Cell(row, column)) {
        if (text->find_first_of("\t\r\n") != std::string_view::npos) return false;
        out << "t:" << *text;
    } else if (const auto number = sheet.NumberCell(row, column)) {
        char exact[40];
        std::snprintf(exact, sizeof exact, "%a", number->value);
        out << "n:" << number->decimals << ':' << exact;
    }
    return true;
}

}  // namespace

bool WriteCellTable(const recording::CSheet& sheet, std::ostream& out) {
    for (int row = 0; row < sheet.RowCount(); ++row) {
        // The column count comes from each row's own cells, so rows may differ in length, and a
        // row with no cells still ends with its line break.
        const int columns = static_cast<int>(sheet.RowCells(row).size());
        for (int column = 0; column < columns; ++column) {
            if (column > 0) out << '\t';
            if (!Field(sheet, row, column, out)) return false;
        }
        out << '\n';
    }
    // Reports a failure of the stream itself only after every row has been written.
    return bool(out);
}

}  // namespace pelorane::bench
