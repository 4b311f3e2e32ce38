#pragma once

#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace pelorane::qtcommon {

// An About box: an optional logo, the program's icon beside its version line, a notice and
// OK. Each program brings its own texts, pictures and form.
class CAboutDlg final : public QDialog {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString version;
        QString notice;
        QPixmap logo = {};  // none when null
        QIcon icon;         // drawn at most 32 x 32 pixels
    };

    // The form in dialog units of its font.
    struct Layout {
        int pointSize;  // 0 keeps the desktop's dialog font
        QSize form;
        QRect logo = {};  // unused without a logo
        QPoint icon;
        QPoint version;
        QPoint notice;
        QRect ok;
    };

    CAboutDlg(QWidget* parent, const Content& content, const Layout& layout);
};

}  // namespace pelorane::qtcommon
