#include "params-ui/ParameterSession.h"

#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include "controller/MonitoringProgram.h"
#include "controller/PowerCurveController.h"
#include "params-ui/MonitorWindow.h"
#include "params-ui/PageService.h"
#include "params-ui/ParPageWidget.h"
#include "params/FamilyPages.h"
#include "params/MonitorDlg.h"
#include "service/PageIdentity.h"

namespace pelorane::params_ui {
CParameterSession::CParameterSession(controller::CMonitoringProgram& program, base::UiQueue& queue,
                                     const workbook::ModelWorkbook* workbook,
                                     std::filesystem::path dataFolder, QWidget* parent)
    : controller_(program.controller()),
      family_(program.family()),
      clock_(program.clock()),
      catalogue_(program.catalogue()),
      queue_(queue),
      workbook_(workbook),
      dataFolder_(std::move(dataFolder)),
      parent_(parent),
      link_(controller_.link()) {}

CParameterSession::~CParameterSession() {
    Close();
}

void CParameterSession::Open() {
    if (dialog_) return;
    window_ = new CMonitorWindow(family_, catalogue_, parent_);
    window_->SetCloseCheck([this] { return MayClose(); });
    window_->SetHelpOpener(helpOpener_);
    dialog_ = std::make_unique<params::CMonitorDlg>(link_, queue_, *window_);
    session_ = std::make_unique<service::CWriteSession>(dataFolder_, clock_);
    AddPages();
    // The page shown changes at once; the link follows at the cycle's next idle point.
    QObject::connect(&window_->tabs(), &QTabWidget::currentChanged, window_,
                     [this](int tab) { dialog_->SelectTab(tab); });
    controller_.SetParameterDialog(dialog_.get());
    for (int tab = 0; tab < dialog_->pageCount(); ++tab) {
        auto& page = static_cast<params::CParameterPage&>(dialog_->page(tab));
        page.KeepReadingAfterTimeOut();
        page.Initialise();
    }
    dialog_->Start();
    // A modal loop inside the word handler would run later words and commands on top of
    // it; from the event loop it runs on nothing but the loop.
    QTimer::singleShot(0, window_, [this] { Run(); });
}

// The pages in tab order, each over its widgets, all allowed to send commands, each
// sending through the dialog's write session; the page with the grid settings with its
// service tools.
void CParameterSession::AddPages() {
    std::vector<params::FamilyPage> pages = params::MakeFamilyPages(
        family_, link_,
        [this](size_t tab) -> params::PageView& { return window_->page(static_cast<int>(tab)); },
        workbook_, clock_);
    for (size_t tab = 0; tab < pages.size(); ++tab) {
        params::FamilyPage& shown = pages[tab];
        params::CParameterPage& page = dialog_->AddPage(std::move(shown.page));
        AddService(static_cast<int>(tab), page, shown.name, shown.writeButton, shown.settingsTools);
    }
}

void CParameterSession::AddService(int tab, params::CParameterPage& page, const char* name,
                                   int writeButton, bool settingsTools) {
    CParPageWidget& widgets = window_->page(tab);
    CPageService::Setup setup{*session_, clock_,      [this] { return Identity(); },
                              name,      writeButton, settingsTools};
    auto* service = new CPageService(widgets, page, std::move(setup), window_);
    QObject::connect(&widgets, &CParPageWidget::commandClicked, service,
                     [service](int control) { service->OnCommand(control); });
    services_.resize(static_cast<size_t>(tab) + 1);
    services_[static_cast<size_t>(tab)] = service;
}

bool CParameterSession::MayClose() const {
    for (const QPointer<CPageService>& service : services_) {
        if (service && !service->MayClose()) return false;
    }
    return true;
}

service::DeviceIdentity CParameterSession::Identity() const {
    std::vector<service::ShownPage> pages;
    for (int tab = 0; tab < dialog_->pageCount(); ++tab) {
        const auto& page = static_cast<const params::CParameterPage&>(dialog_->page(tab));
        pages.push_back({&page, &window_->page(tab)});
    }
    return service::IdentityOfPages(pages, family_, link_.protocolType());
}

CPageService* CParameterSession::service() const {
    return services_.empty() ? nullptr : services_.back().data();
}

CPageService* CParameterSession::service(int tab) const {
    if (tab < 0 || tab >= static_cast<int>(services_.size())) return nullptr;
    return services_[static_cast<size_t>(tab)].data();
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
        window_->Dismiss();
        return;
    }
    dialog_->Close();
    // Before the pages and the session they use go; their widgets go with the window.
    for (const QPointer<CPageService>& service : services_) delete service.data();
    services_.clear();
    session_.reset();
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
