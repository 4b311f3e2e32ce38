/*
 * Times how long an outstanding request stays unanswered and reports an overrun once, until an
 * answered or empty record resets it.
 */
#include "controller/SilenceWatch.h"

namespace pelorane::controller {

bool CSilenceWatch::Look(const link::ExchangeRecord& record, uint32_t now) {
    if (record.sequence == 0 || record.answered) {
        Reset();
        return false;
    }
    if (!silentSince_) silentSince_ = now;
    // With a limit of 1000, a first look at 500 starts the clock; 1500 stays quiet, 1501 reports.
    if (told_ || now - *silentSince_ <= limitMs_) return false;
    told_ = true;
    return true;
}

void CSilenceWatch::Reset() {
    silentSince_.reset();
    told_ = false;
}

}  // namespace pelorane::controller
