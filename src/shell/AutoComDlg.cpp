/*
 * Shows the lines of a port search in a word-wrapping list beside an Abort button. Exec clears the
 * list and runs the dialog modally, AddDetectLine appends a line and repaints, and Close ends the
 * dialog with a given result. Abort ends it with kAbort, while Escape and the close box end it
 * with kCancel.
 */
#include "shell/AutoComDlg.h"

#include <QListWidget>
#include <QPushButton>

#include "qtcommon/DialogUnits.h"

namespace pelorane::shell {

using qtcommon::CDialogUnits;

CAutoComDlg::CAutoComDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Communication detecting"));
    setFont(CDialogUnits::FormFont(8));
    const CDialogUnits du(font());
    setFixedSize(du.Size(316, 143));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("detectLines"));
    list_->setGeometry(du.Rect(7, 7, 240, 129));
    // The advice at the end of a search that found nothing is a sentence or two.
    list_->setWordWrap(true);
    // With no horizontal scroll bar, long lines wrap instead.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* abort = new QPushButton(QStringLiteral("Abort"), this);
    abort->setObjectName(QStringLiteral("abort"));
    abort->setGeometry(du.Rect(259, 7, 50, 14));
    abort->setDefault(true);
    auto* resume = new QPushButton(QStringLiteral("Continue"), this);
    resume->setGeometry(du.Rect(259, 24, 50, 14));
    // The Continue button is created hidden and is not connected here.
    resume->hide();
    connect(abort, &QPushButton::clicked, this, [this] { done(kAbort); });
}

int CAutoComDlg::Exec() {
    // The list is cleared on each Exec so a new search does not show the previous search's lines.
    list_->clear();
    return exec();
}

void CAutoComDlg::AddDetectLine(const std::string& text) {
    list_->addItem(QString::fromStdString(text));
    list_->scrollToBottom();
    // repaint paints at once rather than queueing a paint as update would, so the new line shows
    // before control returns to the event loop.
    repaint();
}

void CAutoComDlg::Close(int result) {
    done(result);
}

// Escape and the close box end the dialog as "Continue" would.
void CAutoComDlg::reject() {
    done(kCancel);
}

QStringList CAutoComDlg::lines() const {
    QStringList texts;
    // The texts are returned in the order they were added.
    for (int i = 0; i < list_->count(); ++i) texts << list_->item(i)->text();
    return texts;
}

}  // namespace pelorane::shell
