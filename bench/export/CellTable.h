#pragma once

#include <ostream>

#include "recording/Sheet.h"

namespace pelorane::bench {

// Writes the cells of `sheet` for another writer to take, or for a reader's check to
// compare with: one line a row, fields apart by tabs, each empty (no cell), "t:" and the
// text, or "n:", the count of decimals shown, ":" and the number as a hexadecimal float,
// exact to the bit. False when a text holds a tab or a line break, or the stream fails.
bool WriteCellTable(const recording::CSheet& sheet, std::ostream& out);

}  // namespace pelorane::bench
