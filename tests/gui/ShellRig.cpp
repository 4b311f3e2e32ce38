#include "ShellRig.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <thread>

#include "controller/PowerCurveController.h"
#include "link/TermiosPort.h"
#include "shell/AutoComDlg.h"

namespace pelorane::shell::testing {

// Pollers still waiting when a rig ends must not act on the next test's windows.
QObject& ModalPollers() {
    static QObject pollers;
    return pollers;
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

ShellRig::ShellRig(link::ModelFamily family, std::vector<PortKind> ports, std::time_t start)
    : clock(start), ports_(std::move(ports)) {
    sim::SimConfig config;
    config.family = family;
    simLine = std::make_unique<sim::CMemoryPortPair>();
    silentLine = std::make_unique<sim::CMemoryPortPair>();
    inverter = std::make_unique<sim::CInverterSim>(config, clock);
    // The wire runs in real time, the inverter's day in the virtual one.
    server = std::make_unique<sim::CSimServer>(*inverter, faults, wireClock,
                                               simLine->SimulatorDescriptor());
    server->SetTurnaroundMs(0);
    server->Start();

    controller::PortCatalog catalog;
    for (size_t i = 0; i < ports_.size(); ++i) {
        const char* device = ports_[i] == PortKind::Missing  ? "/dev/pelorane-missing"
                             : ports_[i] == PortKind::Silent ? "/dev/ttyS7"
                                                             : "/dev/pts/3";
        catalog.entries.push_back({"COM" + std::to_string(i + 1), device});
    }
    catalog.open = [this](unsigned n) -> std::unique_ptr<link::CPortBackend> {
        if (n == 0 || n > ports_.size()) return nullptr;
        switch (ports_[n - 1]) {
            case PortKind::Missing:
                return std::make_unique<link::CTermiosPort>("/dev/pelorane-missing");
            case PortKind::Silent: return silentLine->MakeBackend();
            default: return simLine->MakeBackend();
        }
    };
    frame = std::make_unique<CMainFrame>(ViewContext{family, clock, [catalog] { return catalog; },
                                                     temp.filePath("hisdata").toStdString()});
    frame->show();
    QApplication::processEvents();
}

ShellRig::~ShellRig() {
    qDeleteAll(ModalPollers().children());
    frame->powerView().Shutdown();
    server->Stop();
    frame.reset();
}

// Lets the reply to an outstanding request arrive and its posted words run.
void ShellRig::Settle() {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(40);
    auto& link = view().controller().link();
    for (;;) {
        QApplication::processEvents();
        if (link.exchangeState() == link::kIdle || steady_clock::now() > deadline) return;
        std::this_thread::sleep_for(microseconds(200));
    }
}

void ShellRig::Tick() {
    clock.Advance(200);
    view().controller().PollTick();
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
    view().controller().OnComCommand();
    ticker.stop();
}

void ShellRig::Connect() {
    Detect();
    auto& controller = view().controller();
    TickUntil([&] {
        const auto& link = controller.link();
        return controller.linkOpen() && !link.learnAddress() && !controller.serialPhase() &&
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
