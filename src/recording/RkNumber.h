#pragma once

#include <cstdint>
#include <optional>

namespace pelorane::recording {

// The 32-bit RK form of a cell's number, 4 bytes where a NUMBER record takes 8: bit 0 says
// the value is divided by 100, bit 1 whether bits 2-31 are a signed 30-bit integer or the
// top 30 bits of an IEEE double whose other 34 bits are zero.
//
// The RK form of `value` that reads back as exactly the same double, sign of zero included;
// nullopt when no form does (0.1 + 0.2, most values of many digits).
std::optional<uint32_t> RkNumberOf(double value);
// The double a reader takes from an RK number.
double ValueOfRkNumber(uint32_t rk);

}  // namespace pelorane::recording
