#pragma once

#include <cstdint>

#include "link/ExchangeRecord.h"

namespace pelorane::controller {

// The open parameter dialog as the controller sees it: it takes the poll ticks and the
// received replies while it is open.
class ParameterDialog {
public:
    virtual ~ParameterDialog() = default;
    // Poll thread.
    virtual void DialogTick() = 0;
    // User interface thread: the whole reply to the outstanding request, after the store has
    // taken what it measures.
    virtual void RouteReply(const link::InverterReply& reply) = 0;
};

}  // namespace pelorane::controller
