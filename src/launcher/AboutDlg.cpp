/*
 * Builds a fixed-size About box from hand-placed labels and an OK button, each position given in
 * dialog units and converted to pixels for the dialog's own font.
 */
#include "launcher/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "qtcommon/DialogUnits.h"

namespace pelorane::launcher {

using qtcommon::CDialogUnits;

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Tavrolin"));
    const CDialogUnits units(font());
    setFixedSize(units.Size(170, 62));

    auto* icon = new QLabel(this);
    icon->setPixmap(windowIcon().pixmap(32, 32));
    // Only the unit rectangle's top-left corner is used; the icon stays 32 by 32 pixels whatever
    // the font.
    icon->setGeometry(QRect(units.Rect(14, 14, 0, 0).topLeft(), QSize(32, 32)));

    auto* version = new QLabel(QStringLiteral("Tavrolin, Version 1.0"), this);
    version->setGeometry(units.Rect(42, 14, 119, 8));

    auto* notice = new QLabel(QStringLiteral("Starts the Pelorane monitor."), this);
    notice->setGeometry(units.Rect(42, 26, 125, 8));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(units.Rect(113, 41, 50, 14));
    // As the default button, OK also takes Enter, which accepts the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace pelorane::launcher
