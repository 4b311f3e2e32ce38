#include "recording/FormatByScale.h"

#include <charconv>
#include <cmath>

namespace pelorane::recording {

std::string FixedText(double value, int decimals) {
    // Room for the longest double printed in full (309 digits) and its decimals.
    char text[400];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string printed(text, end.ptr);
    if (printed.size() < 3) printed.insert(0, 3 - printed.size(), ' ');
    return printed;
}

std::string FormatByScale(float scale, double value) {
    const double rounded = std::trunc(static_cast<double>(scale) + 0.5);
    if (rounded == 10.0) {
        return FixedText(value, 1);
    }
    if (rounded == 100.0) {
        return FixedText(value, 2);
    }
    // Scales 1 and 0.1 print whole numbers. No register feeds a workbook column with any
    // other scale; whole numbers are the safe choice there too.
    return FixedText(value, 0);
}

}  // namespace pelorane::recording
