#include "shell/AxisStep.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pelorane::shell {
namespace {

constexpr double kEpsilon = 2.220446049250313e-16;

// 10^|exponent| by repeated squaring, inverted for a negative exponent: exact for the
// steps an axis uses, where pow() may be one unit off in the last place.
double PowerOfTen(int exponent) {
    double result = 1;
    double base = 10;
    for (int n = std::abs(exponent); n > 0; n /= 2) {
        if (n % 2) result *= base;
        base *= base;
    }
    return exponent < 0 ? 1 / result : result;
}

}  // namespace

AxisStep AxisStep::NiceStep(double low, double high) {
    const double e = std::log10((high - low) / 10);
    int f = static_cast<int>(std::floor(e));
    const double r = e - f;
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

double AxisStep::TimeStep(double startMinute, double endMinute) {
    double step = NiceStep(startMinute, endMinute).step;
    if (step > 60) step -= static_cast<double>(static_cast<long long>(step) % 60);
    return step;
}

std::string AxisStep::Label(double value) const {
    char text[64];
    std::snprintf(text, sizeof text, format.c_str(), value);
    return text;
}

}  // namespace pelorane::shell
