#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace pelorane::launcher {

// Converts the dialog-unit geometry of the launcher's dialogs into pixels of a font: a
// horizontal unit is a quarter of the average character width, a vertical unit an eighth of
// the character height, so the layout scales with the font the desktop chooses.
class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);

    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;

private:
    int X(int units) const;
    int Y(int units) const;

    int charWidth_;
    int charHeight_;
};

}  // namespace pelorane::launcher
