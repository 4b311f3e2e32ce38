/*
 * Paints the half-circle power gauge: the shared backdrop first, then a ring of four coloured
 * bands cut by three tick gaps, the percent labels, and the needle on top. All shapes come from
 * GaugeGeometry sized for the widget's width less the label room on both sides, and the painter is
 * shifted by that room so geometry coordinates start at the dial's left edge. PlaceOn sets the
 * label room; before it is called the room is 0. SetPercent and SetStale repaint only when their
 * value changes.
 */
#include "shell/MyPanel.h"

#include <QPainter>
#include <QPainterPath>

#include "shell/Backdrop.h"

namespace pelorane::shell {
namespace {

QPointF ToQt(PointF p) {
    return {p.x, p.y};
}

QColor BandColour(int k) {
    // Blue falls by 60 per band: 255, 195, 135, 75 for k = 0..3, from cyan towards green.
    return QColor(0, 255, 255 - 60 * k);
}

// Start angles of the four bands, counter-clockwise from the right: the bands run from
// the left end over the top, 42 degrees each with the tick gaps between them.
int BandStart(int k) {
    // k = 0..3 gives -180, -226, -272, -318 degrees: each band starts 46 degrees past the last, so
    // 42 of colour leave a 4-degree gap, and the last band ends at -360, the right end.
    return -(180 + 46 * k);
}
// Negative sweeps run clockwise; Qt takes the angles in sixteenths of a degree, hence the * 16 at
// each draw.
constexpr int kBandSweep = -42;

// Pixels added on each side of the dial for the end labels.
constexpr int kLabelRoom = 20;

// Bold Arial whose character cell (not its em) is 16 pixels high.
QFont LabelFont() {
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    int size = 16;
    // Steps the pixel size down from 16 until the font's height fits 16; the size > 8 test stops
    // the loop after size 9 has been tried, so 9 is the smallest used.
    do {
        font.setPixelSize(size--);
    } while (QFontMetrics(font).height() > 16 && size > 8);
    return font;
}

}  // namespace

CMyPanel::CMyPanel(const CBackdrop& backdrop, QWidget* view)
    : QWidget(view), backdrop_(backdrop), view_(*view) {}

void CMyPanel::PlaceOn(const QRect& placeholder) {
    labelRoom_ = kLabelRoom;
    // The widget grows past the placeholder by the label room on both sides; its height is
    // unchanged.
    setGeometry(placeholder.adjusted(-labelRoom_, 0, labelRoom_, 0));
}

GaugeGeometry CMyPanel::Geometry() const {
    // Only the inner width, without the label room, is given to the dial.
    return GaugeGeometry::ForPanel(width() - 2 * labelRoom_, height());
}

void CMyPanel::SetPercent(int percent) {
    const float angle = GaugeGeometry::NeedleAngle(percent);
    // Skips the repaint when the percent maps to the same angle as before.
    if (angle == needleAngle_) return;
    needleAngle_ = angle;
    update();
}

void CMyPanel::SetStale(bool stale) {
    if (stale == stale_) return;
    stale_ = stale;
    update();
}

// The bands keep their steps of brightness in grey, so the dial still reads as a dial.
QColor CMyPanel::BandColourOf(int k) const {
    // Stale bands run 200, 180, 160, 140 in grey value, darker with k like the coloured ones.
    return stale_ ? QColor::fromHsv(0, 0, 200 - 20 * k) : BandColour(k);
}

void CMyPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The backdrop is painted before the shift, in the widget's own coordinates.
    backdrop_.PaintUnder(painter, *this, view_);
    painter.setRenderHint(QPainter::Antialiasing);
    // After this shift x = 0 is the dial's left edge; the "0%" label is drawn at negative x,
    // inside the label room.
    painter.translate(labelRoom_, 0);
    DrawDial(painter);
    DrawNeedle(painter);
}

void CMyPanel::DrawDial(QPainter& painter) const {
    const GaugeGeometry g = Geometry();
    QPainterPath outer;
    outer.addEllipse(QRectF(g.x0, g.y0, g.w, g.w));
    QPainterPath inner;
    inner.addEllipse(QRectF(g.x1, g.y1, g.w1, g.w1));
    QPainterPath gaps;
    for (int i = 0; i < 3; ++i) {
        const auto gap = g.TickGap(i);
        gaps.addPolygon(QPolygonF({ToQt(gap[0]), ToQt(gap[1]), ToQt(gap[2]), ToQt(gap[3])}));
        gaps.closeSubpath();
    }

    const QFont font = LabelFont();
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    // The width of "66%" serves as the label cell width for every label's placement.
    const int w66 = metrics.horizontalAdvance(QStringLiteral("66%"));
    const int h66 = metrics.height();
    const auto textAt = [&](double x, double y, const QString& text) {
        // drawText takes a baseline, so the ascent turns the top y of the cell into it.
        painter.drawText(QPointF(x, y + metrics.ascent()), text);
    };
    for (int i = 0; i < 3; ++i) {
        const PointF at = g.TickLabelAt(i, w66, h66);
        // Labels 25%, 50% and 75% for ticks 0..2.
        textAt(at.x, at.y, QStringLiteral("%1%").arg(25 * (i + 1)));
    }
    // "0%" ends at the dial's leftmost point and "100%" starts at its rightmost, both centred on
    // the centre line.
    textAt(g.cx - w66 - g.radius, g.cy - h66 / 2, QStringLiteral("0%"));
    textAt(g.cx + g.radius, g.cy - h66 / 2, QStringLiteral("100%"));

    painter.save();
    // The pies are clipped to the ring between the two circles with the tick gaps removed, so only
    // a band's ring part shows.
    painter.setClipPath(outer.subtracted(inner).subtracted(gaps));
    painter.setPen(Qt::NoPen);
    for (int k = 0; k < 4; ++k) {
        painter.setBrush(BandColourOf(k));
        // The pie's square is 1 pixel inside the outer circle on each side.
        painter.drawPie(QRectF(g.x0 + 1, g.y0 + 1, g.w - 2, g.w - 2), BandStart(k) * 16,
                        kBandSweep * 16);
    }
    // The second pass clips only to the outer circle less the gaps and draws 12-pixel flat-capped
    // arcs from the inner circle outwards, so their ends stop at the band angles.
    painter.setClipPath(outer.subtracted(gaps));
    painter.setBrush(Qt::NoBrush);
    for (int k = 0; k < 4; ++k) {
        painter.setPen(QPen(BandColourOf(k), 12, Qt::SolidLine, Qt::FlatCap));
        painter.drawArc(QRectF(g.x1 - 6, g.y1 - 6, g.w1 + 12, g.w1 + 12), BandStart(k) * 16,
                        kBandSweep * 16);
    }
    // Drops the clip before the needle is drawn.
    painter.restore();
}

void CMyPanel::DrawNeedle(QPainter& painter) const {
    const GaugeGeometry g = Geometry();
    QPolygonF needle;
    for (const PointF& p : g.NeedleOutline(needleAngle_)) needle << ToQt(p);
    painter.setPen(Qt::NoPen);
    // Mid grey while stale, near black otherwise.
    painter.setBrush(stale_ ? QColor(130, 130, 130) : QColor(25, 25, 25));
    painter.drawPolygon(needle);
}

}  // namespace pelorane::shell
