/*
 * Keeps the shared link phase and reports each change through the sink, on the thread that made
 * it.
 */
#include "controller/LinkPhase.h"

namespace pelorane::controller {

void CLinkPhase::Enter(LinkPhase next) {
    phase_ = next;
    if (changed_) changed_(next);
}

bool CLinkPhase::Move(LinkPhase from, LinkPhase to) {
    // On failure compare_exchange_strong loads the current phase into from, and nothing is
    // reported.
    if (!phase_.compare_exchange_strong(from, to)) return false;
    // A move to the same phase succeeds silently.
    if (from != to && changed_) changed_(to);
    return true;
}

bool CLinkPhase::linkOpen() const {
    const LinkPhase phase = phase_;
    return phase != LinkPhase::Closed && phase != LinkPhase::Probing;
}

}  // namespace pelorane::controller
