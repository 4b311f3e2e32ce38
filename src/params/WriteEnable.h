#pragma once

#include <cstdint>

namespace pelorane::params {

// The word an inverter with register numbering wants in 40011 before it takes protected
// writes (identity, address, calibration). A build setting: every page writes the same.
inline constexpr uint16_t kWriteEnableWord = PELORANE_WRITE_ENABLE_WORD;
inline constexpr int kWriteEnableRegister = 40011;

}  // namespace pelorane::params
