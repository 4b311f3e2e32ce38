#include "controller/LinkPhase.h"

namespace pelorane::controller {

bool CLinkPhase::Move(LinkPhase from, LinkPhase to) {
    return phase_.compare_exchange_strong(from, to);
}

bool CLinkPhase::linkOpen() const {
    const LinkPhase phase = phase_;
    return phase != LinkPhase::Closed && phase != LinkPhase::Probing;
}

}  // namespace pelorane::controller
