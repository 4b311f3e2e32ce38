#pragma once

#include <QDialog>

class QTextBrowser;

namespace pelorane::shell {

// The program's own help, shown in a window of its own beside the main window: a desktop
// without a handler for HTML files would otherwise show nothing at all.
class CHelpViewer final : public QDialog {
    Q_OBJECT
public:
    explicit CHelpViewer(QWidget* parent);

    // Shows the help page at `path`, at the anchor `chapter` when one is given, and brings
    // the window to the front; a page that is missing or cannot be read is said in a message
    // box instead.
    void ShowPage(const QString& path, const QString& chapter = {});
    QTextBrowser& browser() { return *browser_; }

private:
    QTextBrowser* browser_;
};

}  // namespace pelorane::shell
