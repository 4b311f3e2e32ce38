/*
 * Paints the system picture on a fixed 465 by 405 canvas: sky and ground, a two by two field of
 * tilted modules, a pylon with conductors leaving at the right edge, DC and AC cables with
 * arrowheads, an inverter, a dashed serial link down to a PC, and text labels. Every coordinate is
 * a fixed pixel value, and several are tied to each other: the cables end at the inverter's edges,
 * the dashed link spans from the inverter's bottom to the PC's top, and the wires start at the
 * pylon's arm ends. SystemPicture calls the painters back to front, so later items cover earlier
 * ones.
 */
#include "generator/SystemPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "generator/Palette.h"

namespace pelorane::assets {

namespace {

constexpr int width = 465;
constexpr int height = 405;
// The horizon splits the sky gradient above from the ground gradient below; the lower row of
// modules stands on it.
constexpr int horizon = 262;

void PaintScenery(QPainter& painter) {
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(0xbf, 0xdc, 0xf2));
    sky.setColorAt(1, QColor(0xee, 0xf5, 0xfb));
    painter.fillRect(0, 0, width, horizon, sky);
    QLinearGradient ground(0, horizon, 0, height);
    ground.setColorAt(0, QColor(0xd5, 0xe4, 0xcc));
    ground.setColorAt(1, QColor(0xbc, 0xd2, 0xb2));
    painter.fillRect(0, horizon, width, height - horizon, ground);

    const QPointF centre(62, 58);
    painter.setPen(QPen(colors::sun, 3, Qt::SolidLine, Qt::RoundCap));
    // Twelve rays every 30 degrees run from 30 to 40 pixels out, leaving a 7-pixel gap round the
    // 23-pixel disc.
    for (int i = 0; i < 12; ++i) {
        const qreal a = qDegreesToRadians(i * 30.0);
        painter.drawLine(centre + QPointF(std::cos(a), std::sin(a)) * 30, centre + QPointF(std::cos(a), std::sin(a)) * 40);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::sun);
    painter.drawEllipse(centre, 23, 23);
}

// One tilted module: a parallelogram of 3 x 6 cells in an aluminium frame.
void PaintModule(QPainter& painter, QPointF bottomLeft, qreal w, qreal h, qreal slant) {
    // a is bottom left, b bottom right, c top right and d top left; the top edge is shifted right
    // by slant and up by h, so the module leans. Example, first module: a (22, 210), b (92, 210),
    // c (114, 166), d (44, 166).
    const QPointF a = bottomLeft, b = a + QPointF(w, 0), c = b + QPointF(slant, -h), d = a + QPointF(slant, -h);
    QPolygonF shape({a, b, c, d});
    painter.setPen(QPen(QColor(0xc9, 0xd2, 0xdb), 2));
    // The glass shades from the top left corner down to the bottom left one.
    QLinearGradient glass(d, a);
    glass.setColorAt(0, QColor(0x2d, 0x57, 0x95));
    glass.setColorAt(1, colors::panelBlue);
    painter.setBrush(glass);
    painter.drawPolygon(shape);
    painter.setPen(QPen(colors::cellLine, 0.8));
    // Five lines across at sixths of the width and two at thirds of the height make the cell grid.
    for (int i = 1; i < 6; ++i) painter.drawLine(a + (b - a) * i / 6.0, d + (c - d) * i / 6.0);
    for (int j = 1; j < 3; ++j) painter.drawLine(a + (d - a) * j / 3.0, b + (c - b) * j / 3.0);
}

void PaintArray(QPainter& painter) {
    painter.setPen(QPen(colors::steel, 3));
    for (int row = 0; row < 2; ++row) {
        // Rows lie 52 pixels apart, the second shifted 12 pixels right, so the lower row's bottom
        // edge sits on the horizon at y 262.
        const qreal y = 210 + row * 52;
        const qreal x = 22 + row * 12;
        // The legs are drawn before the modules and hang 18 pixels below each row's bottom edge.
        painter.drawLine(QPointF(x + 20, y), QPointF(x + 20, y + 18));
        painter.drawLine(QPointF(x + 120, y), QPointF(x + 120, y + 18));
        PaintModule(painter, QPointF(x, y), 70, 44, 22);
        // Modules are 70 wide and 72 apart, leaving a 2-pixel gap between the pair.
        PaintModule(painter, QPointF(x + 72, y), 70, 44, 22);
    }
}

void PaintInverter(QPainter& painter, const QRectF& box) {
    painter.setPen(QPen(colors::steel, 1.5));
    QLinearGradient body(box.topLeft(), box.topRight());
    body.setColorAt(0, QColor(0xf7, 0xf9, 0xfb));
    body.setColorAt(1, QColor(0xd9, 0xdf, 0xe5));
    painter.setBrush(body);
    painter.drawRoundedRect(box, 6, 6);
    painter.setBrush(QColor(0x1d, 0x3a, 0x2c));
    painter.drawRoundedRect(QRectF(box.left() + 12, box.top() + 14, box.width() - 24, 20), 3, 3);
    painter.setPen(QPen(QColor(0x7c, 0xe0, 0xa4), 1.5));
    painter.drawPolyline(QPolygonF({QPointF(box.left() + 16, box.top() + 29), QPointF(box.left() + 26, box.top() + 24),
                                    QPointF(box.left() + 36, box.top() + 20), QPointF(box.left() + 46, box.top() + 22),
                                    QPointF(box.right() - 16, box.top() + 28)}));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::green);
    painter.drawEllipse(QPointF(box.left() + 18, box.top() + 46), 3.5, 3.5);
    painter.setBrush(colors::orange);
    painter.drawEllipse(QPointF(box.left() + 30, box.top() + 46), 3.5, 3.5);
    painter.setPen(QPen(colors::steel, 1));
    for (int i = 0; i < 4; ++i) {  // cooling fins
        const qreal y = box.top() + 60 + i * 7;
        painter.drawLine(QPointF(box.left() + 12, y), QPointF(box.right() - 12, y));
    }
}

