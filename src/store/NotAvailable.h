#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace pelorane::store {

// A quantity the inverter does not have arrives as the marker word of its register: the
// largest unsigned or the smallest signed value of the register's width. The store keeps
// such a sample in place, so that every series still holds one value per sample: a float
// series holds a quiet NaN there, an integer series kNotAvailable.
inline constexpr uint32_t kNotAvailable = 0xFFFF'FFFF;
inline constexpr float kNotAvailableFloat = std::numeric_limits<float>::quiet_NaN();

// Any NaN counts: a value with no number is not shown as one either.
inline bool IsNotAvailable(float value) {
    return std::isnan(value);
}
inline bool IsNotAvailable(uint32_t value) {
    return value == kNotAvailable;
}

}  // namespace pelorane::store
