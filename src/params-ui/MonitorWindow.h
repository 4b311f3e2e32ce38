#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "base/MessageCatalogue.h"
#include "base/ModelFamily.h"
#include "controller/MessageSink.h"

class QPushButton;
class QScrollArea;
class QTabWidget;

namespace pelorane::params_ui {

class CParPageWidget;

// The parameter dialog's window " Parameters set and view": a tab control with the pages
// of the model family: "Read Par." with the single-phase page, or "Read Par." with the
// three-phase live page and "Par. Set" with its settings page. "Cancel" on the single-phase
// page, "Close" under the three-phase pages, Esc and the close box all close it alike; F1
// opens the help at the service tools. The page cycle behind it is params::CMonitorDlg;
// messages of that cycle show over this window.
class CMonitorWindow final : public QDialog, public controller::MessageSink {
    Q_OBJECT
public:
    static constexpr const char* kCaption = " Parameters set and view";
    // The anchor of the help page's chapter on this dialog.
    static constexpr const char* kHelpChapter = "service-tools";

    // The pages' labels and prompts are in the language of `catalogue`.
    CMonitorWindow(base::ModelFamily family, const base::MessageCatalogue& catalogue,
                   QWidget* parent);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    // The page of a tab, in tab order.
    CParPageWidget& page(int tab = 0) { return *pages_.at(static_cast<size_t>(tab)); }
    QTabWidget& tabs() { return *tabs_; }
    // The part of a page that scrolls: its groups.
    QScrollArea& scrollArea(int tab = 0);
    // The three-phase window's "Close"; nullptr in the single-phase one, whose page has "Cancel".
    QPushButton* closeButton() const { return close_; }

    // As large as the largest page asks for, but within `available` (a screen's free area,
    // the window's frame included), so nothing lies out of reach.
    void FitTo(const QSize& available);

    void ShowMessage(const std::string& title, const std::string& text) override;

    // Asked before "Cancel", "Close", Esc or the close box closes the window: false keeps it open.
    void SetCloseCheck(std::function<bool()> check) { closeCheck_ = std::move(check); }
    void reject() override;
    // Closes the window without asking (the program takes the link back).
    void Dismiss() { QDialog::reject(); }

    // What F1 does: opens the program's help over this window at a chapter.
    using HelpOpener = std::function<void(QWidget* window, const QString& chapter)>;
    void SetHelpOpener(HelpOpener open) { helpOpener_ = std::move(open); }

private:
    void AddTab(const char* text, CParPageWidget* page);
    void AddCloseButton();
    void OpenHelp();

    QTabWidget* tabs_;
    QPushButton* close_ = nullptr;
    std::vector<CParPageWidget*> pages_;
    std::function<bool()> closeCheck_;
    HelpOpener helpOpener_;
};

}  // namespace pelorane::params_ui
