#include "params-ui/ParameterSession.h"

#include <QScreen>
#include <QTimer>

#include "controller/PowerCurveController.h"
#include "params-ui/MonitorWindow.h"
#include "params-ui/ParPageWidget.h"
#include "params/InvParP1.h"
#include "params/MonitorDlg.h"
#include "params/SinglePhaseTable.h"

namespace pelorane::params_ui {
namespace {

// What the user did on the page goes to its logic: the combo boxes by their selection,
// every other control as a click. Its results show on the page itself (prompts, the
// editors, the buttons' states) or, after a time-out, in the dialog's message.
void Act(params::CInvParP1& page, int control) {
    if (control == params::p1::kStandardCombo || control == params::p1::kSiteCombo) {
        page.OnSelectionChanged(control);
    } else {
        page.OnClicked(control);
    }
}

}  // namespace

CParameterSession::CParameterSession(controller::CPowerCurveController& controller,
                                     base::UiQueue& queue,
                                     const workbook::ModelWorkbook* workbook, QWidget* parent)
    : controller_(controller),
      queue_(queue),
      workbook_(workbook),
      parent_(parent),
      link_(controller.link()) {}

CParameterSession::~CParameterSession() { Close(); }

void CParameterSession::Open() {
    if (dialog_) return;
    window_ = new CMonitorWindow(parent_);
    dialog_ = std::make_unique<params::CMonitorDlg>(link_, queue_, *window_);
    auto& page = dialog_->AddPage(
        std::make_unique<params::CInvParP1>(link_, window_->page(), workbook_, true));
    QObject::connect(&window_->page(), &CParPageWidget::commandClicked, window_,
                     [&page](int control) { Act(page, control); });
    controller_.SetParameterDialog(dialog_.get());
    page.Initialise();
    dialog_->Start();
    // A modal loop inside the word handler would run later words and commands on top of
    // it; from the event loop it runs on nothing but the loop.
    QTimer::singleShot(0, window_, [this] { Run(); });
}

void CParameterSession::Run() {
    if (!dialog_) return;
    running_ = true;
    window_->FitTo(window_->screen()->availableGeometry().size());
    window_->exec();
    running_ = false;
    Close();
}

void CParameterSession::Close() {
    if (!dialog_) return;
    if (running_) {
        window_->reject();
        return;
    }
    dialog_->Close();
    controller_.SetParameterDialog(nullptr);
    dialog_.reset();
    // Run may be on the stack below a slot of the window.
    if (window_) window_->deleteLater();
    window_ = nullptr;
}

}  // namespace pelorane::params_ui
