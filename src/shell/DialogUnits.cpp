/*
 * Converts dialog-unit coordinates into pixels, using a font's average letter width and line
 * height measured once at construction.
 */
#include "shell/DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>

namespace pelorane::shell {

CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average over the letters, rounded: how the platform we follow measures a font.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The advance of 52 letters divided by 26 is twice the average width, and adding 1 before
    // halving rounds it. For example, 390 px gives 15, then 8, for an average of 7.5.
    charWidth_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    charHeight_ = metrics.height();
}

QRect CDialogUnits::Rect(int x, int y, int width, int height) const {
    return {Point(x, y), Size(width, height)};
}

QSize CDialogUnits::Size(int width, int height) const {
    return {width * charWidth_ / 4, height * charHeight_ / 8};
}

QPoint CDialogUnits::Point(int x, int y) const {
    return {x * charWidth_ / 4, y * charHeight_ / 8};
}

QFont CDialogUnits::FormFont(int pointSize) {
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    return font;
}

}  // namespace pelorane::shell
