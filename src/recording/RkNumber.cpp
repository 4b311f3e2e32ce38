#include "recording/RkNumber.h"

#include <bit>
#include <cmath>

namespace pelorane::recording {
namespace {

constexpr uint32_t kDividedBy100 = 1;
constexpr uint32_t kInteger = 2;
constexpr double kLargestInteger = (1 << 29) - 1;
constexpr double kSmallestInteger = -(1 << 29);
// The 34 low bits of a double that the float form drops.
constexpr uint64_t kDroppedBits = (uint64_t{1} << 34) - 1;

std::optional<uint32_t> IntegerForm(double value) {
    // Also false for values out of range, so the cast below cannot overflow.
    if (!(value >= kSmallestInteger && value <= kLargestInteger) || value != std::trunc(value)) {
        return std::nullopt;
    }
    return (static_cast<uint32_t>(static_cast<int32_t>(value)) << 2) | kInteger;
}

std::optional<uint32_t> FloatForm(double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    if ((bits & kDroppedBits) != 0) return std::nullopt;
    return static_cast<uint32_t>(bits >> 32);
}

bool SameDouble(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// A form reads back exactly when its decoding gives the very bits of `value`: the integer
// form loses the sign of -0.0, and dividing by 100 may round.
std::optional<uint32_t> Exact(std::optional<uint32_t> rk, uint32_t flags, double value) {
    if (!rk || !SameDouble(ValueOfRkNumber(*rk | flags), value)) return std::nullopt;
    return *rk | flags;
}

}  // namespace

std::optional<uint32_t> RkNumberOf(double value) {
    if (const auto rk = Exact(IntegerForm(value), 0, value)) return rk;
    if (const auto rk = Exact(FloatForm(value), 0, value)) return rk;
    // Values of up to two decimals, most of a measurement table.
    const double hundredfold = std::round(value * 100);
    if (const auto rk = Exact(IntegerForm(hundredfold), kDividedBy100, value)) return rk;
    return Exact(FloatForm(hundredfold), kDividedBy100, value);
}

double ValueOfRkNumber(uint32_t rk) {
    const double number = (rk & kInteger)
                              ? static_cast<double>(static_cast<int32_t>(rk) >> 2)
                              : std::bit_cast<double>(uint64_t{rk & ~uint32_t{3}} << 32);
    return (rk & kDividedBy100) ? number / 100 : number;
}

}  // namespace pelorane::recording
