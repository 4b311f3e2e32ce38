/*
 * Turns Now() into local calendar time through localtime_r, which fills a struct the caller owns.
 */
#include "link/VirtualClock.h"

namespace pelorane::link {

std::tm CVirtualClock::LocalTime() const {
    const std::time_t now = Now();
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace pelorane::link
