/*
 * Paints the program's small images with QPainter: two square icons on a 100 by 100 drawing space,
 * plus a fixed-size logo, energy, CO2 and link-state images. The square icons share helpers: Tile
 * fills a rounded gradient background, Sun draws a disc with eight rays, and Module draws a
 * four-cornered panel with a cell grid. ApplicationIcon and LauncherIcon render at a multiple of
 * the requested size and then smooth-scale down with Scaled. The other images draw directly at
 * their final pixel size on TransparentImage canvases, and Logo reuses ApplicationIcon at 39
 * pixels.
 */
#include "generator/Icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "generator/Palette.h"

namespace pelorane::assets {

namespace {

// Drawn on a 100 x 100 canvas and scaled to the wanted size.
void Tile(QPainter& p, const QColor& top, const QColor& bottom) {
    // The gradient spans the full 100-unit height (top colour at y 0, bottom at y 100), while the
    // tile sits 4 units in from each edge, leaving a transparent margin round it.
    QLinearGradient fill(0, 0, 0, 100);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(4, 4, 92, 92), 20, 20);
}

// Rays run from 1.35 to 1.75 radii out, and the pen width grows with the radius, so the sun keeps
// its proportions at any size.
void Sun(QPainter& p, QPointF centre, qreal radius) {
    p.setPen(QPen(colors::sun, radius * 0.22, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        // The angles are 22.5, 67.5 and so on up to 337.5 degrees, so no ray points straight along
        // an axis; with Qt's downward y axis they advance clockwise.
        const qreal a = qDegreesToRadians(i * 45.0 + 22.5);
        const QPointF d(std::cos(a), std::sin(a));
        p.drawLine(centre + d * radius * 1.35, centre + d * radius * 1.75);
    }
    // The pen is cleared first so the disc is not outlined with the thick ray pen.
    p.setPen(Qt::NoPen);
    p.setBrush(colors::sun);
    p.drawEllipse(centre, radius, radius);
}

// The shape must have at least four points in order round the outline; the grid lines join
// matching points on opposite edges, so any four-sided shape gets a skewed grid.
void Module(QPainter& p, const QPolygonF& shape) {
    p.setPen(QPen(QColor(0xe8, 0xee, 0xf4), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colors::panelBlue);
    p.drawPolygon(shape);
    p.setPen(QPen(colors::cellLine, 1.2));
    const QPointF a = shape[0], b = shape[1], c = shape[2], d = shape[3];
    // Three lines across the a-b and d-c edges at quarters give four columns.
    for (int i = 1; i < 4; ++i) p.drawLine(a + (b - a) * i / 4.0, d + (c - d) * i / 4.0);
    // Two lines at thirds of the a-d and b-c edges give three rows.
    for (int j = 1; j < 3; ++j) p.drawLine(a + (d - a) * j / 3.0, b + (c - b) * j / 3.0);
}

// The canvases passed in are square, so ignoring the aspect ratio never distorts them.
QImage Scaled(const QImage& canvas, int size) {
    return canvas.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage Canvas(int size) { return TransparentImage(QSize(size, size)); }

}  // namespace

QImage ApplicationIcon(int size) {
    // Size must be positive. Examples: size 32 gives scale 16 and a 512-pixel canvas; size 256
    // gives scale 2, also 512; any size of 257 or more gives 512 / size below 2, and the max keeps
    // the scale at 1.
    const int scale = std::max(1, 512 / size);  // draw large, then scale down for clean edges
    QImage image = Canvas(size * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 100 units onto the canvas width, so every helper can use fixed coordinates whatever
    // the output size.
    p.scale(size * scale / 100.0, size * scale / 100.0);
    Tile(p, QColor(0x2b, 0x5c, 0x8f), colors::navy);
    Sun(p, QPointF(68, 30), 11);
    Module(p, QPolygonF({QPointF(14, 82), QPointF(62, 82), QPointF(74, 50), QPointF(26, 50)}));
    // The green curve is drawn last so it lies over the module's lower right corner.
    QPainterPath curve(QPointF(52, 88));
    curve.cubicTo(QPointF(66, 88), QPointF(70, 58), QPointF(78, 58));
    curve.cubicTo(QPointF(84, 58), QPointF(84, 76), QPointF(90, 76));
    p.setPen(QPen(QColor(0x7c, 0xe0, 0xa4), 4.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    // Painting is ended so the image is complete before Scaled reads it.
    p.end();
    return Scaled(image, size);
}

QImage LauncherIcon(int size) {
    // Same supersampling as ApplicationIcon.
    const int scale = std::max(1, 512 / size);
    QImage image = Canvas(size * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size * scale / 100.0, size * scale / 100.0);
    Tile(p, QColor(0x3a, 0xa8, 0x7a), QColor(0x1d, 0x6b, 0x4f));
    Sun(p, QPointF(28, 28), 10);
    Module(p, QPolygonF({QPointF(10, 62), QPointF(48, 62), QPointF(56, 40), QPointF(18, 40)}));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {  // three power classes, the middle one chosen
        p.setBrush(i == 1 ? colors::sun : QColor(255, 255, 255, 200));
        // Heights are 16, 26 and 36, at x 58, 69 and 80; since the top is 86 - h, all three bars
        // share their bottom edge at y 86.
        const qreal h = 16 + i * 10;
        p.drawRoundedRect(QRectF(58 + i * 11, 86 - h, 8, h), 2, 2);
    }
    // A white arrow pointing right: shaft from x 18 to 40, head reaching x 52.
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(18, 74), QPointF(40, 74), QPointF(40, 68), QPointF(52, 79), QPointF(40, 90),
                             QPointF(40, 84), QPointF(18, 84)}));
    p.end();
    return Scaled(image, size);
}

QImage Logo() {
    QImage image = TransparentImage(QSize(192, 43));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // At 39 pixels the icon is painted on a 507-pixel canvas (scale 512 / 39 = 13) and scaled
    // down; placed at (2, 2) it ends at 41, inside the 43-pixel height.
    p.drawImage(QPointF(2, 2), ApplicationIcon(39));
    p.setFont(PixelFont(24, true));
    p.setPen(colors::navy);
    // The name is bottom-aligned in the upper 28 pixels and the subtitle is centred in the 14
    // pixels beneath, both starting right of the icon.
    p.drawText(QRectF(48, 0, 144, 28), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Pelorane"));
    p.setFont(PixelFont(10, false));
    p.setPen(colors::steel);
    p.drawText(QRectF(49, 28, 144, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PV inverter monitor"));
    return image;
}

QImage EnergyIcon() {
    QImage image = TransparentImage(QSize(69, 50));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Sun(p, QPointF(15, 14), 7);
    p.setPen(QPen(colors::navy, 2));
    // The gradient runs over y 12 to 46, close to the body's span of 10 to 46.
    QLinearGradient body(0, 12, 0, 46);
    body.setColorAt(0, Qt::white);
    body.setColorAt(1, QColor(0xdc, 0xe6, 0xf0));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(28, 10, 34, 36), 5, 5);
    p.setBrush(QColor(0x1d, 0x3a, 0x2c));
    p.drawRoundedRect(QRectF(33, 15, 24, 10), 2, 2);
    p.setPen(Qt::NoPen);
    // The polygon is a lightning bolt over the body's lower half, below the dark screen.
    p.setBrush(colors::orange);
    p.drawPolygon(QPolygonF({QPointF(47, 27), QPointF(39, 38), QPointF(45, 38), QPointF(42, 45), QPointF(51, 34),
                             QPointF(45, 34), QPointF(48, 27)}));
    p.setPen(QPen(QColor(0x7c, 0xe0, 0xa4), 1.4));
    p.drawLine(QPointF(36, 22), QPointF(54, 18));
    return image;
}

QImage Co2Icon() {
    QImage image = TransparentImage(QSize(46, 50));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Two cubic curves mirrored about x 23 run from the base point (23, 46) up to the tip (23, 3)
    // and back, giving a closed, symmetric leaf.
    QPainterPath leaf(QPointF(23, 46));
    leaf.cubicTo(QPointF(2, 36), QPointF(4, 10), QPointF(23, 3));
    leaf.cubicTo(QPointF(42, 10), QPointF(44, 36), QPointF(23, 46));
    QLinearGradient fill(0, 3, 0, 46);
    fill.setColorAt(0, QColor(0x5c, 0xc4, 0x8c));
    fill.setColorAt(1, colors::green);
    p.setPen(QPen(QColor(0x1f, 0x6e, 0x4b), 1.5));
    p.setBrush(fill);
    p.drawPath(leaf);
    p.setPen(QPen(QColor(255, 255, 255, 140), 1.2));
    // A pale midrib along the leaf's axis, drawn before the text so the label covers it.
    p.drawLine(QPointF(23, 44), QPointF(23, 8));
    p.setFont(PixelFont(12, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 16, 46, 16), Qt::AlignCenter, QStringLiteral("CO\u2082"));
    return image;
}

QImage StateIcon(bool connected) {
    QImage image = TransparentImage(QSize(24, 24));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is a darker shade of the fill: green when connected, red otherwise.
    p.setPen(QPen(connected ? QColor(0x1f, 0x6e, 0x4b) : QColor(0x8c, 0x2f, 0x2f), 1.5));
    p.setBrush(connected ? colors::green : QColor(0xc8, 0x4b, 0x4b));
    p.drawEllipse(QPointF(12, 12), 10, 10);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // A check mark for a live link, a cross otherwise; both are white on the 10-pixel disc centred
    // in the 24 by 24 image.
    if (connected) {
        p.drawPolyline(QPolygonF({QPointF(7, 12.5), QPointF(10.5, 16), QPointF(17, 8.5)}));
    } else {
        p.drawLine(QPointF(8, 8), QPointF(16, 16));
        p.drawLine(QPointF(16, 8), QPointF(8, 16));
    }
    return image;
}

}  // namespace pelorane::assets
