#pragma once

#include <QImage>

#include "shell/FlowPane.h"

namespace pelorane::shell::testing {

// Which minutes of the chart's window the curve covers: the chart is grabbed with its
// samples and again without them (the samples are cleared), and a column that differs
// anywhere below the top of the plot has curve or fill in it.
class CurveColumns {
public:
    CurveColumns(CFlowPane& chart, double windowMinutes)
        : curve_(chart.grab().toImage()), plot_(chart.plotRect()), minutes_(windowMinutes) {
        chart.ClearSamples();
        empty_ = chart.grab().toImage();
    }

    bool Drawn(double minute) const {
        const int x = plot_.left + static_cast<int>(minute / minutes_ * (plot_.right - plot_.left));
        for (int y = plot_.top + 3; y < plot_.bottom; ++y) {
            if (curve_.pixel(x, y) != empty_.pixel(x, y)) return true;
        }
        return false;
    }

private:
    QImage curve_;
    QImage empty_;
    PlotRect plot_;
    double minutes_;
};

}  // namespace pelorane::shell::testing
