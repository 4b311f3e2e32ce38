#include "shell/GapRule.h"

#include <algorithm>

namespace pelorane::shell {
namespace {

// No monitoring cycle is shorter than one tick of the poll thread; samples that came
// closer together (a burst of late replies) must not make the period look shorter.
constexpr uint32_t kPollTickMs = 200;
constexpr uint64_t kPeriodsOfSilence = 3;

}  // namespace

void CGapRule::Start(uint32_t periodMs, bool known) {
    startPeriod_ = periodMs;
    known_ = known;
    count_ = 0;
    next_ = 0;
}

bool CGapRule::IsGap(uint32_t intervalMs) {
    if (known_) return intervalMs > uint64_t{startPeriod_} + startPeriod_ / 2;
    const uint64_t period = count_ > 0 ? Period() : startPeriod_;
    const bool gap = period > 0 && intervalMs > kPeriodsOfSilence * period;
    recent_[next_] = intervalMs;
    next_ = (next_ + 1) % recent_.size();
    count_ = std::min(count_ + 1, recent_.size());
    return gap;
}

uint32_t CGapRule::Period() const {
    auto sorted = recent_;
    const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(count_);
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(count_ / 2);
    std::nth_element(sorted.begin(), middle, end);
    return std::max(*middle, kPollTickMs);
}

}  // namespace pelorane::shell
