/*
 * Builds the toolbar button images. Each glyph function paints with fixed coordinates in the upper
 * part of an 85 by 60 transparent button, Button adds a caption in the strip beneath, and Disabled
 * derives a grey, faded copy from the finished button. ToolbarImages walks its table of name,
 * caption and glyph in order, so the returned vector keeps that order and each entry gives two
 * files.
 */
#include "generator/ToolbarImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

#include "generator/Palette.h"

namespace pelorane::assets {

namespace {

// The width of 85 matches the caption rectangle's width in Button.
const QSize buttonSize(85, 60);
const QRectF glyphArea(22.5, 4, 40, 36);

using Glyph = std::function<void(QPainter&)>;

// Round caps and joins keep line ends soft at the small glyph sizes.
QPen Stroke(const QColor& color, qreal width) { return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A serial plug with its cable: open or close the link.
void LinkGlyph(QPainter& p) {
    p.setPen(Stroke(colors::navy, 2));
    p.setBrush(QColor(0xe4, 0xec, 0xf5));
    p.drawPolygon(QPolygonF({QPointF(26, 10), QPointF(58, 10), QPointF(53, 26), QPointF(31, 26)}));
    p.setPen(Qt::NoPen);
    p.setBrush(colors::navy);
    // Five pins at x 32 to 52, then four offset by 2.5 pixels beneath, making two staggered rows.
    for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(32 + i * 5, 15), 1.6, 1.6);
    for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(34.5 + i * 5, 21), 1.6, 1.6);
    p.setPen(Stroke(colors::blue, 3));
    p.setBrush(Qt::NoBrush);
    QPainterPath cable(QPointF(42, 26));
    cable.cubicTo(QPointF(42, 36), QPointF(60, 30), QPointF(64, 38));
    p.drawPath(cable);
    p.setPen(Qt::NoPen);
    p.setBrush(colors::green);
    p.drawEllipse(QPointF(24, 34), 4, 4);
}

// A gear with sliders: the inverter's parameters.
void ParametersGlyph(QPainter& p) {
    const QPointF c(36, 22);
    p.setPen(Stroke(colors::navy, 2));
    p.setBrush(QColor(0xe4, 0xec, 0xf5));
    // Eight teeth, each a 7 by 7 square from 15.5 to 8.5 pixels above the centre, turned in
    // 45-degree steps about c; save and restore undo each tooth's transform.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 45.0);
        p.drawRoundedRect(QRectF(-3.5, -15.5, 7, 7), 1.5, 1.5);
        p.restore();
    }
    // The body is drawn after the teeth, so its 11-pixel disc covers their inner ends.
    p.drawEllipse(c, 11, 11);
    p.setBrush(colors::blue);
    p.drawEllipse(c, 4, 4);
    p.setPen(Stroke(colors::steel, 2));
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(52, 12 + i * 9), QPointF(64, 12 + i * 9));
    p.setPen(Qt::NoPen);
    p.setBrush(colors::orange);
    // The knobs sit at x 55, 59 and 63 ((i * 4) % 9 gives 0, 4 and 8), so each slider shows a
    // different setting.
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(55 + (i * 4) % 9, 12 + i * 9), 2.6, 2.6);
}

// A worksheet with a downward arrow: save the data to a workbook.
void SaveGlyph(QPainter& p) {
    p.setPen(Stroke(colors::navy, 1.6));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(26, 6, 28, 32));
    p.setPen(Stroke(colors::green, 1));
    for (int i = 1; i < 5; ++i) p.drawLine(QPointF(26, 6 + i * 6.4), QPointF(54, 6 + i * 6.4));
    for (int i = 1; i < 3; ++i) p.drawLine(QPointF(26 + i * 9.3, 6), QPointF(26 + i * 9.3, 38));
    p.setPen(Qt::NoPen);
    p.setBrush(colors::green);
    // The first row is filled as a header band, drawn after the grid so it covers it.
    p.drawRect(QRectF(26, 6, 28, 6.4));
    p.setBrush(colors::blue);
    // The arrow's shaft is 8 wide from y 18 to 27, and its head widens to x 51 to 67 with the tip
    // at (59, 37).
    p.drawPolygon(QPolygonF({QPointF(55, 18), QPointF(63, 18), QPointF(63, 27), QPointF(67, 27), QPointF(59, 37),
                             QPointF(51, 27), QPointF(55, 27)}));
}

