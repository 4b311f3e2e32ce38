#include "base/VirtualClock.h"

namespace pelorane::base {

// Now turns the ticks advanced since firstTick into whole seconds past the start.
std::tm CVirtualClock::LocalTime() const {
    const std::time_t now = Now();
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::time_t CVirtualClock::LocalMoment(int year, int month, int day, int hour, int minute) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // With tm_isdst at -1, mktime decides whether daylight saving applies at that moment. The year
    // and month above are converted to tm's years since 1900 and zero-based months.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

}  // namespace pelorane::base
