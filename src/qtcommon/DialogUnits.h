#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace pelorane::qtcommon {

// Dialog units to pixels for a form in the given font: x by a quarter of the average
// character width, y by an eighth of the character height, each rounded to the nearest
// pixel, so a layout scales with the font the desktop chooses.
class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);

    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;
    QPoint Point(int x, int y) const;

    // The dialog font of a form: the application's font at that point size.
    static QFont FormFont(int pointSize);

private:
    int X(int units) const;
    int Y(int units) const;

    int charWidth_;
    int charHeight_;
};

}  // namespace pelorane::qtcommon
