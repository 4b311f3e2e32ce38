#include "shell/FlowPane.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "shell/AxisStep.h"
#include "shell/Backdrop.h"
#include "shell/ClockTicks.h"
#include "shell/ColumnPath.h"
#include "store/NearestSample.h"
#include "store/SeriesTime.h"

namespace pelorane::shell {
namespace {

const QColor kCurve(255, 0, 0);
const QColor kFill(255, 0, 0, 30);
// Dark enough to be seen on the white plot and the pale fill alike.
const QColor kCursor(0, 90, 200);

void TextAt(QPainter& painter, int x, int y, const QString& text) {
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

QPolygon ToPolygon(const std::vector<Pixel>& pixels) {
    QPolygon polygon;
    polygon.reserve(static_cast<int>(pixels.size()));
    for (const Pixel& p : pixels) polygon << QPoint(p.x, p.y);
    return polygon;
}

// The step multiples k = first..last of a range low..high, when there are few enough to
// count: a step of about a tenth of the range gives a dozen, while a range far from 0 for
// its width gives none (the multiples would not be distinct doubles, or not fit k).
bool TickRun(double low, double high, double step, long long& first, long long& last) {
    const double from = std::floor(low / step);
    const double to = std::ceil(high / step);
    if (!(std::abs(from) < 1e15 && std::abs(to) < 1e15 && to - from <= 1000)) return false;
    first = static_cast<long long>(from);
    last = static_cast<long long>(to);
    return true;
}

QString LocalClockText(std::time_t at) {
    std::tm local{};
    char text[16] = "";
    if (localtime_r(&at, &local)) std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return QString::fromLatin1(text);
}

}  // namespace

CFlowPane::CFlowPane(const CBackdrop& backdrop, QWidget* view)
    : QWidget(view), backdrop_(backdrop), view_(*view) {
    setFocusPolicy(Qt::ClickFocus);
}

long CFlowPane::NearestSample(double minutes) const {
    return store::NearestSample(ticks_, minutes);
}

QString CFlowPane::ClockText(double minutes) const {
    const std::optional<std::time_t> at = store::TimeAtMinutes(startTime, minutes);
    return at ? LocalClockText(*at) : QString();
}

void CFlowPane::StartRun(const controller::CurveRun& run) {
    gapRule_.Start(run.periodMs, run.periodKnown);
    if (!ticks_.empty()) breakReason_ = QString::fromStdString(run.gapReason);
}

void CFlowPane::BeginPause(uint32_t, const QString& reason) {
    pauseReason_ = reason;
    breakReason_ = reason;
}

// The gap is drawn once the next sample shows where it ends.
void CFlowPane::EndPause(uint32_t) {
    pauseReason_.reset();
}

void CFlowPane::BreakBefore(uint32_t tick) {
    breaks_.push_back(ticks_.size());
    gaps_.push_back({ticks_.back(), tick, breakReason_.value_or(QString())});
    breakReason_.reset();
}

void CFlowPane::AddSample(uint32_t tick, double watts) {
    if (ticks_.empty()) {
        breakReason_.reset();
    } else if (breakReason_) {
        BreakBefore(tick);
    } else if (gapRule_.IsGap(tick - ticks_.back())) {
        breakReason_ = QString();
        BreakBefore(tick);
    }
    // A sample the dialog's own reads brought stands alone in the pause.
    if (pauseReason_) breakReason_ = pauseReason_;
    values_.push_back(static_cast<float>(watts));
    ticks_.push_back(tick);
    if (!EnsureLayout()) return;  // the new layout has drawn the sample already
    const size_t last = values_.size() - 1;
    if (Scale().XOf(OffsetOf(last)) > plot_.right) {
        if (!tracking) return;
        xEnd_ = ChartScale::TrackedEnd(OffsetOf(last), xStart_, xEnd_);
        Redraw();
        update();
        return;
    }
    DrawSegment(last);
}

// A range without a finite positive height (model word 0 gives 0..0) has no power scale:
// the chart keeps the range it has.
void CFlowPane::SetYRange(double low, double high) {
    if (!IsUsableRange(low, high)) return;
    yMin_ = low;
    yMax_ = high;
    if (EnsureLayout()) Redraw();
    update();
}

// A window that ends at or before its start, after the start has been moved into the
// data, has no time scale: the chart keeps the window it has. That covers a window that
// ends before the series starts (its end is then at or below 0).
void CFlowPane::SetXRange(double start, double end) {
    const double startMs = std::trunc(start * 60000);
    const double spanMs = ticks_.empty() ? 0 : OffsetOf(ticks_.size() - 1);
    const double usedStart = startMs >= 0 && startMs < spanMs ? start : 0;
    if (!IsUsableRange(usedStart, end)) return;
    xStart_ = usedStart;
    xEnd_ = end;
    if (EnsureLayout()) Redraw();
    update();
}

bool CFlowPane::IsUsableRange(double low, double high) {
    const double width = high - low;
    return std::isfinite(low) && std::isfinite(high) && width > 0 && std::isfinite(width);
}

void CFlowPane::SetPositionMode(bool on) {
    positionMode_ = on;
    update();
}

void CFlowPane::ClearSamples() {
    values_.clear();
    values_.shrink_to_fit();
    ticks_.clear();
    ticks_.shrink_to_fit();
    breaks_.clear();
    gaps_.clear();
    breakReason_.reset();
    gapRule_.Start(0, false);
    cursor_ = -1;
    if (EnsureLayout()) Redraw();
}

QString CFlowPane::GapTextAt(int x) const {
    if (ticks_.empty() || x < plot_.left || x > plot_.right) return {};
    const double minutes = Scale().MinutesAt(x);
    const double lastMinutes = OffsetOf(ticks_.size() - 1) / 60000.0;
    if (pauseReason_ && minutes > lastMinutes) return *pauseReason_;
    for (const Gap& gap : gaps_) {
        const double from = static_cast<uint32_t>(gap.from - ticks_[0]) / 60000.0;
        const double to = static_cast<uint32_t>(gap.to - ticks_[0]) / 60000.0;
        if (minutes <= from || minutes >= to) continue;
        const QString span = ClockText(from) + QStringLiteral(" - ") + ClockText(to);
        const QString why =
            gap.reason.isEmpty() ? QStringLiteral("no reply from the inverter") : gap.reason;
        return QStringLiteral("No samples %1: %2").arg(span, why);
    }
    return {};
}

bool CFlowPane::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = GapTextAt(help->pos().x());
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
}

void CFlowPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    EnsureLayout();
    update();
}

