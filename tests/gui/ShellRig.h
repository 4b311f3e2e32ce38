#pragma once

#include <QTemporaryDir>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "SteppedClock.h"
#include "base/MessageCatalogue.h"
#include "base/VirtualClock.h"
#include "controller/MonitoringProgram.h"
#include "shell/MainFrame.h"
#include "sim/SimulatedPorts.h"

namespace pelorane::shell::testing {

using sim::PortKind;

// How a tick reaches the controller: called by hand on this thread, or through the
// controller's own poll thread held in step with the test (as the console program runs).
enum class Ticking { ByHand, PollThread };

// The main window and its monitoring program, whose controller is ticked by hand on the
// user interface thread, against a simulated inverter on an in-memory line whose bytes the
// same thread moves. Time is virtual: a tick moves it by 200 ms, then moves the bytes that
// are due and runs the posted words until the line is still; nothing waits on real time.
class ShellRig {
public:
    ShellRig(base::ModelFamily family, std::vector<PortKind> ports, std::time_t start);
    // The inverter as `config` describes it (its family is the program's too); the
    // parameter pages take their standards from `workbook` when one is given. The program
    // speaks `language`.
    ShellRig(const sim::SimConfig& config, std::vector<PortKind> ports, std::time_t start,
             const workbook::ModelWorkbook* workbook = nullptr, Ticking ticking = Ticking::ByHand,
             base::Language language = base::Language::English);
    ~ShellRig();

    // The controller's poll tick, or the parameter dialog's while one is open.
    void Tick();
    bool TickUntil(const std::function<bool()>& condition, int maxTicks);
    // Runs discovery as "Com..." does, ticking while the detection dialog is up; `whileOpen`
    // sees the dialog after every tick.
    void Detect(const std::function<void()>& whileOpen = nullptr);
    // Discovery and identification, up to the first monitoring request.
    void Connect();
    void Monitor(uint32_t milliseconds);

    CPowerCurveView& view() { return frame->powerView(); }
    controller::CPowerCurveController& controller() { return program->controller(); }
    QString TempPath(const QString& name) const { return temp.filePath(name); }

    QTemporaryDir temp;
    base::CVirtualClock clock;
    CSteppedClock pollClock{clock};  // the controller's with Ticking::PollThread
    const Ticking ticking;
    std::unique_ptr<sim::CSimulatedPorts> ports;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<controller::CMonitoringProgram> program;  // after the window it reports to

private:
    // The bytes that are due, both ways, until the line is still; true when any moved.
    bool MoveBytes();
    void Settle();
    void SettleThreads();
};

// The English catalogue, for windows a test builds on their own.
inline const base::MessageCatalogue& English() {
    return base::MessageCatalogue::Of(base::Language::English);
}

// Runs `handler` on the next modal window that opens (polled on the event loop); the
// handler returns false to be called again on a later poll.
void OnNextModal(const std::function<bool(QWidget*)>& handler);

}  // namespace pelorane::shell::testing
