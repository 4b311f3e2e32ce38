#pragma once

#include <string>

namespace pelorane::recording {

// Text of a measured value whose register was divided by `scale`: as many decimals as the
// scale carries. Scale 10 gives one decimal ("35.2"), scale 100 two ("50.03"), scale 1 or
// 0.1 none, padded to a width of three ("  5").
std::string FormatByScale(float scale, double value);

}  // namespace pelorane::recording
