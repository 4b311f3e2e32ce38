#include "shell/ChartScale.h"

#include <algorithm>
#include <cmath>

namespace pelorane::shell {

ChartScale::ChartScale(PlotRect plot, double yMin, double yMax, double xStart, double xEnd)
    : plot_(plot),
      yMin_(yMin),
      xStart_(xStart),
      xEnd_(xEnd),
      yScale_((plot.bottom - plot.top) / (yMax - yMin)),
      xScale_((plot.right - plot.left) / ((xEnd - xStart) * 60000)),
      startMs_(static_cast<int64_t>(std::trunc(xStart * 60000))) {}

double ChartScale::MinutesAt(int x) const {
    return (x - plot_.left) * (xEnd_ - xStart_) / (plot_.right - plot_.left) + xStart_;
}

double ChartScale::TrackedEnd(uint32_t offsetMs, double xStart, double xEnd) {
    return offsetMs / 60000.0 + (xEnd - xStart) / 7;
}

}  // namespace pelorane::shell
