#pragma once

#include <algorithm>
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
// back, for the visible window xStart..xEnd (minutes after the first sample). A start that
// is not finite is taken as 0, and a range that is empty, reversed or not finite as one
// unit wide from its start: 0..0 W maps as 0..1 W, so every mapping stays defined.
class ChartScale {
public:
    ChartScale(PlotRect plot, double yMin, double yMax, double xStart, double xEnd);

    // The ranges as mapped, after that correction.
    double yMin() const { return yMin_; }
    double yMax() const { return yMax_; }
    double xStart() const { return xStart_; }
    double xEnd() const { return xEnd_; }

    // Clamped to the plot's top and bottom. Inline: a full redraw maps every sample of a day.
    int YOf(double watts) const {
        const int y = plot_.bottom - Truncated((watts - yMin_) * yScale_);
        return std::clamp(y, plot_.top, plot_.bottom);
    }
    // Not clamped: a sample right of the plot maps past `right` (tracking looks for that).
    // A sample left of xStart is raised to the left edge.
    int XOf(uint32_t offsetMs) const {
        // Signed: a sample before the window start lies left of the plot, not far right of it.
        const int64_t fromStart = static_cast<int64_t>(offsetMs) - startMs_;
        return std::max(Truncated(static_cast<double>(fromStart) * xScale_) + plot_.left,
                        plot_.left);
    }
    // The time under pixel column x, in minutes after the first sample.
    double MinutesAt(int x) const;
    // Where the cursor's read-out of that width starts: right of the cursor, or left of it
    // where the plot's right edge would cut it off; never left of the plot.
    int ReadoutLeft(int cursorX, int textWidth) const;

    // The window end after a sample at offsetMs ran past the right edge while tracking:
    // the sample's offset plus a seventh of the window, so the curve has room again.
    static double TrackedEnd(uint32_t offsetMs, double xStart, double xEnd);

    // Toward zero, held within +-1e9 pixels (NaN gives -1e9) so the conversion is defined.
    static int Truncated(double v) { return static_cast<int>(v > -1e9 ? std::min(v, 1e9) : -1e9); }

private:
    PlotRect plot_;
    double yMin_;
    double yMax_;
    double xStart_;
    double xEnd_;
    double yScale_;
    double xScale_;
    int64_t startMs_;
};

}  // namespace pelorane::shell
