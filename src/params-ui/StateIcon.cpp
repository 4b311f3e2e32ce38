/*
 * Paints the parameter page's state icons into square, transparent, antialiased pixmaps, with one
 * drawing routine per state. Three of the routines draw a bordered disc and then a white stroke on
 * top. StateIcon first checks the id against the four icon constants of the single-phase table,
 * then makes the pixmap and picks the routine.
 */
#include "params-ui/StateIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "params/SinglePhaseTable.h"

namespace pelorane::params_ui {
namespace {

void Disc(QPainter& painter, double size, const QColor& fill) {
    // The border is the fill colour darkened, and its width is size/24, so the icons look alike at
    // any size. The 1-pixel inset keeps the border inside the pixmap.
    painter.setPen(QPen(fill.darker(140), size / 24));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
}

QPen Stroke(double size) {
    // Round caps and joins keep the short strokes and the sampled wave smooth.
    return QPen(Qt::white, size / 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Inverting(QPainter& painter, double size) {
    Disc(painter, size, QColor(46, 160, 67));
    QPainterPath wave;
    const double left = size * 0.2;
    const double width = size * 0.6;
    // Draws one sine period with 33 points across the middle 60% of the width. y is subtracted
    // because the painter's y axis points down, so the wave rises first.
    for (int i = 0; i <= 32; ++i) {
        const double x = left + width * i / 32;
        const double y = size / 2 - size * 0.18 * std::sin(2 * std::numbers::pi * i / 32);
        if (i == 0) {
            wave.moveTo(x, y);
        } else {
            wave.lineTo(x, y);
        }
    }
    painter.setPen(Stroke(size));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(wave);
}

void Waiting(QPainter& painter, double size) {
    Disc(painter, size, QColor(45, 110, 190));
    const QPointF centre(size / 2, size / 2);
    painter.setPen(Stroke(size));
    // These are two clock hands from the centre, one pointing up and one pointing right.
    painter.drawLine(centre, centre + QPointF(0, -size * 0.28));
    painter.drawLine(centre, centre + QPointF(size * 0.2, 0));
}

void Fault(QPainter& painter, double size) {
    Disc(painter, size, QColor(205, 40, 40));
    const double a = size * 0.32;
    const double b = size * 0.68;
    painter.setPen(Stroke(size));
    painter.drawLine(QPointF(a, a), QPointF(b, b));
    painter.drawLine(QPointF(a, b), QPointF(b, a));
}

void Warning(QPainter& painter, double size) {
    // The corners sit 1.5 pixels in from the edges, so the outline stays inside the pixmap.
    const QPolygonF triangle(
        {QPointF(size / 2, 1.5), QPointF(size - 1.5, size - 2), QPointF(1.5, size - 2)});
    painter.setPen(
        QPen(QColor(150, 100, 0), size / 24, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(245, 180, 20));
    painter.drawPolygon(triangle);
    painter.setPen(QPen(QColor(40, 30, 0), size / 9, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(size / 2, size * 0.36), QPointF(size / 2, size * 0.6));
    painter.drawPoint(QPointF(size / 2, size * 0.74));
}

}  // namespace

QPixmap StateIcon(int icon, int size) {
    using namespace params::p1;
    // Checking before any painting means an unknown id gives a null pixmap. It also means the
    // switch's default only ever sees kOtherIcon.
    if (icon != kInvertingIcon && icon != kWaitingIcon && icon != kFaultIcon &&
        icon != kOtherIcon) {
        return {};
    }
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (icon) {
        case kInvertingIcon:
            Inverting(painter, size);
            break;
        case kWaitingIcon:
            Waiting(painter, size);
            break;
        case kFaultIcon:
            Fault(painter, size);
            break;
        default:
            Warning(painter, size);
            break;
    }
    return pixmap;
}

}  // namespace pelorane::params_ui
