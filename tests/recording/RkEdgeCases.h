#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "recording/Sheet.h"

namespace pelorane::recording::testing {

// Numbers at the edges of the RK forms, with the RK number each must get (worked out by
// hand from the bits of the double, not by our encoder) or nullopt where only a NUMBER
// record holds the value exactly.
struct RkEdgeCase {
    double value;
    std::optional<uint32_t> rk;
    int decimals;  // shown in a sheet
    const char* what;
};

const std::vector<RkEdgeCase>& RkEdgeCases();

// The edge values in every grouping of cell records: side by side in one row (MULRK runs
// broken by NUMBER records), one by one between texts (RK and NUMBER records), and rows of
// numbers that fill every column or end in the last one.
void FillRkEdgeSheet(CSheet& sheet);

}  // namespace pelorane::recording::testing
