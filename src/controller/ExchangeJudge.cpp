#include "controller/ExchangeJudge.h"

namespace pelorane::controller {

CExchangeJudge::Verdict CExchangeJudge::Judge(const Exchange& exchange, uint32_t now) {
    const link::ExchangeRecord& record = exchange.record;
    const bool overdue = record.SinceSent(now) > kRequestTimeoutMs;
    if (exchange.leftByDialog) {
        // The cycle goes on once the dialog's reply can no longer come, without counting a
        // miss of the line.
        return overdue ? Verdict::NextStep : Verdict::Wait;
    }
    if (!record.answered) return overdue ? TimedOut() : Verdict::Wait;
    timeOuts_ = 0;
    // A request that was sent more than once may still draw a second answer: the next
    // request waits until that one would have come, or it could take it for its own.
    const uint32_t quietMs = record.repeats > 0 ? kRequestTimeoutMs : exchange.replyTimeoutMs;
    const bool quiet = record.SinceAnswered(now) > quietMs;
    if (exchange.idle) {
        return quiet || (overdue && record.repeats == 0) ? Verdict::NextStep : Verdict::Wait;
    }
    // Taken by the line but never consumed: ask again rather than wait for ever.
    return record.SinceAnswered(now) > kRequestTimeoutMs ? TimedOut() : Verdict::Wait;
}

// A dead line, a parser stuck in a frame body after a lost byte, or an adapter that went
// away: after a few time-outs the line is started afresh.
CExchangeJudge::Verdict CExchangeJudge::TimedOut() {
    if (++timeOuts_ < kTimeOutsBeforeLost) return Verdict::Resend;
    timeOuts_ = 0;
    return Verdict::LineLost;
}

}  // namespace pelorane::controller