// Plot margins from the label font; a change of size redraws the whole curve. A hidden
// window gets its resize event only when shown, so callers ask before drawing.
bool CFlowPane::EnsureLayout() {
    if (layoutSize_ == size()) return true;
    layoutSize_ = size();
    const QFontMetrics metrics = fontMetrics();
    const int reference = metrics.horizontalAdvance(QStringLiteral("-0.0000000"));
    // Room for the time axis' arrow and its "Time" label, whatever the font's CJK width.
    const int rightMargin = std::max(2 * metrics.horizontalAdvance(QString::fromUtf8("时间")),
                                     15 + metrics.horizontalAdvance(QStringLiteral("Time")) + 2);
    plot_ = {reference, metrics.height(), width() - rightMargin, height() - 2 * metrics.height()};
    Redraw();
    return false;
}

// The whole curve into a fresh layer, each pixel column reduced to the lines that widen it.
void CFlowPane::Redraw() {
    const QSize size(std::max(plot_.right - plot_.left, 1), std::max(plot_.bottom - plot_.top, 1));
    layer_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    layer_.fill(Qt::transparent);
    if (values_.empty()) return;

    const long found = NearestSample(xEnd_);
    const size_t start = static_cast<size_t>(std::max(NearestSample(xStart_), 0L));
    const size_t end = found < 0 ? values_.size() : std::max(static_cast<size_t>(found), start + 1);
    const std::vector<CColumnPath> runs = Runs(start, end);
    // Every fill before any line: the fill is written over what the layer holds.
    for (const CColumnPath& run : runs) FillUnder(run);
    QPainter painter(&layer_);
    painter.translate(-plot_.left, -plot_.top);
    painter.setPen(kCurve);
    for (const CColumnPath& run : runs) {
        if (run.vertices().size() == 1) {
            painter.drawPoint(run.vertices().front().x, run.vertices().front().y);
        } else {
            painter.drawPolyline(ToPolygon(run.vertices()));
        }
    }
}

// Samples start..end-1 as runs of the curve that the gaps separate.
std::vector<CColumnPath> CFlowPane::Runs(size_t start, size_t end) const {
    const ChartScale scale = Scale();
    const auto map = [&](size_t i) { return Pixel{scale.XOf(OffsetOf(i)), scale.YOf(values_[i])}; };
    std::vector<CColumnPath> runs;
    auto nextBreak = std::upper_bound(breaks_.begin(), breaks_.end(), start);
    runs.emplace_back(map(start));
    for (size_t i = start + 1; i < end; ++i) {
        if (nextBreak != breaks_.end() && *nextBreak == i) {
            ++nextBreak;
            runs.emplace_back(map(i));
        } else {
            runs.back().Add(map(i));
        }
    }
    return runs;
}

