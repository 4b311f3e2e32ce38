#include "params-ui/ParameterSession.h"

#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include "controller/MonitoringProgram.h"
#include "controller/PowerCurveController.h"
#include "params-ui/MonitorWindow.h"
#include "params-ui/PageService.h"
#include "params-ui/ParPageWidget.h"
#include "params/InvParP1.h"
#include "params/MInvP1.h"
#include "params/MInvP2.h"
#include "params/GridSettingsTable.h"
#include "params/MonitorDlg.h"
#include "params/SinglePhaseTable.h"
#include "service/PageIdentity.h"

namespace pelorane::params_ui {
namespace {

// What the user did on a page goes to its logic: a combo box by its selection, every
// other control as a click. Its results show on the page itself (prompts, the editors,
// the buttons' states) or, after a time-out, in the dialog's message.
void Connect(CParPageWidget& widgets, params::CParameterPage& page, QObject* context) {
    QObject::connect(&widgets, &CParPageWidget::commandClicked, context,
                     [&widgets, &page](int control) {
                         if (widgets.isSelection(control)) {
                             page.OnSelectionChanged(control);
                         } else {
                             page.OnClicked(control);
                         }
                     });
}

}  // namespace

CParameterSession::CParameterSession(controller::CMonitoringProgram& program, base::UiQueue& queue,
                                     const workbook::ModelWorkbook* workbook,
                                     std::filesystem::path dataFolder, QWidget* parent)
    : controller_(program.controller()),
      family_(program.family()),
      clock_(program.clock()),
      queue_(queue),
      workbook_(workbook),
      dataFolder_(std::move(dataFolder)),
      parent_(parent),
      link_(controller_.link()) {}

CParameterSession::~CParameterSession() { Close(); }

void CParameterSession::Open() {
    if (dialog_) return;
    window_ = new CMonitorWindow(family_, parent_);
    dialog_ = std::make_unique<params::CMonitorDlg>(link_, queue_, *window_);
    AddPages();
    // The page shown changes at once; the link follows at the cycle's next idle point.
    QObject::connect(&window_->tabs(), &QTabWidget::currentChanged, window_,
                     [this](int tab) { dialog_->SelectTab(tab); });
    controller_.SetParameterDialog(dialog_.get());
    for (int tab = 0; tab < dialog_->pageCount(); ++tab) {
        static_cast<params::CParameterPage&>(dialog_->page(tab)).Initialise();
    }
    dialog_->Start();
    // A modal loop inside the word handler would run later words and commands on top of
    // it; from the event loop it runs on nothing but the loop.
    QTimer::singleShot(0, window_, [this] { Run(); });
}

// The pages in tab order, each over its widgets, all allowed to send commands; the page
// with the grid settings with its service tools.
void CParameterSession::AddPages() {
    if (family_ == link::ModelFamily::SinglePhase) {
        auto& page = dialog_->AddPage(
            std::make_unique<params::CInvParP1>(link_, window_->page(0), workbook_, true));
        AddService(window_->page(0), page, "Read Par.", params::p1::kSetAllButton);
        return;
    }
    auto& live = dialog_->AddPage(std::make_unique<params::CMInvP1>(link_, window_->page(0), true));
    Connect(window_->page(0), live, window_);
    auto& settings = dialog_->AddPage(
        std::make_unique<params::CMInvP2>(link_, window_->page(1), workbook_, true));
    settings.SetLocalClock(clock_);
    AddService(window_->page(1), settings, "Par. Set", params::mp2::kSetAllButton);
}

void CParameterSession::AddService(CParPageWidget& widgets, params::CParameterPage& page,
                                   const char* tab, int writeButton) {
    CPageService::Setup setup{dataFolder_, clock_, [this] { return Identity(); }, tab, writeButton};
    service_ = new CPageService(widgets, page, std::move(setup), window_);
    QObject::connect(&widgets, &CParPageWidget::commandClicked, service_,
                     [service = service_.data()](int control) { service->OnCommand(control); });
}

service::DeviceIdentity CParameterSession::Identity() const {
    std::vector<service::ShownPage> pages;
    for (int tab = 0; tab < dialog_->pageCount(); ++tab) {
        const auto& page = static_cast<const params::CParameterPage&>(dialog_->page(tab));
        pages.push_back({&page, &window_->page(tab)});
    }
    return service::IdentityOfPages(pages, family_, link_.protocolType());
}

CPageService* CParameterSession::service() const { return service_.data(); }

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
    // Before the pages it uses go; its widgets go with the window.
    delete service_.data();
    controller_.SetParameterDialog(nullptr);
    if (window_) {
        // Taking the tabs down as the window goes changes the current one.
        QObject::disconnect(&window_->tabs(), nullptr, window_, nullptr);
        // Run may be on the stack below a slot of the window.
        window_->deleteLater();
    }
    dialog_.reset();
    window_ = nullptr;
}

}  // namespace pelorane::params_ui
