#include "shell/AxisStep.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace pelorane::shell {
namespace {

constexpr double kEpsilon = 2.220446049250313e-16;
// Steps stay at or above 10^-20, so labels carry at most 21 decimals; the widest finite
// span gives an exponent of at most 308 at the other end.
constexpr int kMinExponent = -20;

// 10^|exponent| by repeated squaring, inverted for a negative exponent: exact for the
// steps an axis uses, where pow() may be one unit off in the last place. NiceStep keeps the
// exponent within -20..308.
double PowerOfTen(int exponent) {
    double result = 1;
    double base = 10;
    for (int n = exponent < 0 ? -exponent : exponent; n > 0; n /= 2) {
        if (n % 2) result *= base;
        base *= base;
    }
    return exponent < 0 ? 1 / result : result;
}

// The span the step is made for. A range that is empty, reversed or not a number (model
// word 0 gives the power range 0..0) is taken as one unit wide; an infinite one as the
// widest finite span.
double UsableSpan(double low, double high) {
    const double span = high - low;
    if (span == HUGE_VAL) return DBL_MAX;
    return span > 0 ? span : 1;
}

}  // namespace

AxisStep AxisStep::NiceStep(double low, double high) {
    const double e = std::log10(UsableSpan(low, high) / 10);
    // A span below 10^-19 (-infinity when span / 10 underflows) gets the smallest step.
    const double floored = std::floor(e);
    int f = floored < kMinExponent ? kMinExponent : static_cast<int>(floored);
    const double r = floored < kMinExponent ? 0 : e - f;
    double g = 1;
    if (r < kEpsilon) {
        g = 1;
    } else if (r <= std::log10(1.5) + kEpsilon) {
        g = 1.5;
    } else if (r <= std::log10(2.0) + kEpsilon) {
        g = 2;
    } else if (r <= std::log10(2.5) + kEpsilon) {
        g = 2.5;
    } else if (r <= std::log10(5.0) + kEpsilon) {
        g = 5;
    } else {
        f += 1;
        g = 1;
    }
    const int decimals = f > 0 ? 1 : -f + (g == 2.5 ? 1 : 0);
    char format[32];
    std::snprintf(format, sizeof format, "%%%i.%if", decimals + 2, decimals);
    return {g * PowerOfTen(f), decimals, format};
}

std::string AxisStep::Label(double value) const {
    char text[64];
    std::snprintf(text, sizeof text, format.c_str(), value);
    return text;
}

}  // namespace pelorane::shell
