/*
 * Shows the help page in a non-modal dialog that holds one QTextBrowser. ShowPage checks the file
 * first and reports a failure in a warning box instead of opening the window.
 */
#include "shell/HelpViewer.h"

#include <QMessageBox>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "base/BoundedFile.h"

namespace pelorane::shell {
namespace {

// The shipped page is 12 KB; the viewer reads a page whole.
constexpr std::size_t kMaxPageBytes = 4 * 1024 * 1024;

}  // namespace

CHelpViewer::CHelpViewer(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("helpViewer"));
    setWindowTitle(QStringLiteral("Pelorane help"));
    setModal(false);
    // Web links in the page open in the desktop's browser rather than in this viewer.
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(760, 600);
}

void CHelpViewer::ShowPage(const QString& path, const QString& chapter) {
    // Reads at most kMaxPageBytes. A missing file gets its own message; any other failure quotes
    // the problem text.
    const base::FileBytes page = base::CheckFile(path.toStdString(), {kMaxPageBytes});
    if (!page.ok()) {
        const QString why = page.missing ? QStringLiteral(
                                               "The help file help/index.html was not found beside "
                                               "the program or in its data folder.")
                                         : QStringLiteral("The help file %1 cannot be shown: %2.")
                                               .arg(path, QString::fromStdString(page.problem));
        QMessageBox::warning(parentWidget(), QStringLiteral("Pelorane"), why);
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (!chapter.isEmpty()) url.setFragment(chapter);
    browser_->setSource(url);
    // Show, raise and activate together bring back a viewer that is already open behind other
    // windows.
    show();
    raise();
    activateWindow();
}

}  // namespace pelorane::shell
