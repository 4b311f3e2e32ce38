#include "shell/ChartScale.h"

#include <algorithm>
#include <cmath>

namespace pelorane::shell {
namespace {

double FiniteOrZero(double v) {
    return std::isfinite(v) ? v : 0;
}

// The end of a range from `start` (finite): itself when the range has a finite positive
// width, else one unit past the start.
double UsableEnd(double start, double end) {
    const double width = end - start;
    return width > 0 && std::isfinite(width) ? end : start + 1;
}

// Milliseconds held within 2^53 either way: exact in a double, and far from overflowing
// when a 32-bit sample offset is taken from it.
int64_t WholeMilliseconds(double minutes) {
    constexpr double kLimit = 9007199254740992.0;
    return static_cast<int64_t>(std::trunc(std::clamp(minutes * 60000, -kLimit, kLimit)));
}

}  // namespace

ChartScale::ChartScale(PlotRect plot, double yMin, double yMax, double xStart, double xEnd)
    : plot_(plot),
      yMin_(FiniteOrZero(yMin)),
      yMax_(UsableEnd(yMin_, yMax)),
      xStart_(FiniteOrZero(xStart)),
      xEnd_(UsableEnd(xStart_, xEnd)),
      yScale_((plot.bottom - plot.top) / (yMax_ - yMin_)),
      xScale_((plot.right - plot.left) / ((xEnd_ - xStart_) * 60000)),
      startMs_(WholeMilliseconds(xStart_)) {}

double ChartScale::MinutesAt(int x) const {
    const int width = plot_.right - plot_.left;
    if (width <= 0) return xStart_;
    return (x - plot_.left) * (xEnd_ - xStart_) / width + xStart_;
}

int ChartScale::ReadoutLeft(int cursorX, int textWidth) const {
    constexpr int kGap = 2;
    if (cursorX + kGap + textWidth <= plot_.right) return cursorX + kGap;
    return std::max(cursorX - kGap - textWidth, plot_.left + kGap);
}

double ChartScale::TrackedEnd(uint32_t offsetMs, double xStart, double xEnd) {
    return offsetMs / 60000.0 + (xEnd - xStart) / 7;
}

}  // namespace pelorane::shell
