#pragma once

#include <cstdint>

#include "link/ExchangeRecord.h"

namespace pelorane::controller {

// The open parameter dialog as the controller sees it: it takes the poll ticks and the
// received words while it is open.
class ParameterDialog {
public:
    virtual ~ParameterDialog() = default;
    // Poll thread.
    virtual void DialogTick() = 0;
    // User interface thread: every word of the outstanding request, after the store has
    // taken it. The word carries its place in the reply, so pages need not count.
    virtual void RouteWord(const link::ReplyWord& word) = 0;
};

}  // namespace pelorane::controller
