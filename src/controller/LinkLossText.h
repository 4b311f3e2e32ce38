#pragma once

#include <string>

namespace pelorane::controller {

// The port's error box once the device itself has gone (adapter pulled, cable cut): the
// port's own lines stay first, then the device path and what the user can do about it.
std::string LinkLossText(const std::string& portError, const std::string& device);

}  // namespace pelorane::controller
