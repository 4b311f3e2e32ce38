#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>

#include "link/PortStatus.h"

namespace pelorane::link {

// One attempt to write to a descriptor, as write(2) or send(2) would make it.
using WriteOnce = std::function<ssize_t(int fd, const void* data, size_t size)>;

// Writes every byte to a non-blocking descriptor, waiting for room, or fails once the
// limit has passed ("WriteFile()" with ETIMEDOUT) or the descriptor reports an error.
PortStatus BoundedWrite(int fd, std::span<const uint8_t> bytes, std::chrono::milliseconds limit,
                        const WriteOnce& writeOnce);

}  // namespace pelorane::link
