#pragma once

#include <QFont>
#include <QRect>

namespace pelorane::shell {

// Dialog units to pixels for a form in the given font: x by a quarter of the average
// character width, y by an eighth of the character height.
class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);

    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;
    QPoint Point(int x, int y) const;

    // The dialog font of a form: the application's font at that point size.
    static QFont FormFont(int pointSize);

private:
    int charWidth_;
    int charHeight_;
};

}  // namespace pelorane::shell
