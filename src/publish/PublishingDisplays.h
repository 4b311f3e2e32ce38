#pragma once

#include <optional>

#include "base/ModelFamily.h"
#include "base/UiQueue.h"
#include "controller/Displays.h"
#include "publish/StatePublisher.h"
#include "store/TestResult.h"

namespace pelorane::publish {

// Shows everything on the front end's displays and also hands each finished cycle to a
// publisher. The controller reports a cycle's state, faults and phases just after
// CycleDone, so the cycle is completed by a task posted behind them. User interface
// thread only.
class CPublishingDisplays final : public controller::Displays {
public:
    CPublishingDisplays(controller::Displays& shown, base::UiQueue& queue,
                        StatePublisher& publisher, base::ModelFamily family);

    // The store the controller fills, once the program exists; cycles before it are only
    // shown.
    void SetStore(const store::CTestResult& store) { store_ = &store; }

    void SetChartStart(std::time_t start) override { shown_.SetChartStart(start); }
    void SetYRange(int low, int high) override { shown_.SetYRange(low, high); }
    void StartCurveRun(const controller::CurveRun& run) override { shown_.StartCurveRun(run); }
    void AddSample(uint32_t tick, float watts) override { shown_.AddSample(tick, watts); }
    void ClearSamples() override { shown_.ClearSamples(); }
    void SetGaugePercent(int percent) override { shown_.SetGaugePercent(percent); }
    void SetPowerText(const std::string& text) override { shown_.SetPowerText(text); }
    void SetEnergyText(const std::string& text) override { shown_.SetEnergyText(text); }
    void SetCo2(float kilograms) override { shown_.SetCo2(kilograms); }
    void SetInverterStatus(const controller::InverterStatus& status) override;
    void SetPhaseReadings(const controller::PhaseReadings& phases) override;
    void SetLiveReadings(const controller::LiveReadings& readings) override {
        shown_.SetLiveReadings(readings);
    }
    void ShowMonitoringPaused(const controller::MonitoringPause& pause) override;
    void ShowMonitoringResumed(uint32_t tick) override;
    void SetInverterIdentity(const controller::InverterIdentity& identity) override;
    void SetStatusText(const std::string& text) override { shown_.SetStatusText(text); }
    void ShowReadingsStale(const std::tm& lastReading) override {
        shown_.ShowReadingsStale(lastReading);
    }
    void SetHistoryStatus(const std::string& text) override { shown_.SetHistoryStatus(text); }
    void Repaint() override { shown_.Repaint(); }
    void CycleDone(const controller::CycleReport& report) override;

private:
    void PublishPending();

    controller::Displays& shown_;
    base::UiQueue& queue_;
    StatePublisher& publisher_;
    const base::ModelFamily family_;
    const store::CTestResult* store_ = nullptr;
    controller::InverterStatus status_;
    controller::PhaseReadings phases_{};
    std::optional<CycleState> pending_;
    std::optional<CycleState> published_;
    bool paused_ = false;
};

// "Single-phase inverter, 5000 W"; without the power while the model word is unknown.
std::string ModelText(base::ModelFamily family, int ratedPowerWatts);

}  // namespace pelorane::publish
