#include "shell/HelpViewer.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace pelorane::shell {

CHelpViewer::CHelpViewer(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("helpViewer"));
    setWindowTitle(QStringLiteral("Pelorane help"));
    setModal(false);
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(760, 600);
}

void CHelpViewer::ShowPage(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isReadable()) {
        QMessageBox::warning(parentWidget(), QStringLiteral("Pelorane"),
                             QStringLiteral("The help file help/index.html was not found beside "
                                            "the program or in its data folder."));
        return;
    }
    browser_->setSource(QUrl::fromLocalFile(path));
    show();
    raise();
    activateWindow();
}

}  // namespace pelorane::shell
