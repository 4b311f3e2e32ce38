#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "base/MessageCatalogue.h"
#include "controller/MessageSink.h"
#include "link/ModelFamily.h"

class QScrollArea;
class QTabWidget;

namespace pelorane::params_ui {

class CParPageWidget;

// The parameter dialog's window " Parameters set and view": a tab control with the pages
// of the model family, each scrolled when the screen is smaller than the page: "Read Par."
// with the single-phase page, or "Read Par." with the three-phase live page and "Par. Set"
// with its settings page. "Cancel" on a page closes it, as does the close box. The page
// cycle behind it is params::CMonitorDlg; messages of that cycle show over this window.
class CMonitorWindow final : public QDialog, public controller::MessageSink {
    Q_OBJECT
public:
    static constexpr const char* kCaption = " Parameters set and view";

    // The pages' labels and prompts are in the language of `catalogue`.
    CMonitorWindow(link::ModelFamily family, const base::MessageCatalogue& catalogue, QWidget* parent);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    // The page of a tab, in tab order.
    CParPageWidget& page(int tab = 0) { return *pages_.at(static_cast<size_t>(tab)); }
    QTabWidget& tabs() { return *tabs_; }
    QScrollArea& scrollArea(int tab = 0) { return *scrolls_.at(static_cast<size_t>(tab)); }

    // As large as the largest page asks for, but within `available` (a screen's free area,
    // the window's frame included), so nothing lies out of reach.
    void FitTo(const QSize& available);

    void ShowMessage(const std::string& title, const std::string& text) override;

    // Asked before "Cancel" or the close box closes the window: false keeps it open.
    void SetCloseCheck(std::function<bool()> check) { closeCheck_ = std::move(check); }
    void reject() override;
    // Closes the window without asking (the program takes the link back).
    void Dismiss() { QDialog::reject(); }

private:
    void AddTab(const char* text, CParPageWidget* page);

    QTabWidget* tabs_;
    std::vector<QScrollArea*> scrolls_;
    std::vector<CParPageWidget*> pages_;
    std::function<bool()> closeCheck_;
};

}  // namespace pelorane::params_ui
