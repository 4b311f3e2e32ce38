#pragma once

#include <string>

namespace pelorane::recording {

// Text of a measured value whose register was divided by `scale`: as many decimals as the
// scale carries. Scale 10 gives one decimal ("35.2"), scale 100 two ("50.03"), scale 1 or
// 0.1 none, padded to a width of three ("  5").
std::string FormatByScale(float scale, double value);

// printf's "%3.<decimals>f": the same digits (to_chars is defined to give printf's
// correctly rounded ones), several times faster over the millions of cells of an export.
std::string FixedText(double value, int decimals);

}  // namespace pelorane::recording
