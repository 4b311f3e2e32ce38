#include "ShellRig.h"

#include <QApplication>
#include <QTimer>

#include "controller/PowerCurveController.h"
#include "params-ui/ParameterSession.h"
#include "params/MonitorDlg.h"
#include "shell/AutoComDlg.h"

namespace pelorane::shell::testing {

// Pollers still waiting when a rig ends must not act on the next test's windows.
QObject& ModalPollers() {
    static QObject pollers;
    return pollers;
}

namespace {

sim::SimConfig OfFamily(link::ModelFamily family) {
    sim::SimConfig config;
    config.family = family;
    return config;
}

}  // namespace

ShellRig::ShellRig(link::ModelFamily family, std::vector<PortKind> portKinds, std::time_t start)
    : ShellRig(OfFamily(family), std::move(portKinds), start) {}

ShellRig::ShellRig(const sim::SimConfig& config, std::vector<PortKind> portKinds, std::time_t start,
                   const workbook::ModelWorkbook* workbook)
    : clock(start) {
    ports = std::make_unique<sim::CSimulatedPorts>(config, clock, std::move(portKinds),
                                                   sim::Wire::ByHand);
    frame = std::make_unique<CMainFrame>();
    frame->powerView().SetModelWorkbook(workbook);
    frame->powerView().SetDataFolder(temp.filePath("data").toStdString());
    program = std::make_unique<controller::CMonitoringProgram>(
        controller::CMonitoringProgram::Settings{config.family, clock,
                                                 [catalog = ports->Catalog()] { return catalog; },
                                                 temp.filePath("hisdata").toStdString()},
        frame->powerView().frontEnd());
    program->controller().link().DriveIoByHand();
    frame->Attach(*program);
    frame->show();
    QApplication::processEvents();
}

ShellRig::~ShellRig() {
    qDeleteAll(ModalPollers().children());
    frame->powerView().Shutdown();
    program.reset();
    frame.reset();
}

bool ShellRig::MoveBytes() {
    bool moved = false;
    for (;;) {
        const bool sent = controller().link().ServiceIo();
        const bool served = ports->ServeWaiting();
        if (!sent && !served) return moved;
        moved = true;
    }
}

// The reply to an outstanding request arrives and its posted words run, with whatever they
// send in turn.
void ShellRig::Settle() {
    for (;;) {
        QApplication::processEvents();
        if (!MoveBytes()) return;
    }
}

void ShellRig::Tick() {
    clock.Advance(200);
    // As the poll thread does: an open parameter dialog takes the tick.
    params_ui::CParameterSession* parameters = view().parameters();
    if (parameters && parameters->dialog()) {
        parameters->dialog()->DialogTick();
    } else {
        controller().PollTick();
    }
    Settle();
}

bool ShellRig::TickUntil(const std::function<bool()>& condition, int maxTicks) {
    for (int i = 0; i < maxTicks; ++i) {
        if (condition()) return true;
        Tick();
    }
    return condition();
}

void ShellRig::Detect(const std::function<void()>& whileOpen) {
    QTimer ticker;
    ticker.setInterval(0);
    int ticks = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!view().detectDialog().isVisible()) return;
        if (++ticks > 400) {
            view().detectDialog().Close(controller::DetectionDialog::kAbort);
            return;
        }
        Tick();
        if (whileOpen && view().detectDialog().isVisible()) whileOpen();
    });
    ticker.start();
    controller().OnComCommand();
    ticker.stop();
}

void ShellRig::Connect() {
    Detect();
    auto& monitor = controller();
    TickUntil([&] {
        const auto& link = monitor.link();
        return monitor.linkOpen() && !link.learnAddress() && !monitor.serialPhase() &&
               link.exchangeState() == link::kIdle;
    }, 200);
}

void ShellRig::Monitor(uint32_t milliseconds) {
    for (uint32_t spent = 0; spent < milliseconds; spent += 200) Tick();
}

void OnNextModal(const std::function<bool(QWidget*)>& handler) {
    auto* poll = new QTimer(&ModalPollers());
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, handler] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !handler(modal)) return;
        poll->stop();
        poll->deleteLater();
    });
    poll->start();
}

}  // namespace pelorane::shell::testing