void PaintPylon(QPainter& painter, qreal x, qreal top, qreal base) {
    painter.setPen(QPen(QColor(0x5a, 0x66, 0x73), 2));
    // The legs run from the apex to feet 30 pixels either side at the base.
    const QPointF apex(x, top), leftFoot(x - 30, base), rightFoot(x + 30, base);
    painter.drawLine(apex, leftFoot);
    painter.drawLine(apex, rightFoot);
    painter.setPen(QPen(QColor(0x5a, 0x66, 0x73), 1.2));
    // Each pass joins a point on one leg to a point one sixth further down the other, in both
    // directions; the five passes cross-brace the upper five sixths and leave the lowest band
    // open.
    for (int i = 1; i < 6; ++i) {  // lattice
        const qreal t0 = (i - 1) / 6.0, t1 = i / 6.0;
        painter.drawLine(apex + (leftFoot - apex) * t0, apex + (rightFoot - apex) * t1);
        painter.drawLine(apex + (rightFoot - apex) * t0, apex + (leftFoot - apex) * t1);
    }
    painter.setPen(QPen(QColor(0x5a, 0x66, 0x73), 2.5));
    // With the top at 90 the cross arms lie at y 108 and 132, spanning the same 60 pixels as the
    // feet.
    for (const qreal arm : {top + 18, top + 42}) painter.drawLine(QPointF(x - 30, arm), QPointF(x + 30, arm));
}

void PaintLines(QPainter& painter) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x5a, 0x66, 0x73), 1.2));
    // The wires start at the arm ends (398 plus or minus 30) 4 pixels below the arms at 108 and
    // 132, so they follow the pylon placed in SystemPicture.
    for (const qreal arm : {112.0, 136.0}) {  // overhead conductors to the right edge
        for (const qreal dx : {-30.0, 30.0}) {
            QPainterPath wire(QPointF(398 + dx, arm));
            // The control point 14 pixels below the start gives the sag; the end 20 pixels past
            // the 465-pixel width makes each wire run off the edge.
            wire.quadTo(QPointF(440 + dx, arm + 14), QPointF(width + 20, arm + 4));
            painter.drawPath(wire);
        }
    }
}

// The triangle is drawn with its tip at the origin pointing along positive x, so angle 0 points
// right; save and restore keep the caller's transform and brush.
void PaintArrow(QPainter& painter, QPointF tip, qreal angleDegrees, const QColor& color) {
    painter.save();
    painter.translate(tip);
    painter.rotate(angleDegrees);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(-11, -6), QPointF(-11, 6)}));
    painter.restore();
}

