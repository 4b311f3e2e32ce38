#pragma once

#include <cstdint>

namespace pelorane::controller {

// The open parameter dialog as the controller sees it: it takes the poll ticks and the
// received words while it is open.
class ParameterDialog {
public:
    virtual ~ParameterDialog() = default;
    // Poll thread.
    virtual void DialogTick() = 0;
    // User interface thread: every word, after the store has taken it.
    virtual void RouteWord(uint16_t word) = 0;
    // Words of the current reply the page that owns the exchange has taken so far.
    virtual int OwnerWordCount() const = 0;
};

}  // namespace pelorane::controller
