/*
 * Paints the Power view's background at the pixel size of a form laid out in dialog units.
 * FormUnits turns those units into pixels from the metrics of the application font set to 9
 * points, and PowerBackground uses it both for the image size and for each panel's place, so the
 * result depends on the fonts of the machine running the generator. Drawing goes back to front:
 * the gradient backdrop with faint arcs, then three shadowed panels, then a faint brand line.
 */
#include "generator/PowerBackground.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "generator/Palette.h"

namespace pelorane::assets {

namespace {

// The form's dialog units in pixels, measured as the monitor measures its 9-point form font.
class FormUnits {
public:
    FormUnits() {
        QFont font = QApplication::font();
        font.setPointSize(9);
        const QFontMetrics metrics(font);
        const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // The advance of all 52 letters divided by 26 is twice the average letter width; adding 1
        // and halving rounds that average to the nearest pixel. Example: an advance of 364 gives
        // 14, then (14 + 1) / 2 = 7.
        charWidth_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
        charHeight_ = metrics.height();
    }
    QRect Rect(int x, int y, int width, int height) const {
        // A horizontal unit is a quarter of the letter width and a vertical unit an eighth of the
        // line height; integer division truncates each value on its own. Example with a width of
        // 7: x 469 becomes 3283 / 4 = 820.
        return QRect(x * charWidth_ / 4, y * charHeight_ / 8, width * charWidth_ / 4, height * charHeight_ / 8);
    }

private:
    int charWidth_ = 0;
    int charHeight_ = 0;
};

void PaintPanel(QPainter& painter, const QRectF& area, qreal radius) {
    // Three faint layers, drawn with the largest offset first, overlap most near the panel, so the
    // shadow darkens towards its edge.
    for (int i = 3; i >= 1; --i) {  // soft shadow below and right
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(20, 40, 70, 10));
        painter.drawRoundedRect(area.translated(i * 0.7, i), radius + i, radius + i);
    }
    QLinearGradient fill(area.topLeft(), area.bottomLeft());
    fill.setColorAt(0, QColor(0xfb, 0xfd, 0xff));
    fill.setColorAt(1, QColor(0xee, 0xf3, 0xf8));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0xc2, 0xd0, 0xde), 1));
    painter.drawRoundedRect(area, radius, radius);
}

void PaintBackdrop(QPainter& painter, const QRect& all) {
    QLinearGradient sky(all.topLeft(), all.bottomLeft());
    sky.setColorAt(0, QColor(0xf2, 0xf6, 0xfa));
    sky.setColorAt(1, QColor(0xd6, 0xe1, 0xec));
    painter.fillRect(all, sky);
    // Faint sweeping arcs, like light over a panel field, keep the large area from looking empty.
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 7; ++i) {
        painter.setPen(QPen(QColor(255, 255, 255, 70 - i * 8), 2 + i));
        // Radii grow by 55 pixels around a centre beyond the bottom right corner, so only arcs
        // cross the image; opacity falls from 70 to 22 while the pen widens from 2 to 8.
        const int r = all.width() / 2 + i * 55;
        painter.drawEllipse(QPoint(all.width() + 40, all.height() + 120), r, r);
    }
}

void PaintBrandMark(QPainter& painter, const QRect& area) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2e, 0x6d, 0xa4, 40));
    // The faint disc sits 14 pixels in from the area's left edge and the text starts 30 pixels in,
    // clear of it.
    const QPointF sun(area.left() + 14, area.center().y());
    painter.drawEllipse(sun, 8, 8);
    painter.setFont(PixelFont(13, true));
    painter.setPen(QColor(0x1f, 0x3b, 0x5c, 110));
    painter.drawText(area.adjusted(30, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Pelorane  \u00B7  grid-connected PV monitor"));
}

}  // namespace

QImage PowerBackground() {
    const FormUnits du;
    // No alpha channel is needed because the backdrop fills every pixel.
    QImage image(du.Rect(0, 0, 469, 296).size(), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintBackdrop(painter, image.rect());

    // The chart panel grows 6 pixels on each side beyond its dialog-unit rectangle; the energy
    // panel's zero adjustment leaves it unchanged.
    PaintPanel(painter, QRectF(du.Rect(16, 12, 425, 169)).adjusted(-6, -6, 6, 6), 8);   // chart
    PaintPanel(painter, QRectF(du.Rect(60, 190, 199, 40)).adjusted(0, 0, 0, 0), 8);   // energy icon + box
    PaintPanel(painter, QRectF(du.Rect(279, 186, 146, 106)), 10);                       // gauge + power box
    PaintBrandMark(painter, du.Rect(60, 262, 200, 18));
    return image;
}

}  // namespace pelorane::assets
