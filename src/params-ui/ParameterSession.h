#pragma once

#include <QPointer>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/MessageCatalogue.h"
#include "base/ModelFamily.h"
#include "base/UiQueue.h"
#include "params-ui/MonitorWindow.h"
#include "params/InverterComLink.h"
#include "service/DeviceIdentity.h"
#include "service/WriteSession.h"

namespace pelorane::controller {
class CMonitoringProgram;
class CPowerCurveController;
}  // namespace pelorane::controller
namespace pelorane::base {
class Clock;
}
namespace pelorane::params {
class CMonitorDlg;
class CParameterPage;
}  // namespace pelorane::params
namespace pelorane::workbook {
class ModelWorkbook;
}

namespace pelorane::params_ui {

class CPageService;
class CParPageWidget;

// One opening of the parameter dialog over the controller's link: the window with the
// pages of the program's model family, the page cycle behind it, and the hand-over of the
// link to the cycle and back. Nothing survives from one opening to the next. User
// interface thread only.
class CParameterSession {
public:
    // `workbook` may be null: the pages' built-in defaults and standard lists. Settings
    // backups and the service journal go into `dataFolder`; empty: writes go without them.
    CParameterSession(controller::CMonitoringProgram& program, base::UiQueue& queue,
                      const workbook::ModelWorkbook* workbook, std::filesystem::path dataFolder,
                      QWidget* parent);
    ~CParameterSession();
    CParameterSession(const CParameterSession&) = delete;
    CParameterSession& operator=(const CParameterSession&) = delete;

    // Where the controller's monitoring cycle ends, with the link idle: the controller
    // ticks the page cycle from now on and the first page's first block is requested at
    // once. The window runs modally as soon as the event loop is back, not inside the word
    // handler that called this. Does nothing while a dialog is open.
    void Open();
    // The window is gone or going, the cycle stops and the controller takes the link back;
    // a reply still outstanding belongs to no one. A running window is only asked to close:
    // the rest follows when its modal loop ends.
    void Close();

    // What F1 in the dialog does, from the next opening on.
    void SetHelpOpener(CMonitorWindow::HelpOpener open) { helpOpener_ = std::move(open); }

    bool isOpen() const { return dialog_ != nullptr; }
    CMonitorWindow* window() const { return window_; }
    params::CMonitorDlg* dialog() const { return dialog_.get(); }
    // The service tools of the settings page while the dialog is open.
    CPageService* service() const;
    // Those of a page by its tab.
    CPageService* service(int tab) const;

private:
    void AddPages();
    void AddService(int tab, params::CParameterPage& page, const char* name, int writeButton,
                    bool settingsTools);
    bool MayClose() const;
    service::DeviceIdentity Identity() const;
    void Run();

    controller::CPowerCurveController& controller_;
    const base::ModelFamily family_;
    const base::Clock& clock_;
    const base::MessageCatalogue& catalogue_;
    base::UiQueue& queue_;
    const workbook::ModelWorkbook* const workbook_;
    const std::filesystem::path dataFolder_;
    QWidget* parent_;
    CMonitorWindow::HelpOpener helpOpener_;
    params::CInverterComLink link_;
    QPointer<CMonitorWindow> window_;
    std::unique_ptr<params::CMonitorDlg> dialog_;  // uses the window's pages
    std::unique_ptr<service::CWriteSession> session_;
    std::vector<QPointer<CPageService>> services_;  // by tab; they use the pages and the session
    bool running_ = false;
};

}  // namespace pelorane::params_ui
