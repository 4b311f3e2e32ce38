#pragma once

#include <memory>

#include "base/Clock.h"

namespace pelorane::base {

// The environment variable through which the tests of whole programs speed their clock up.
inline constexpr const char* kClockScaleVariable = "PELORANE_TEST_CLOCK_SCALE";

// The clock a program and its simulated inverter's day run on: the machine's, or one
// running `scaleText` times as fast when that is a number above 1 (up to 1000). Anything
// else gives the machine's clock.
std::unique_ptr<Clock> MakeProgramClock(const char* scaleText);

}  // namespace pelorane::base
