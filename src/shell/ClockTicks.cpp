/*
 * Picks a clock-aligned tick step for the chart's time window, lists the tick positions, and
 * formats each one as a time of day. For turns minutes after the start into clock seconds from the
 * start's midnight, rounds up to the first multiple of the step, and walks to the window's end.
 * Label turns a minute back into clock seconds and wraps it into one day.
 */
#include "shell/ClockTicks.h"

#include <cmath>
#include <cstdio>

namespace pelorane::shell {
namespace {

constexpr long kSecondsPerDay = 86400;
constexpr int kSteps[] = {1,   2,    5,    10,   15,    30,    60,    120,   300,  600,
                          900, 1800, 3600, 7200, 10800, 14400, 21600, 43200, 86400};

int StepFor(double spanSeconds, int maxTicks) {
    for (int step : kSteps) {
        // The first step that fits wins. A 90-minute window is 5400 s; with maxTicks 8, a 600 s
        // step gives 9 steps, too many, while 900 s gives 6, so 900 is chosen.
        if (spanSeconds / step <= maxTicks) return step;
    }
    return 0;
}

}  // namespace

ClockTicks ClockTicks::For(double xStart, double xEnd, long startSecondOfDay, int maxTicks) {
    ClockTicks ticks;
    const double span = (xEnd - xStart) * 60;
    if (!std::isfinite(xStart) || !std::isfinite(xEnd) || !(span > 0)) return ticks;
    ticks.stepSeconds = StepFor(span, std::max(maxTicks, 1));
    if (ticks.stepSeconds == 0) return ticks;
    // Clock seconds of the window's ends, counted from the start's midnight.
    const double from = static_cast<double>(startSecondOfDay) + xStart * 60;
    const double to = static_cast<double>(startSecondOfDay) + xEnd * 60;
    for (double at = std::ceil(from / ticks.stepSeconds) * ticks.stepSeconds; at <= to;
         at += ticks.stepSeconds) {
        ticks.minutes.push_back((at - static_cast<double>(startSecondOfDay)) / 60);
    }
    return ticks;
}

std::string ClockTicks::Label(double minute, long startSecondOfDay) const {
    const long clock =
        static_cast<long>(std::llround(static_cast<double>(startSecondOfDay) + minute * 60));
    // Wraps into 0..86399, negative clock seconds included, because % keeps the sign of a negative
    // left side.
    const long second = ((clock % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    char text[16];
    if (stepSeconds < 60) {
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", second / 3600, second / 60 % 60,
                      second % 60);
    } else {
        std::snprintf(text, sizeof text, "%02ld:%02ld", second / 3600, second / 60 % 60);
    }
    return text;
}

}  // namespace pelorane::shell
