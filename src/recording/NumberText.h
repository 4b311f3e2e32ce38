#pragma once

#include <optional>
#include <string_view>

#include "recording/Sheet.h"

namespace pelorane::recording {

// The number a printed value stands for, with the decimals it was printed with: optional
// leading blanks (the width of "%3.0f"), an optional minus, digits, and at most
// CSheet::kMaxDecimals decimals after a point. Anything else ("nan", "1e5", "12.") is no
// number. A minus zero is zero, as a spreadsheet shows it.
std::optional<CSheet::Number> NumberOfText(std::string_view text);

}  // namespace pelorane::recording
