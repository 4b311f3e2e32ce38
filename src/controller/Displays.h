#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "controller/CurveRun.h"
#include "controller/InverterIdentity.h"
#include "controller/InverterStatus.h"
#include "controller/LiveReadings.h"
#include "controller/MonitoringPause.h"
#include "controller/PhaseReadings.h"

namespace pelorane::controller {

// What one finished monitoring cycle showed, for front ends that print instead of draw.
struct CycleReport {
    std::tm time;
    float powerWatts;
    float todayKwh;
    float totalKwh;
    std::string stateText;
};

// The Power view's widgets and the status bar, as the controller drives them. Called on
// the user interface thread only.
class Displays {
public:
    virtual ~Displays() = default;

    virtual void SetChartStart(std::time_t start) = 0;
    virtual void SetYRange(int low, int high) = 0;
    // The next sample starts the curve afresh: no line joins it to the sample before.
    virtual void StartCurveRun(const CurveRun& run) = 0;
    virtual void AddSample(uint32_t tick, float watts) = 0;
    virtual void ClearSamples() = 0;
    virtual void SetGaugePercent(int percent) = 0;
    virtual void SetPowerText(const std::string& text) = 0;
    virtual void SetEnergyText(const std::string& text) = 0;
    virtual void SetCo2(float kilograms) = 0;
    // State and faults of the latest sample, at the end of every cycle.
    virtual void SetInverterStatus(const InverterStatus& status) = 0;
    // Three-phase family only: each phase of the latest sample, at the end of every cycle.
    virtual void SetPhaseReadings(const PhaseReadings& phases) = 0;
    // Single-phase family only: the values of the latest sample beside power and energy.
    virtual void SetLiveReadings(const LiveReadings& readings) = 0;
    // The parameter dialog holds the line: no samples are taken until it gives it back.
    virtual void ShowMonitoringPaused(const MonitoringPause& pause) = 0;
    virtual void ShowMonitoringResumed(uint32_t tick) = 0;
    // When the inverter or its line becomes known or changes.
    virtual void SetInverterIdentity(const InverterIdentity& identity) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    // The link was lost or closed: the gauge, power and energy still show the reading of
    // `lastReading`. The next reading shown is live again.
    virtual void ShowReadingsStale(const std::tm& lastReading) = 0;
    // Why the history file cannot be written, while that lasts; empty once it works.
    virtual void SetHistoryStatus(const std::string& text) = 0;
    virtual void Repaint() = 0;
    virtual void CycleDone(const CycleReport& report) = 0;
};

}  // namespace pelorane::controller
