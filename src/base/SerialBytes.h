#pragma once

#include <array>
#include <cstdint>

namespace pelorane::base {

// Six bytes: a 12-digit BCD serial number, most significant digits first, or the address
// part of a type 0 frame.
using SerialBytes = std::array<uint8_t, 6>;

}  // namespace pelorane::base
