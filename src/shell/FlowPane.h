#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

#include "controller/CurveRun.h"
#include "shell/ChartScale.h"
#include "shell/GapRule.h"

namespace pelorane::shell {

class CBackdrop;
class CColumnPath;

// The power curve: output power over the time of day, a red line over a faint red area.
// Samples are kept for the whole series; where none came for a while (the link was lost)
// the line and the area break off. The curve lives in an off-screen layer of the
// plot area: a full redraw rebuilds it (range changes, resizes, tracking steps), a new
// sample only adds its own segment, and painting copies the layer once.
class CFlowPane final : public QWidget {
    Q_OBJECT
public:
    CFlowPane(const CBackdrop& backdrop, QWidget* view);

    // The next sample starts the curve afresh, judged by the run's own period.
    void StartRun(const controller::CurveRun& run);
    void AddSample(uint32_t tick, double watts);
    // Monitoring stops for the reason given; the next sample starts the curve afresh.
    void BeginPause(uint32_t tick, const QString& reason);
    void EndPause(uint32_t tick);
    // Why no sample lies under column x ("" where the curve is drawn or nothing is known),
    // with the span of the gap; the chart shows it on hover.
    QString GapTextAt(int x) const;
    // Ignored unless low < high, both finite: the chart keeps its range.
    void SetYRange(double low, double high);
    // Minutes after the first sample; a start outside the data becomes 0. Ignored unless
    // the end is finite and after that start (so a window that ends before the series
    // starts changes nothing).
    void SetXRange(double start, double end);
    void SetPositionMode(bool on);
    void ClearSamples();
    long NearestSample(double minutes) const;

    bool tracking = true;
    std::time_t startTime = 0;

    bool positionMode() const { return positionMode_; }
    double xStart() const { return xStart_; }
    double xEnd() const { return xEnd_; }
    double yMin() const { return yMin_; }
    double yMax() const { return yMax_; }
    // The sample under the position cursor, -1 before the first pick; the cursor stays on
    // it when the window moves.
    long cursorSample() const { return cursor_; }
    // Its pixel column, -1 while it lies outside the visible window.
    int cursorX() const;
    size_t sampleCount() const { return values_.size(); }
    const PlotRect& plotRect() const { return plot_; }
    ChartScale Scale() const { return {plot_, yMin_, yMax_, xStart_, xEnd_}; }
    // The local wall-clock text of a time offset in minutes from startTime.
    QString ClockText(double minutes) const;
    // The position read-out: clock time and power of the sample under the cursor; empty
    // when the cursor is on no sample.
    QString ReadoutText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static bool IsUsableRange(double low, double high);
    bool EnsureLayout();
    void Redraw();
    std::vector<CColumnPath> Runs(size_t start, size_t end) const;
    void FillUnder(const CColumnPath& path);
    void DrawSegment(size_t i);
    void DrawAxes(QPainter& painter) const;
    void DrawPowerTicks(QPainter& painter, int w0) const;
    void DrawTimeTicks(QPainter& painter) const;
    void DrawReadout(QPainter& painter) const;
    long SampleAtColumn(int x) const;
    void MoveCursor(long sample);
    uint32_t OffsetOf(size_t i) const { return ticks_[i] - ticks_[0]; }
    void BreakBefore(uint32_t tick);
    // A span without samples and why.
    struct Gap {
        uint32_t from;
        uint32_t to;
        QString reason;  // empty: the samples stopped coming
    };

    const CBackdrop& backdrop_;
    QWidget& view_;
    double yMin_ = 0;
    double yMax_ = 0.2;
    std::vector<float> values_;
    std::vector<uint32_t> ticks_;
    std::vector<size_t> breaks_;  // samples after a gap, ascending
    CGapRule gapRule_;
    std::vector<Gap> gaps_;
    // Set when the next sample starts a run: why none came before it.
    std::optional<QString> breakReason_;
    std::optional<QString> pauseReason_;  // while monitoring is paused
    double xEnd_ = 1;
    double xStart_ = 0;
    long cursor_ = -1;
    bool positionMode_ = false;
    PlotRect plot_;
    QSize layoutSize_;
    QImage layer_;  // the plot area: curve and fill over transparency
};

}  // namespace pelorane::shell
