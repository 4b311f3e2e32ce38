#include "ControllerRig.h"

#include <thread>

#include "link/TermiosPort.h"

namespace pelorane::controller::testing {

int FakeUi::Exec() {
    dialogOpen = true;
    dialogResult = kCancel;
    if (whileOpen) whileOpen();
    dialogOpen = false;
    return dialogResult;
}

void FakeUi::AddDetectLine(const std::string& text) {
    detectLines.push_back(text);
    detectLineTicks.push_back(clock ? clock->TickMs() : 0);
}

void FakeUi::Close(int result) {
    dialogResult = result;
    dialogOpen = false;
}

std::string FakeUi::WriteHistory(const store::CTestResult& store, const WorkbookRequest& request) {
    const auto ticks = store.sampleTicks();
    const std::time_t latest =
        ticks.empty() ? 0 : request.startTime + (ticks.back() - ticks.front()) / 1000;
    history.push_back({request, ticks.size(), latest});
    return historyFailure;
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

ControllerRig::ControllerRig(link::ModelFamily family, sim::SimConfig simConfig,
                             std::vector<PortKind> ports, std::time_t start)
    : clock(start), config(simConfig), ports_(std::move(ports)) {
    config.family = family;
    simLine = std::make_unique<sim::CMemoryPortPair>();
    silentLine = std::make_unique<sim::CMemoryPortPair>();
    inverter = std::make_unique<sim::CInverterSim>(config, clock);
    // The wire runs in real time, the inverter's day in the virtual one.
    server = std::make_unique<sim::CSimServer>(*inverter, faults, wireClock,
                                               simLine->SimulatorDescriptor());
    server->SetTurnaroundMs(0);
    server->Start();
    ui.clock = &clock;

    PortCatalog catalog;
    for (size_t i = 0; i < ports_.size(); ++i) {
        const char* device = ports_[i] == PortKind::Missing  ? "/dev/pelorane-missing"
                             : ports_[i] == PortKind::Silent ? "silent"
                                                             : "simulator";
        catalog.entries.push_back({"COM" + std::to_string(i + 1), device});
    }
    catalog.open = [this](unsigned n) -> std::unique_ptr<link::CPortBackend> {
        if (n == 0 || n > ports_.size()) return nullptr;
        switch (ports_[n - 1]) {
            case PortKind::Missing: return std::make_unique<link::CTermiosPort>("/dev/pelorane-missing");
            case PortKind::Silent: return silentLine->MakeBackend();
            default: return simLine->MakeBackend();
        }
    };
    controller = std::make_unique<CPowerCurveController>(
        family, clock, [catalog] { return catalog; }, "hisdata",
        CPowerCurveController::Ui{queue, ui, ui, ui, ui});
}

ControllerRig::~ControllerRig() {
    controller->Shutdown();
    queue.Discard();
    server->Stop();
}

void ControllerRig::Settle() {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(40);
    auto& link = controller->link();
    for (;;) {
        queue.RunPending();
        const bool waiting = link.exchangeState() != link::kIdle;
        if (!waiting || steady_clock::now() > deadline) return;
        std::this_thread::sleep_for(microseconds(200));
    }
}

void ControllerRig::Tick() {
    clock.Advance(200);
    controller->PollTick();
    Settle();
}

void ControllerRig::TickWithoutPumping() {
    clock.Advance(200);
    controller->PollTick();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

bool ControllerRig::TickUntil(const std::function<bool()>& condition, int maxTicks) {
    for (int i = 0; i < maxTicks; ++i) {
        if (condition()) return true;
        Tick();
    }
    return condition();
}

void ControllerRig::Detect(int maxTicks) {
    ui.whileOpen = [this, maxTicks] {
        for (int i = 0; i < maxTicks && ui.dialogOpen; ++i) Tick();
    };
    controller->StartDetection();
    ui.whileOpen = nullptr;
}

void ControllerRig::Connect() {
    Detect();
    // Identified: the probe, serial number (and firmware) replies are all taken.
    TickUntil([this] {
        const auto& link = controller->link();
        return controller->linkOpen() && !link.learnAddress() && !controller->serialPhase() &&
               link.exchangeState() == link::kIdle;
    }, 200);
}

}  // namespace pelorane::controller::testing
