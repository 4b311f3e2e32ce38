/*
 * Maps the show kind of each register-table row to the parts of its cell, and finds a row by its
 * display id.
 */
#include "params-ui/RowCells.h"

namespace pelorane::params_ui {

using params::Show;

RowCell CellOfRow(const params::ParameterRow& row, const CellWidths& widths) {
    // Faults and check rows give only a label and a look. Every other kind is a box whose width
    // comes from the text it holds. State, Version and Clock pass -1 in place of the row's editor.
    switch (row.show) {
        case Show::Faults:
            return {row.label, Look::Faults};
        case Show::State:
            return {row.label, Look::State, -1, EditorKind::Box, widths.text};
        case Show::Check:
        case Show::IslandCheck:
            return {row.label, Look::Check};
        case Show::StandardName:
            return {row.label, Look::Box, row.editor, EditorKind::Combo, widths.text};
        case Show::PowerFactor:
        case Show::Model:
            return {row.label, Look::Box, row.editor, EditorKind::Box, widths.text};
        case Show::Serial:
            return {row.label, Look::Box, row.editor, EditorKind::Box, widths.serial};
        case Show::Date:
            return {row.label, Look::Box, row.editor, EditorKind::Date};
        case Show::Version:
            return {row.label, Look::Box, -1, EditorKind::Box, widths.version};
        case Show::Clock:
            return {row.label, Look::Box, -1, EditorKind::Box, widths.clock};
        default:
            // Any show kind not listed above becomes a box of number width with the row's editor.
            return {row.label, Look::Box, row.editor, EditorKind::Box, widths.number};
    }
}

std::optional<RowCell> FindRowCell(std::span<const params::ParameterRow> rows, int display,
                                   const CellWidths& widths) {
    for (const params::ParameterRow& row : rows) {
        // The first row with that display id wins, so a later row with the same id is never
        // reached.
        if (row.display == display) return CellOfRow(row, widths);
    }
    return std::nullopt;
}

}  // namespace pelorane::params_ui
