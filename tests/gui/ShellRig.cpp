/*
 * Builds a test rig and drives it in steps. The constructor creates the simulated ports, the main
 * frame and the monitoring program, in that order, and the program reports to the frame's power
 * view. Tick moves time forward and then settles the rig. By hand it advances the virtual clock
 * 200 ms, calls the controller's tick, then alternates event processing with byte moving until
 * nothing moves. With the poll thread it steps pollClock so that thread runs one tick, then polls
 * events until the link is idle. The destructor stops pollers and releases the poll clock before
 * it destroys the program and then the frame.
 */
#include "ShellRig.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <thread>

#include "controller/PowerCurveController.h"
#include "params-ui/ParameterSession.h"
#include "params/MonitorDlg.h"
#include "shell/AutoComDlg.h"

namespace pelorane::shell::testing {

// Pollers still waiting when a rig ends must not act on the next test's windows.
QObject& ModalPollers() {
    // One static parent for every OnNextModal timer, so each rig destructor can delete the pollers
    // that are still waiting, all at once.
    static QObject pollers;
    return pollers;
}

namespace {

// A config with only the family set; every other field keeps its default.
sim::SimConfig OfFamily(base::ModelFamily family) {
    sim::SimConfig config;
    config.family = family;
    return config;
}

}  // namespace

ShellRig::ShellRig(base::ModelFamily family, std::vector<PortKind> portKinds, std::time_t start)
    : ShellRig(OfFamily(family), std::move(portKinds), start) {}

ShellRig::ShellRig(const sim::SimConfig& config, std::vector<PortKind> portKinds, std::time_t start,
                   const workbook::ModelWorkbook* workbook, Ticking ticking,
                   base::Language language)
    : clock(start), ticking(ticking) {
    // By hand the test's thread moves every byte; with the poll thread the line has its
    // own threads, as in the console program.
    const sim::Wire wire = ticking == Ticking::ByHand ? sim::Wire::ByHand : sim::Wire::Threaded;
    // The ports come first because the program's settings below capture their catalogue.
    ports = std::make_unique<sim::CSimulatedPorts>(config, clock, std::move(portKinds), wire);
    frame = std::make_unique<CMainFrame>();
    frame->powerView().SetModelWorkbook(workbook);
    frame->powerView().SetDataFolder(temp.filePath("data").toStdString());
    // With the poll thread the program sleeps on pollClock, so each sleep waits for a Step; by
    // hand it reads the virtual clock directly. The catalogue is captured once, here.
    program = std::make_unique<controller::CMonitoringProgram>(
        controller::CMonitoringProgram::Settings{
            config.family,
            ticking == Ticking::PollThread ? static_cast<const base::Clock&>(pollClock) : clock,
            [catalog = ports->Catalog()] { return catalog; },
            temp.filePath("hisdata").toStdString(), base::MessageCatalogue::Of(language)},
        frame->powerView().frontEnd());
    // By hand, link I/O is left to MoveBytes, which calls ServiceIo on this thread.
    if (ticking == Ticking::ByHand) program->controller().link().DriveIoByHand();
    frame->Attach(*program);
    // Only the poll thread needs starting; by hand the controller is ticked only by Tick.
    if (ticking == Ticking::PollThread) program->Start();
    frame->show();
    QApplication::processEvents();
}

ShellRig::~ShellRig() {
    // Pollers go first, so none can fire on a window being torn down or on the next test's
    // windows.
    qDeleteAll(ModalPollers().children());
    // Ends any sleep in progress and lets later sleeps pass, so stopping the poll thread cannot
    // block waiting for a Step.
    pollClock.Release();
    frame->powerView().Shutdown();
    // The program is destroyed before the frame it reports to.
    program.reset();
    frame.reset();
}

bool ShellRig::MoveBytes() {
    bool moved = false;
    for (;;) {
        // Each pass services both directions once; the loop stops at the first pass where neither
        // moved anything.
        const bool sent = controller().link().ServiceIo();
        const bool served = ports->ServeWaiting();
        if (!sent && !served) return moved;
        moved = true;
    }
}

// The reply to an outstanding request arrives and its posted words run, with whatever they
// send in turn. The line's own threads are given a moment of real time instead.
void ShellRig::Settle() {
    if (ticking == Ticking::PollThread) {
        SettleThreads();
        return;
    }
    // Posted events may send requests and replies may post events, so events and bytes alternate
    // until a byte pass moves nothing.
    for (;;) {
        QApplication::processEvents();
        if (!MoveBytes()) return;
    }
}

void ShellRig::SettleThreads() {
    using namespace std::chrono;
    // A 40 ms real-time cap, so an exchange that never goes idle cannot hang the test.
    const auto deadline = steady_clock::now() + milliseconds(40);
    auto& link = controller().link();
    for (;;) {
        QApplication::processEvents();
        if (link.exchangeState() == link::kIdle || steady_clock::now() > deadline) return;
        std::this_thread::sleep_for(microseconds(200));
    }
}

void ShellRig::Tick() {
    if (ticking == Ticking::PollThread) {
        pollClock.Step();
        Settle();
        return;
    }
    // 200 ms per tick, the same step that Monitor counts in.
    clock.Advance(200);
    controller().Tick();
    Settle();
}

// The condition is checked before each tick and once more at the end, so maxTicks 0 only checks
// it.
bool ShellRig::TickUntil(const std::function<bool()>& condition, int maxTicks) {
    for (int i = 0; i < maxTicks; ++i) {
        if (condition()) return true;
        Tick();
    }
    return condition();
}

void ShellRig::Detect(const std::function<void()>& whileOpen) {
    QTimer ticker;
    // A zero-interval timer keeps firing inside the detection dialog's modal loop, where the ticks
    // have to happen.
    ticker.setInterval(0);
    int ticks = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!view().detectDialog().isVisible()) return;
        // After 400 ticks (80 s of virtual time by hand) the dialog is aborted, so a stuck
        // detection ends.
        if (++ticks > 400) {
            view().detectDialog().Close(controller::DetectionDialog::kAbort);
            return;
        }
        Tick();
        if (whileOpen && view().detectDialog().isVisible()) whileOpen();
    });
    ticker.start();
    view().OnComCommand();
    // The dialog opens on the phase change the controller posts, and runs modally there.
    while (controller().detecting()) QCoreApplication::processEvents();
    ticker.stop();
}

void ShellRig::Connect() {
    Detect();
    auto& monitor = controller();
    // Up to 200 ticks until the link is open, address learning and the serial phase are over, and
    // no exchange is pending; the result is not checked.
    TickUntil(
        [&] {
            const auto& link = monitor.link();
            return monitor.linkOpen() && !link.learnAddress() && !monitor.serialPhase() &&
                   link.exchangeState() == link::kIdle;
        },
        200);
}

void ShellRig::Monitor(uint32_t milliseconds) {
    // Rounds up to whole ticks: 60'000 ms gives 300 ticks, and 250 ms gives 2.
    for (uint32_t spent = 0; spent < milliseconds; spent += 200) Tick();
}

void OnNextModal(const std::function<bool(QWidget*)>& handler) {
    // Parented to ModalPollers, so a rig that ends first deletes it.
    auto* poll = new QTimer(&ModalPollers());
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, handler] {
        QWidget* modal = QApplication::activeModalWidget();
        // No visible modal yet, or the handler declined it: the timer keeps polling.
        if (!modal || !modal->isVisible() || !handler(modal)) return;
        poll->stop();
        // deleteLater, because the timer is still inside its own timeout slot.
        poll->deleteLater();
    });
    poll->start();
}

}  // namespace pelorane::shell::testing
