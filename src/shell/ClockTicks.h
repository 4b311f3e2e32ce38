#pragma once

#include <string>
#include <vector>

namespace pelorane::shell {

// Ticks of the chart's time axis at round times of the clock (whole hours, half hours,
// quarters, ten and five minutes and so on, by the width of the window), not at round
// distances from the first sample.
struct ClockTicks {
    int stepSeconds = 0;
    std::vector<double> minutes;  // after the chart's start, ascending

    // The window xStart..xEnd in minutes after the start, whose clock read
    // `startSecondOfDay`: the smallest round step that puts no more than `maxTicks` steps
    // in the window (one more tick when both ends fall on one), none when even a day is too
    // small a step. A window that is empty, reversed or not finite has none.
    static ClockTicks For(double xStart, double xEnd, long startSecondOfDay, int maxTicks);
    // "14:30", or "14:30:15" while the step is below a minute.
    std::string Label(double minute, long startSecondOfDay) const;
};

}  // namespace pelorane::shell
