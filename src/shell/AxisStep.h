#pragma once

#include <string>

namespace pelorane::shell {

// A step of 1, 1.5, 2, 2.5 or 5 times a power of ten for an axis, with the printf format
// of its labels ("%3.1f" for one decimal, "%2.0f" for none). Any range gives a finite
// positive step: one that is empty, reversed or not a number is taken as one unit wide
// (0..0 gives 0.1), an infinite one as the widest finite span, and steps stay at or
// above 10^-20.
struct AxisStep {
    double step;
    int decimals;
    std::string format;

    static AxisStep NiceStep(double low, double high);
    std::string Label(double value) const;
};

}  // namespace pelorane::shell
