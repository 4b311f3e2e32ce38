#pragma once

#include <cstdint>

namespace pelorane::shell {

// The plot area of the chart in its window's pixels.
struct PlotRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Maps samples (milliseconds after the first one, watts) to pixels of the plot area and
// back, for the visible window xStart..xEnd (minutes after the first sample).
class ChartScale {
public:
    ChartScale(PlotRect plot, double yMin, double yMax, double xStart, double xEnd)
        : plot_(plot), yMin_(yMin), yMax_(yMax), xStart_(xStart), xEnd_(xEnd) {}

    // Clamped to the plot's top and bottom.
    int YOf(double watts) const;
    // Not clamped: a sample right of the plot maps past `right` (tracking looks for that).
    // A sample left of xStart is raised to the left edge.
    int XOf(uint32_t offsetMs) const;
    // The time under pixel column x, in minutes after the first sample.
    double MinutesAt(int x) const;

    // The window end after a sample at offsetMs ran past the right edge while tracking:
    // the sample's offset plus a seventh of the window, so the curve has room again.
    static double TrackedEnd(uint32_t offsetMs, double xStart, double xEnd);

private:
    PlotRect plot_;
    double yMin_;
    double yMax_;
    double xStart_;
    double xEnd_;
};

}  // namespace pelorane::shell
