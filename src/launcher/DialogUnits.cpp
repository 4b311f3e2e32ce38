#include "launcher/DialogUnits.h"

#include <QFontMetrics>
#include <QString>

namespace pelorane::launcher {

CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average over the Latin letters, as dialog layouts have always measured it; a
    // font's own average width is often skewed by digits and wide glyphs.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    charWidth_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    charHeight_ = metrics.height();
}

QRect CDialogUnits::Rect(int x, int y, int width, int height) const {
    return {X(x), Y(y), X(width), Y(height)};
}

QSize CDialogUnits::Size(int width, int height) const { return {X(width), Y(height)}; }

int CDialogUnits::X(int units) const { return (units * charWidth_ + 2) / 4; }

int CDialogUnits::Y(int units) const { return (units * charHeight_ + 4) / 8; }

}  // namespace pelorane::launcher
