#pragma once

#include <optional>
#include <span>

#include "params-ui/PageLayout.h"
#include "params/ParameterRow.h"

namespace pelorane::params_ui {

// Widths in digits of a page's boxes, by what they show.
struct CellWidths {
    int number;   // a scaled number
    int text;     // a text longer than a number: state, model, power factor, standard name
    int serial;   // twelve digits
    int version;  // a firmware version
    int clock;    // the inverter's clock in words
};

// How a row of a register table looks in its cell.
RowCell CellOfRow(const params::ParameterRow& row, const CellWidths& widths);
// The cell of the row whose display box is `display`, if the table has one.
std::optional<RowCell> FindRowCell(std::span<const params::ParameterRow> rows, int display,
                                   const CellWidths& widths);

}  // namespace pelorane::params_ui
