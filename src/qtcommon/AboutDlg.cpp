/*
 * Builds a fixed-size About dialog from dialog-unit geometry. The font is settled first and
 * measured by CDialogUnits, which converts every rectangle and point of the Layout to pixels.
 * Labels placed at a point are sized to their content; the logo and OK button get the full
 * rectangle.
 */
#include "qtcommon/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "qtcommon/DialogUnits.h"

namespace pelorane::qtcommon {
namespace {

constexpr int kIconPixels = 32;

QRect ToPixels(const CDialogUnits& units, const QRect& rect) {
    return units.Rect(rect.x(), rect.y(), rect.width(), rect.height());
}

// A label sized to what it shows, at a place given in dialog units.
void Place(QLabel* label, const CDialogUnits& units, QPoint at) {
    label->move(units.Point(at.x(), at.y()));
    label->adjustSize();
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent, const Content& content, const Layout& layout)
    : QDialog(parent) {
    setWindowTitle(content.title);
    // The font must be set before units is built, since units are measured from font().
    if (layout.pointSize > 0) setFont(CDialogUnits::FormFont(layout.pointSize));
    const CDialogUnits units(font());
    setFixedSize(units.Size(layout.form.width(), layout.form.height()));

    if (!content.logo.isNull()) {
        auto* logo = new QLabel(this);
        logo->setGeometry(ToPixels(units, layout.logo));
        logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        logo->setPixmap(content.logo);
    }
    auto* icon = new QLabel(this);
    // The icon label is placed even with no icon, then as an empty label.
    if (!content.icon.isNull()) icon->setPixmap(content.icon.pixmap(kIconPixels, kIconPixels));
    // Placed after the pixmap is set, because adjustSize sizes the label to its current content.
    Place(icon, units, layout.icon);
    Place(new QLabel(content.version, this), units, layout.version);
    Place(new QLabel(content.notice, this), units, layout.notice);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(ToPixels(units, layout.ok));
    ok->setDefault(true);
    // OK, also the default button for Enter, closes the dialog as accepted.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace pelorane::qtcommon
