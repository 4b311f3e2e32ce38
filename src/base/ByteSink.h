#pragma once

#include <cstdint>
#include <span>

#include "base/Status.h"

namespace pelorane::base {

// Where the bytes of a file go, in order. A failed write ends the file: the caller stops
// and passes the status on.
class IByteSink {
public:
    virtual ~IByteSink() = default;
    virtual Status Write(std::span<const uint8_t> bytes) = 0;
};

}  // namespace pelorane::base
