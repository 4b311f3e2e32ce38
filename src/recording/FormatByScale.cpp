#include "recording/FormatByScale.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace pelorane::recording {
namespace {

std::string Printf(const char* format, double value) {
    const int length = std::snprintf(nullptr, 0, format, value);
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::snprintf(text.data(), text.size(), format, value);
    return std::string(text.data(), static_cast<size_t>(length));
}

}  // namespace

std::string FormatByScale(float scale, double value) {
    const double rounded = std::trunc(static_cast<double>(scale) + 0.5);
    if (rounded == 10.0) {
        return Printf("%3.1f", value);
    }
    if (rounded == 100.0) {
        return Printf("%3.2f", value);
    }
    // Scales 1 and 0.1 print whole numbers. No register feeds a workbook column with any
    // other scale; whole numbers are the safe choice there too.
    return Printf("%3.0f", value);
}

}  // namespace pelorane::recording
