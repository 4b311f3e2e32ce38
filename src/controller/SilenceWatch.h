#pragma once

#include <cstdint>
#include <optional>

#include "link/ExchangeRecord.h"

namespace pelorane::controller {

// Tells when a line that someone else drives has gone silent. The parameter dialog sends
// and repeats its own requests; the monitor only watches the outstanding record to say
// "Dis-connected" in time. Silence counts from the first look that found a request
// unanswered, across the dialog's repeats, until any reply is taken.
class CSilenceWatch {
public:
    explicit CSilenceWatch(uint32_t limitMs) : limitMs_(limitMs) {}

    // True on the first look after the silence has lasted longer than the limit.
    bool Look(const link::ExchangeRecord& record, uint32_t now);
    void Reset();

private:
    const uint32_t limitMs_;
    std::optional<uint32_t> silentSince_;
    bool told_ = false;
};

}  // namespace pelorane::controller