// The layer is still transparent under the curve, so the translucent fill blended over it is
// the fill colour itself: plain runs of pixels, written directly. (A painter's polygon fill of
// a day's outline costs several milliseconds and hands its spans to worker threads.)
void CFlowPane::FillUnder(const CColumnPath& path) {
    const QRgb colour = qPremultiply(kFill.rgba());
    const auto stride = static_cast<size_t>(layer_.bytesPerLine()) / sizeof(QRgb);
    auto* const pixels = reinterpret_cast<QRgb*>(layer_.bits());
    for (const ColumnFill& column : path.AreaUnder()) {
        const int x = column.x - plot_.left;
        if (x < 0 || x >= layer_.width()) continue;
        for (int y = std::max(column.top - plot_.top, 0); y < layer_.height(); ++y) {
            pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = colour;
        }
    }
}

// The segment from the previous sample to sample i, with its slice of the fill.
void CFlowPane::DrawSegment(size_t i) {
    const ChartScale scale = Scale();
    const QPoint p(scale.XOf(OffsetOf(i)), scale.YOf(values_[i]));
    QPainter painter(&layer_);
    painter.translate(-plot_.left, -plot_.top);
    painter.setPen(kCurve);
    if (i == 0 || (!breaks_.empty() && breaks_.back() == i)) {
        painter.drawPoint(p);
        update(QRect(p, QSize(1, 1)));
        return;
    }
    const QPoint q(scale.XOf(OffsetOf(i - 1)), scale.YOf(values_[i - 1]));
    const QPolygon slice({QPoint(q.x(), plot_.bottom), q, p, QPoint(p.x(), plot_.bottom)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFill);
    painter.drawPolygon(slice);
    painter.setPen(kCurve);
    painter.drawLine(q, p);
    update(slice.boundingRect().adjusted(-1, -1, 1, 1));
}

void CFlowPane::paintEvent(QPaintEvent*) {
    EnsureLayout();
    QPainter painter(this);
    backdrop_.PaintUnder(painter, *this, view_);
    DrawAxes(painter);
    // The curve never covers the power axis or the three rows under the arrow.
    const QRect source(1, 3, plot_.right - plot_.left - 1, plot_.bottom - plot_.top - 3);
    painter.drawImage(QPoint(plot_.left + 1, plot_.top + 3), layer_, source);
    if (positionMode_) DrawReadout(painter);
}

void CFlowPane::DrawAxes(QPainter& painter) const {
    const auto& [l, t, r, b] = plot_;
    const QFontMetrics metrics = painter.fontMetrics();
    const int w0 = metrics.horizontalAdvance(QLatin1Char('0'));
    painter.save();
    painter.setPen(Qt::black);
    painter.drawLine(l, t - 4, l, b);
    painter.drawPolyline(QPolygon({QPoint(l - 3, t + 2), QPoint(l, t - 4), QPoint(l + 3, t + 3)}));
    TextAt(painter, l - w0, t - metrics.height() - 2, QStringLiteral("Power(W)"));
    DrawPowerTicks(painter, w0);
    painter.drawLine(l, b, r + 10, b);
    painter.drawPolyline(QPolygon({QPoint(r + 5, b - 3), QPoint(r + 10, b), QPoint(r + 4, b + 5)}));
    TextAt(painter, r + 15, b - 10, QStringLiteral("Time"));
    DrawTimeTicks(painter);
    painter.restore();
}

void CFlowPane::DrawPowerTicks(QPainter& painter, int w0) const {
    const auto& [l, t, r, b] = plot_;
    const QFontMetrics metrics = painter.fontMetrics();
    const ChartScale scale = Scale();
    const AxisStep step = AxisStep::NiceStep(scale.yMin(), scale.yMax());
    const double yScale = (b - t) / (scale.yMax() - scale.yMin());
    long long first = 0;
    long long last = 0;
    if (!TickRun(scale.yMin(), scale.yMax(), step.step, first, last)) return;
    for (long long k = first; k <= last; ++k) {
        const double v = static_cast<double>(k) * step.step;
        if (v > scale.yMax()) break;
        const int y = b - ChartScale::Truncated((v - scale.yMin()) * yScale);
        painter.drawLine(l, y, l - w0, y);
        const QString label = QString::fromStdString(step.Label(v));
        TextAt(painter, l - w0 - metrics.horizontalAdvance(label), y - metrics.height() / 2, label);
    }
}

// Labels at round clock times, as many as fit the width with room between them.
void CFlowPane::DrawTimeTicks(QPainter& painter) const {
    const auto& [l, t, r, b] = plot_;
    const QFontMetrics metrics = painter.fontMetrics();
    const ChartScale scale = Scale();
    std::tm local{};
    if (!localtime_r(&startTime, &local)) return;
    const long startSecond = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
    const int room = 3 * metrics.horizontalAdvance(QStringLiteral("00:00:00")) / 2;
    const ClockTicks ticks =
        ClockTicks::For(scale.xStart(), scale.xEnd(), startSecond, std::max((r - l) / room, 1));
    const double xScale = (r - l) / (scale.xEnd() - scale.xStart());
    for (double minute : ticks.minutes) {
        const int x = ChartScale::Truncated((minute - scale.xStart()) * xScale) + l;
        if (x < l || x > r) continue;
        painter.drawLine(x, b + 2, x, b);
        const QString label = QString::fromStdString(ticks.Label(minute, startSecond));
        TextAt(painter, x - metrics.horizontalAdvance(label) / 2, b + 2, label);
    }
}

QString CFlowPane::ReadoutText() const {
    if (cursor_ < 0) return {};
    const auto i = static_cast<size_t>(cursor_);
    return LocalClockText(store::SampleTime(startTime, ticks_, i)) + QLatin1Char(' ') +
           QString::asprintf("%3.1f W", double(values_[i]));
}

int CFlowPane::cursorX() const {
    if (cursor_ < 0) return -1;
    const uint32_t offset = OffsetOf(static_cast<size_t>(cursor_));
    const int x = Scale().XOf(offset);
    const bool visible = offset / 60000.0 >= xStart_ && x <= plot_.right;
    return visible ? x : -1;
}

void CFlowPane::DrawReadout(QPainter& painter) const {
    const int x = cursorX();
    if (x < 0) return;
    painter.save();
    painter.setPen(QPen(kCursor, 2));
    painter.drawLine(x, plot_.bottom - 1, x, plot_.top);
    const auto sample = static_cast<size_t>(cursor_);
    painter.setBrush(kCursor);
    painter.drawEllipse(QPoint(x, Scale().YOf(values_[sample])), 3, 3);
    painter.setPen(Qt::black);
    const QString text = ReadoutText();
    const int width = painter.fontMetrics().horizontalAdvance(text);
    TextAt(painter, Scale().ReadoutLeft(x, width), plot_.top, text);
    painter.restore();
}

// The sample nearest to the time under column x of the plot; -1 outside the plot or the
// samples. Every sample can be picked, the first and the newest included. At the left edge
// the nearest may lie just before the window, where the cursor would not show: the next
// one is taken then.
long CFlowPane::SampleAtColumn(int x) const {
    if (ticks_.empty() || x < plot_.left || x > plot_.right) return -1;
    const double offsetMs = std::round(Scale().MinutesAt(x) * 60000);
    if (!(offsetMs >= 0 && offsetMs <= OffsetOf(ticks_.size() - 1))) return -1;
    const long i = store::NearestSampleAt(ticks_, static_cast<int64_t>(offsetMs));
    const bool beforeWindow = OffsetOf(static_cast<size_t>(i)) / 60000.0 < xStart_;
    return beforeWindow && i + 1 < static_cast<long>(ticks_.size()) ? i + 1 : i;
}

void CFlowPane::MoveCursor(long sample) {
    if (sample < 0 || sample >= static_cast<long>(ticks_.size())) return;
    cursor_ = sample;
    update();
}

void CFlowPane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        MoveCursor(SampleAtColumn(event->position().toPoint().x()));
    QWidget::mouseReleaseEvent(event);
}

// Many samples share a pixel column in a long window: the arrow keys step through them one
// by one, Home and End go to the first and the newest.
void CFlowPane::keyPressEvent(QKeyEvent* event) {
    const long newest = static_cast<long>(ticks_.size()) - 1;
    switch (event->key()) {
        case Qt::Key_Left:
            MoveCursor(cursor_ < 0 ? newest : cursor_ - 1);
            break;
        case Qt::Key_Right:
            MoveCursor(cursor_ < 0 ? newest : cursor_ + 1);
            break;
        case Qt::Key_Home:
            MoveCursor(0);
            break;
        case Qt::Key_End:
            MoveCursor(newest);
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace pelorane::shell
