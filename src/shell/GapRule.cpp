#include "shell/GapRule.h"

#include <algorithm>

namespace pelorane::shell {
namespace {

// No monitoring cycle is shorter than one tick of the poll thread; samples that came
// closer together (a burst of late replies) must not make the period look shorter.
constexpr uint32_t kPollTickMs = 200;
constexpr uint64_t kPeriodsOfSilence = 3;

}  // namespace

bool CGapRule::IsGap(uint32_t intervalMs) {
    // The first interval has no period to compare with: it is taken as one.
    const bool gap = count_ > 0 && intervalMs > kPeriodsOfSilence * Period();
    recent_[next_] = intervalMs;
    next_ = (next_ + 1) % recent_.size();
    count_ = std::min(count_ + 1, recent_.size());
    return gap;
}

void CGapRule::Reset() {
    count_ = 0;
    next_ = 0;
}

uint32_t CGapRule::Period() const {
    auto sorted = recent_;
    const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(count_);
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(count_ / 2);
    std::nth_element(sorted.begin(), middle, end);
    return std::max(*middle, kPollTickMs);
}

}  // namespace pelorane::shell
