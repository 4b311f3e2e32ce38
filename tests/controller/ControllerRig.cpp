/*
 * Builds a test rig from a virtual clock, simulated ports and the controller, with a recording
 * fake user interface in between. The test thread does the port I/O and runs the posted queue
 * itself. Tick advances the clock by 200 ms and polls the controller. It then alternates moving
 * bytes and running posted work until neither has anything left. FakeUi acts like a front end's
 * modal detection dialog: on the Probing phase it runs Exec, whose whileOpen callback is where
 * Detect ticks the rig, and any other phase closes it.
 */
#include "ControllerRig.h"

#include "store/SeriesTime.h"

namespace pelorane::controller::testing {

sim::SimConfig HistoryInverter() {
    sim::SimConfig config;
    config.protocolType = 2;
    config.serialNumber = 123456789012ULL;
    config.ratedPower = 2000;
    return config;
}

void FakeUi::OnLinkPhase(LinkPhase phase) {
    linkPhases.push_back(phase);
    // The opener runs before the close below, so when the dialog phase follows probing directly it
    // still sees the detection dialog open.
    if (phase == LinkPhase::Dialog && parameterOpener) parameterOpener();
    if (phase != LinkPhase::Probing) {
        // A phase after probing ends an open dialog as if answered, so Exec returns
        // kClosedByAnswer once whileOpen returns.
        if (dialogOpen) Close(kClosedByAnswer);
        return;
    }
    // A Probing report while no search runs opens no dialog; with no controller attached the
    // dialog still opens.
    if (controller && !controller->detecting()) return;
    Exec();
    // Called after Exec has returned, whatever its result.
    if (controller) controller->DetectionClosed();
}

int FakeUi::Exec() {
    dialogOpen = true;
    // Cancel stays the result when whileOpen returns without a Close, or when there is no
    // whileOpen.
    dialogResult = kCancel;
    if (whileOpen) whileOpen();
    dialogOpen = false;
    return dialogResult;
}

void FakeUi::AddDetectLine(const std::string& text) {
    detectLines.push_back(text);
    // Each line is stamped with the virtual tick, or 0 without a clock, so tests can measure how
    // long each port took.
    detectLineTicks.push_back(clock ? clock->TickMs() : 0);
}

void FakeUi::Close(int result) {
    dialogResult = result;
    dialogOpen = false;
}

std::string FakeUi::WriteHistory(const store::CTestResult& store,
                                 const base::WorkbookRequest& request) {
    const auto ticks = store.sampleTicks();
    // The latest sample's time comes from the request start and that sample's tick; an empty store
    // records 0.
    const std::time_t latest =
        ticks.empty() ? 0 : store::SampleTime(request.startTime, ticks, ticks.size() - 1);
    // The write counts as done only when historyFailure is empty, and that string is what the
    // caller gets back.
    history.push_back({request, ticks.size(), latest, historyFailure.empty()});
    return historyFailure;
}

ControllerRig::ControllerRig(base::ModelFamily family, sim::SimConfig config,
                             std::vector<PortKind> portKinds, std::time_t start, uint32_t firstTick,
                             RigHistory history)
    : clock(start, firstTick) {
    // The family argument overrides whatever the config carried.
    config.family = family;
    ports = std::make_unique<sim::CSimulatedPorts>(config, clock, std::move(portKinds),
                                                   sim::Wire::ByHand);
    ui.clock = &clock;
    controller = std::make_unique<CPowerCurveController>(
        family, clock,
        [this] {
            // The catalog is rebuilt from the simulated ports on each call, and catalogHook may
            // change it before the controller sees it.
            link::PortCatalog catalog = ports->Catalog();
            if (catalogHook) catalogHook(catalog);
            return catalog;
        },
        history.folder,
        CPowerCurveController::Ui{queue, ui, ui, ui, history.writer ? *history.writer : ui});
    controller->link().DriveIoByHand();
    ui.controller = controller.get();
}

ControllerRig::~ControllerRig() {
    controller->Shutdown();
    queue.Discard();
}

bool ControllerRig::MoveBytes() {
    bool moved = false;
    for (;;) {
        // Both directions are pumped in each pass, since a sent request can make a reply that must
        // then be read; only a pass that moves nothing ends the loop.
        const bool sent = controller->link().ServiceIo();
        const bool served = ports->ServeWaiting();
        if (!sent && !served) return moved;
        moved = true;
    }
}

// Words the port posted run, and whatever the user interface sends in turn goes out.
void ControllerRig::Settle() {
    for (;;) {
        const bool moved = MoveBytes();
        // Posted work can queue new bytes and moved bytes can post new work, so the loop repeats
        // until a pass does neither.
        if (queue.RunPending() == 0 && !moved) return;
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
    // Bytes move, but posted work stays queued.
    MoveBytes();
}

bool ControllerRig::TickUntil(const std::function<bool()>& condition, int maxTicks) {
    for (int i = 0; i < maxTicks; ++i) {
        if (condition()) return true;
        Tick();
    }
    // One last check after the final tick, so a condition first met by tick maxTicks still counts.
    return condition();
}

void ControllerRig::Detect(int maxTicks) {
    ui.whileOpen = [this, maxTicks] {
        // Stops early once the dialog closes, so Exec returns with the result that closed it.
        for (int i = 0; i < maxTicks && ui.dialogOpen; ++i) Tick();
    };
    StartDetection();
    // Cleared so later Probing phases do not tick the rig inside their dialog.
    ui.whileOpen = nullptr;
}

void ControllerRig::StartDetection() {
    controller->StartDetection();
    queue.RunPending();
}

void ControllerRig::ComCommand() {
    controller->OnComCommand();
    queue.RunPending();
}

void ControllerRig::Connect() {
    Detect();
    // Identified: the probe, serial number (and firmware) replies are all taken.
    TickUntil(
        [this] {
            const auto& link = controller->link();
            // Connected and done: the link is open, no address is being learnt, no serial phase is
            // running and no exchange is in flight.
            return controller->linkOpen() && !link.learnAddress() && !controller->serialPhase() &&
                   link.exchangeState() == link::kIdle;
        },
        200);
}

}  // namespace pelorane::controller::testing
