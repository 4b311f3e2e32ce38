#include "shell/ChartScale.h"

#include <algorithm>
#include <cmath>

namespace pelorane::shell {

int ChartScale::YOf(double watts) const {
    const double yScale = (plot_.bottom - plot_.top) / (yMax_ - yMin_);
    const int y = plot_.bottom - static_cast<int>(std::trunc((watts - yMin_) * yScale));
    return std::clamp(y, plot_.top, plot_.bottom);
}

int ChartScale::XOf(uint32_t offsetMs) const {
    const double xScale = (plot_.right - plot_.left) / ((xEnd_ - xStart_) * 60000);
    // Signed: a sample before the window start lies left of the plot, not far right of it.
    const auto fromStart =
        static_cast<int64_t>(offsetMs) - static_cast<int64_t>(std::trunc(xStart_ * 60000));
    const double x = std::trunc(static_cast<double>(fromStart) * xScale) + plot_.left;
    return static_cast<int>(std::clamp(x, static_cast<double>(plot_.left), 1e9));
}

double ChartScale::MinutesAt(int x) const {
    return (x - plot_.left) * (xEnd_ - xStart_) / (plot_.right - plot_.left) + xStart_;
}

double ChartScale::TrackedEnd(uint32_t offsetMs, double xStart, double xEnd) {
    return offsetMs / 60000.0 + (xEnd - xStart) / 7;
}

}  // namespace pelorane::shell
