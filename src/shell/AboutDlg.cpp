/*
 * Builds the fixed-size About dialog, laid out in dialog units taken from a 9-point form font. It
 * shows a logo, the application icon scaled to 32 pixels, a version label, a notice line and an OK
 * button that accepts.
 */
#include "shell/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "base/DataFiles.h"
#include "qtcommon/DialogUnits.h"

namespace pelorane::shell {

using qtcommon::CDialogUnits;

namespace {

// The name is resolved through FindDataFile; a file that cannot be loaded gives a null pixmap.
QPixmap DataPixmap(const char* name) {
    return QPixmap(QString::fromStdString(base::FindDataFile(name)));
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Pelorane"));
    setFont(CDialogUnits::FormFont(9));
    const CDialogUnits du(font());
    setFixedSize(du.Size(282, 145));

    auto* logo = new QLabel(this);
    logo->setGeometry(du.Rect(15, 7, 131, 55));
    logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    logo->setPixmap(DataPixmap("icons/logo.png"));
    auto* icon = new QLabel(this);
    icon->move(du.Point(21, 74));
    const QPixmap iconImage = DataPixmap("icons/pelorane.png");
    // The icon is scaled only if it loaded, keeping its aspect ratio within 32 by 32 device
    // pixels, not dialog units.
    if (!iconImage.isNull()) {
        icon->setPixmap(iconImage.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // The label was only moved and given no geometry, so adjustSize sizes it to its pixmap.
    icon->adjustSize();

    auto* version = new QLabel(QStringLiteral("Pelorane, Version 2.03.00"), this);
    version->move(du.Point(49, 74));
    auto* notice = new QLabel(
        QStringLiteral("Monitoring tool for photovoltaic inverters."),
        this);
    notice->move(du.Point(47, 94));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(du.Rect(225, 124, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace pelorane::shell
