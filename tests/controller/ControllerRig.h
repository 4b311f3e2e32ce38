#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/PumpedQueue.h"
#include "base/VirtualClock.h"
#include "controller/DetectionDialog.h"
#include "controller/PowerCurveController.h"
#include "sim/SimulatedPorts.h"

namespace pelorane::controller::testing {

// Records what the controller shows. As a front end does, it shows the detection dialog
// (which runs a callback while "modal") when a search starts probing, closes it when the
// phase moves on, and opens the parameter dialog when the dialog phase begins.
class FakeUi final : public Displays,
                     public LinkObserver,
                     public DetectionDialog,
                     public MessageSink,
                     public base::HistoryWriter {
public:
    struct HistoryCall {
        base::WorkbookRequest request;
        size_t samples;
        std::time_t sampleTime;  // of the latest sample written
        bool written;
    };

    void SetChartStart(std::time_t start) override { chartStart = start; }
    void SetYRange(int low, int high) override { yRange = {low, high}; }
    void StartCurveRun(const CurveRun& run) override { runs.push_back({samples.size(), run}); }
    void AddSample(uint32_t tick, float watts) override { samples.push_back({tick, watts}); }
    void ClearSamples() override { ++clearSamples; }
    void SetGaugePercent(int percent) override { gauge = percent; }
    void SetPowerText(const std::string& text) override { powerText = text; }
    void SetEnergyText(const std::string& text) override { energyText = text; }
    void SetCo2(float kg) override { co2 = kg; }
    void SetInverterStatus(const InverterStatus& status) override { statuses.push_back(status); }
    void SetInverterIdentity(const InverterIdentity& identity) override {
        identities.push_back(identity);
    }
    void SetPhaseReadings(const PhaseReadings& readings) override { phases.push_back(readings); }
    void SetLiveReadings(const LiveReadings& readings) override { live.push_back(readings); }
    void ShowMonitoringPaused(const MonitoringPause& pause) override { pauses.push_back(pause); }
    void ShowMonitoringResumed(uint32_t tick) override { resumedAt.push_back(tick); }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void ShowReadingsStale(const std::tm& lastReading) override {
        staleSince.push_back(lastReading);
    }
    void SetHistoryStatus(const std::string& text) override { historyStatus = text; }
    void Repaint() override {}
    void CycleDone(const CycleReport& report) override {
        cycles.push_back(report);
        if (onCycle) onCycle();
    }

    void OnLinkPhase(LinkPhase phase) override;
    void OnDetectLine(const std::string& text) override { AddDetectLine(text); }

    int Exec() override;
    void AddDetectLine(const std::string& text) override;
    void Close(int result) override;

    void ShowMessage(const std::string& title, const std::string& text) override {
        messages.push_back(title + ": " + text);
    }
    std::string WriteHistory(const store::CTestResult& store,
                             const base::WorkbookRequest& request) override;
    bool HistoryExists(const std::string& outputPath) const override {
        for (const auto& call : history) {
            if (call.request.outputPath == outputPath && call.written) return true;
        }
        return existingFiles.count(outputPath) != 0;
    }

    // Runs while the detection dialog is open (the rig ticks the controller).
    std::function<void()> whileOpen;
    // Runs at the end of every monitoring cycle, when the store holds whole samples.
    std::function<void()> onCycle;
    // Opens the parameter dialog when the dialog phase begins.
    std::function<void()> parameterOpener;
    CPowerCurveController* controller = nullptr;
    std::vector<LinkPhase> linkPhases;
    const base::CVirtualClock* clock = nullptr;

    bool dialogOpen = false;
    int dialogResult = -1;
    std::vector<std::string> detectLines;
    std::vector<uint32_t> detectLineTicks;
    std::vector<std::string> statusTexts;
    std::vector<std::tm> staleSince;
    std::vector<InverterStatus> statuses;
    std::vector<InverterIdentity> identities;
    std::vector<PhaseReadings> phases;
    std::vector<LiveReadings> live;
    std::vector<MonitoringPause> pauses;
    std::vector<uint32_t> resumedAt;
    // Each run with the number of samples drawn before it started.
    std::vector<std::pair<size_t, CurveRun>> runs;
    std::vector<std::pair<uint32_t, float>> samples;
    std::vector<CycleReport> cycles;
    std::vector<std::string> messages;
    std::vector<HistoryCall> history;
    std::string historyFailure;
    std::string historyStatus;
    std::set<std::string> existingFiles;
    std::pair<int, int> yRange{-1, -1};
    std::time_t chartStart = 0;
    int clearSamples = 0;
    int gauge = -1;
    std::string powerText;
    std::string energyText;
    float co2 = -1;
};

using sim::PortKind;

// A type 2 inverter of 2 kW with serial number 123456789012, as history file names show it.
sim::SimConfig HistoryInverter();

// Where the rig's history goes: by default the fake records each write and no file is read
// back; a real writer and folder make restarts testable.
struct RigHistory {
    std::string folder = "hisdata";
    base::HistoryWriter* writer = nullptr;
};

// The controller driven tick by tick on the test thread, which is also its user interface
// thread and its port worker, against a simulated inverter on an in-memory line that the
// same thread serves. Time is virtual: a tick advances it by 200 ms, then moves every byte
// that is due and runs what was posted, until the line is still. No thread and no sleep:
// a test runs at the speed of the machine and gives the same result under any load.
class ControllerRig {
public:
    // firstTick: where the 32-bit millisecond tick starts, to put its wrap anywhere.
    ControllerRig(base::ModelFamily family, sim::SimConfig config, std::vector<PortKind> ports,
                  std::time_t start, uint32_t firstTick = 1000, RigHistory history = {});
    ~ControllerRig();

    void Tick();
    // A tick after which the user interface thread is busy: replies wait in the queue.
    void TickWithoutPumping();
    // Ticks until the condition holds; false when maxTicks passed first.
    bool TickUntil(const std::function<bool()>& condition, int maxTicks);
    // Starts discovery; the dialog stays open (ticking) until it closes or maxTicks pass.
    void Detect(int maxTicks = 400);
    // Starts a search and runs what the front end does about it: the detection dialog, with
    // `ui.whileOpen`, until it closes.
    void StartDetection();
    // "Com...": closes the link, or starts a search as StartDetection does.
    void ComCommand();
    // Discovery and identification, up to the first request of the monitoring cycle.
    void Connect();
    uint32_t Now() const { return clock.TickMs(); }
    // Changes the port list of each search, as the program's remembered port does.
    std::function<void(link::PortCatalog&)> catalogHook;

    base::CVirtualClock clock;
    base::CPumpedQueue queue;
    FakeUi ui;
    std::unique_ptr<sim::CSimulatedPorts> ports;
    std::unique_ptr<CPowerCurveController> controller;

private:
    // Moves the bytes that are due both ways until the line is still; true when any moved.
    bool MoveBytes();
    void Settle();
};

}  // namespace pelorane::controller::testing
