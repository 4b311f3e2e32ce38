/*
 * Builds the fixed-size "Save Progress" dialog from one label and an OK button, laid out in dialog
 * units so its size follows the form font. Run sets the starting text and blocks in a modal loop;
 * ShowPercent swaps the text and repaints at once instead of waiting for the event loop.
 */
#include "shell/ProgressDlg.h"

#include <QLabel>
#include <QPushButton>

#include "qtcommon/DialogUnits.h"

namespace pelorane::shell {

using qtcommon::CDialogUnits;

CProgressDlg::CProgressDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Save Progress"));
    setFont(CDialogUnits::FormFont(8));
    const CDialogUnits du(font());
    setFixedSize(du.Size(254, 62));
    text_ = new QLabel(this);
    text_->setGeometry(du.Rect(21, 17, 162, 17));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(du.Rect(197, 41, 50, 14));
    ok->setDefault(true);
    ok->hide();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

int CProgressDlg::Run() {
    text_->setText(QStringLiteral("Save In Progress..."));
    return exec();
}

void CProgressDlg::ShowPercent(int percent) {
    text_->setText(QString::asprintf("Save Progress is %d%%", percent));
    repaint();
}

QString CProgressDlg::text() const {
    return text_->text();
}

}  // namespace pelorane::shell
