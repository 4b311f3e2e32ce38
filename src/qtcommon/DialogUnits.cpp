#include "qtcommon/DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>
#include <QString>

namespace pelorane::qtcommon {
namespace {

// value * numerator / denominator rounded to the nearest, halves away from zero: an offset
// to the left or above rounds like the same offset to the right or below.
int ScaleRounded(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>((product >= 0 ? product + half : product - half) / denominator);
}

}  // namespace

CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average over the Latin letters, rounded, as dialog layouts have always measured it;
    // a font's own average width is often skewed by digits and wide glyphs.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    charWidth_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    charHeight_ = metrics.height();
}

QRect CDialogUnits::Rect(int x, int y, int width, int height) const {
    return {Point(x, y), Size(width, height)};
}

QSize CDialogUnits::Size(int width, int height) const {
    return {X(width), Y(height)};
}

QPoint CDialogUnits::Point(int x, int y) const {
    return {X(x), Y(y)};
}

int CDialogUnits::X(int units) const {
    return ScaleRounded(units, charWidth_, 4);
}

int CDialogUnits::Y(int units) const {
    return ScaleRounded(units, charHeight_, 8);
}

QFont CDialogUnits::FormFont(int pointSize) {
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    return font;
}

}  // namespace pelorane::qtcommon