// A time axis with a span bracket: the chart's time span.
void TimeSpanGlyph(QPainter& p) {
    p.setPen(Stroke(colors::navy, 2));
    p.drawLine(QPointF(20, 32), QPointF(66, 32));
    // Ticks fall at x 22, 30.5 and so on up to 64.5 along the axis.
    for (int i = 0; i < 6; ++i) p.drawLine(QPointF(22 + i * 8.5, 32), QPointF(22 + i * 8.5, 36));
    p.setPen(Stroke(colors::blue, 2.2));
    p.drawLine(QPointF(26, 18), QPointF(60, 18));
    p.setPen(Qt::NoPen);
    p.setBrush(colors::blue);
    // The arrowheads point outward with tips at 22 and 64; the shaft from 26 to 60 ends inside
    // both heads, and the orange bars mark the same two ends.
    p.drawPolygon(QPolygonF({QPointF(22, 18), QPointF(29, 13), QPointF(29, 23)}));
    p.drawPolygon(QPolygonF({QPointF(64, 18), QPointF(57, 13), QPointF(57, 23)}));
    p.setPen(Stroke(colors::orange, 2));
    p.drawLine(QPointF(22, 9), QPointF(22, 27));
    p.drawLine(QPointF(64, 9), QPointF(64, 27));
}

// Shared by the position and tracking glyphs: axes meeting at (20, 38) and a single hump peaking
// at (44, 8), its area shaded because the brush fills the path closed back to the start.
void CurveOnAxes(QPainter& p) {
    p.setPen(Stroke(colors::steel, 1.5));
    p.drawLine(QPointF(20, 38), QPointF(66, 38));
    p.drawLine(QPointF(20, 38), QPointF(20, 6));
    QPainterPath curve(QPointF(20, 36));
    curve.cubicTo(QPointF(34, 36), QPointF(34, 8), QPointF(44, 8));
    curve.cubicTo(QPointF(54, 8), QPointF(54, 36), QPointF(66, 36));
    p.setPen(Stroke(colors::blue, 2.2));
    p.setBrush(QColor(0x2e, 0x6d, 0xa4, 50));
    p.drawPath(curve);
}

// A cross-hair on the curve: the position read-out.
void PositionGlyph(QPainter& p) {
    CurveOnAxes(p);
    p.setPen(Stroke(colors::orange, 1.6));
    // The cross-hair lines meet at (53, 21), marked by the white circle.
    p.drawLine(QPointF(53, 4), QPointF(53, 38));
    p.drawLine(QPointF(36, 21), QPointF(66, 21));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(53, 21), 4, 4);
}

// The curve with an arrow running ahead: the chart follows the newest sample.
void TrackingGlyph(QPainter& p) {
    CurveOnAxes(p);
    p.setPen(Stroke(colors::green, 2.4));
    p.drawLine(QPointF(44, 24), QPointF(60, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(colors::green);
    // The arrow's tip at x 68 reaches past the axis end at 66.
    p.drawPolygon(QPolygonF({QPointF(68, 24), QPointF(59, 18), QPointF(59, 30)}));
}

QImage Button(const Glyph& glyph, const QString& caption) {
    QImage image = TransparentImage(buttonSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    // The glyph is shifted down one pixel, and the restore returns the transform, pen and brush
    // before the caption is drawn, whatever the glyph changed.
    p.translate(0, 1);
    glyph(p);
    p.restore();
    p.setFont(PixelFont(12, true));
    p.setPen(colors::ink);
    // The caption fills the strip from y 42 to 58, below the glyph.
    p.drawText(QRectF(0, 42, 85, 16), Qt::AlignCenter, caption);
    return image;
}

// Grey, lighter and half transparent: clearly unavailable on any toolbar colour.
QImage Disabled(const QImage& normal) {
    // Converting to non-premultiplied ARGB32 lets qGray and qAlpha work on plain colour values.
    QImage image = normal.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Grey lands between 150 and 230 and alpha is cut to three fifths. Example: an opaque
            // black pixel becomes grey 150 with alpha 153, and a fully transparent pixel stays
            // transparent.
            const int grey = 150 + qGray(line[x]) * 80 / 255;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 3 / 5);
        }
    }
    return image;
}

}  // namespace

std::vector<ToolbarImage> ToolbarImages() {
    // The table's order is the order of the returned vector, and each name becomes a file stem.
    const struct {
        const char* name;
        const char* caption;
        Glyph glyph;
    } buttons[] = {
        {"com", "Com", LinkGlyph},          {"par", "Par", ParametersGlyph},
        {"save", "Save data", SaveGlyph},   {"xscope", "XScope", TimeSpanGlyph},
        {"position", "Position", PositionGlyph}, {"tracking", "Tracking", TrackingGlyph},
    };
    std::vector<ToolbarImage> images;
    for (const auto& b : buttons) {
        QImage normal = Button(b.glyph, QString::fromLatin1(b.caption));
        // The disabled copy is made from the finished button, so the caption is greyed as well.
        images.push_back({QString::fromLatin1(b.name), normal, Disabled(normal)});
    }
    return images;
}

}  // namespace pelorane::assets