void PaintCables(QPainter& painter) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colors::orange, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The DC cable ends at x 214, under the arrowhead whose tip touches the inverter's left edge
    // at 222.
    painter.drawPolyline(QPolygonF({QPointF(182, 252), QPointF(204, 252), QPointF(204, 212), QPointF(214, 212)}));
    PaintArrow(painter, QPointF(222, 212), 0, colors::orange);
    painter.setPen(QPen(colors::blue, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The AC cable starts at 294, the inverter's right edge (222 + 72), and the inverter drawn
    // later covers its rounded start.
    painter.drawPolyline(QPolygonF({QPointF(294, 212), QPointF(332, 212), QPointF(332, 160), QPointF(360, 160)}));
    PaintArrow(painter, QPointF(368, 160), 0, colors::blue);
    painter.setPen(QPen(colors::navy, 2, Qt::DashLine, Qt::RoundCap));
    // The dashed serial link runs from the inverter's bottom at 256 to the PC screen's top at 300.
    painter.drawLine(QPointF(258, 256), QPointF(258, 300));
}

void PaintPc(QPainter& painter, const QRectF& screen) {
    painter.setPen(QPen(QColor(0x3c, 0x46, 0x52), 2));
    painter.setBrush(QColor(0xf8, 0xfb, 0xfe));
    painter.drawRoundedRect(screen, 4, 4);
    // A hump curve kept 8 pixels inside the screen; filling the open path closes it along the
    // bottom, shading the area under the curve.
    QPainterPath curve(QPointF(screen.left() + 8, screen.bottom() - 8));
    curve.cubicTo(QPointF(screen.center().x() - 10, screen.bottom() - 8),
                  QPointF(screen.center().x() - 10, screen.top() + 8),
                  QPointF(screen.center().x() + 4, screen.top() + 10));
    curve.cubicTo(QPointF(screen.center().x() + 18, screen.top() + 12),
                  QPointF(screen.center().x() + 16, screen.bottom() - 8),
                  QPointF(screen.right() - 8, screen.bottom() - 8));
    painter.setPen(QPen(colors::blue, 2));
    painter.setBrush(QColor(0x2e, 0x6d, 0xa4, 60));
    painter.drawPath(curve);
    painter.setPen(QPen(QColor(0x3c, 0x46, 0x52), 3));
    // The stand is a 10-pixel neck below the screen and a 36-pixel-wide foot.
    painter.drawLine(QPointF(screen.center().x(), screen.bottom() + 1), QPointF(screen.center().x(), screen.bottom() + 10));
    painter.drawLine(QPointF(screen.center().x() - 18, screen.bottom() + 11), QPointF(screen.center().x() + 18, screen.bottom() + 11));
}

void Label(QPainter& painter, const QRectF& area, const QString& text, int pixels, bool bold, const QColor& color) {
    painter.setFont(PixelFont(pixels, bold));
    painter.setPen(color);
    // Each text is centred in its rectangle, so the rectangles alone decide where labels sit.
    painter.drawText(area, Qt::AlignCenter, text);
}

void PaintLabels(QPainter& painter) {
    // Each rectangle is set near its item: the inverter label above the box at 160, the DC and AC
    // tags over their cables, the link label beside the dashed line, and the PC label below the
    // stand's foot at 363.
    Label(painter, QRectF(150, 16, 300, 24), QStringLiteral("Grid-connected PV system"), 17, true, colors::navy);
    Label(painter, QRectF(20, 322, 160, 18), QStringLiteral("PV array"), 13, true, colors::ink);
    Label(painter, QRectF(20, 338, 160, 16), QStringLiteral("sunlight \u2192 DC power"), 11, false, colors::ink);
    Label(painter, QRectF(205, 140, 100, 18), QStringLiteral("Inverter"), 13, true, colors::ink);
    Label(painter, QRectF(340, 322, 110, 18), QStringLiteral("Public grid"), 13, true, colors::ink);
    Label(painter, QRectF(340, 338, 110, 16), QStringLiteral("AC power fed in"), 11, false, colors::ink);
    Label(painter, QRectF(188, 194, 30, 14), QStringLiteral("DC"), 11, true, colors::orange);
    Label(painter, QRectF(300, 196, 30, 14), QStringLiteral("AC"), 11, true, colors::blue);
    Label(painter, QRectF(262, 270, 110, 14), QStringLiteral("RS-232 / RS-485"), 10, false, colors::navy);
    Label(painter, QRectF(198, 372, 120, 18), QStringLiteral("Monitoring PC"), 13, true, colors::ink);
}

}  // namespace

QImage SystemPicture() {
    // No alpha channel is needed because PaintScenery fills every row, the sky from 0 to 262 and
    // the ground from 262 to 405.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintScenery(painter);
    PaintArray(painter);
    PaintPylon(painter, 398, 90, 300);
    PaintLines(painter);
    PaintCables(painter);
    PaintInverter(painter, QRectF(222, 160, 72, 96));
    PaintPc(painter, QRectF(218, 300, 80, 52));
    PaintLabels(painter);
    return image;
}

}  // namespace pelorane::assets
