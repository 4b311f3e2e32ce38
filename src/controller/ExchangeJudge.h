#pragma once

#include <cstdint>

#include "link/ExchangeRecord.h"

namespace pelorane::controller {

// Decides, on each poll tick, what the request outstanding on a monitored line calls for:
// the next step once its reply was consumed and the line is quiet, the same request again
// after a time-out, and after three time-outs in a row the line is taken for lost.
// Poll thread only.
class CExchangeJudge {
public:
    enum class Verdict { Wait, NextStep, Resend, LineLost };

    struct Exchange {
        link::ExchangeRecord record;
        bool idle = false;            // the reply was consumed
        uint32_t replyTimeoutMs = 0;  // of the request outstanding
        bool leftByDialog = false;    // the closed parameter dialog's request
    };

    static constexpr uint32_t kRequestTimeoutMs = 2000;
    static constexpr int kTimeOutsBeforeLost = 3;

    Verdict Judge(const Exchange& exchange, uint32_t now);
    // The line was reopened: the count of time-outs starts afresh.
    void Reset() { timeOuts_ = 0; }

private:
    Verdict TimedOut();

    int timeOuts_ = 0;
};

}  // namespace pelorane::controller
