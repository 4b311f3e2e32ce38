#pragma once

#include <QDialog>

#include "controller/MessageSink.h"

class QScrollArea;
class QTabWidget;

namespace pelorane::params_ui {

class CParPageWidget;

// The parameter dialog's window " Parameters set and view": a tab control whose tab
// "Read Par." holds the single-phase page, scrolled when the screen is smaller than the
// page. "Cancel" on the page closes it, as does the close box. The page cycle behind it is
// params::CMonitorDlg; messages of that cycle show over this window.
class CMonitorWindow final : public QDialog, public controller::MessageSink {
    Q_OBJECT
public:
    static constexpr const char* kCaption = " Parameters set and view";

    explicit CMonitorWindow(QWidget* parent);

    CParPageWidget& page() { return *page_; }
    QTabWidget& tabs() { return *tabs_; }
    QScrollArea& scrollArea() { return *scroll_; }

    // As large as the page asks for, but within `available` (a screen's free area, the
    // window's frame included), so nothing lies out of reach.
    void FitTo(const QSize& available);

    void ShowMessage(const std::string& title, const std::string& text) override;

private:
    QTabWidget* tabs_;
    QScrollArea* scroll_;
    CParPageWidget* page_;
};

}  // namespace pelorane::params_ui
