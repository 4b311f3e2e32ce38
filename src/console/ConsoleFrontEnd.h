#pragma once

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>

#include "base/PumpedQueue.h"
#include "controller/DetectionDialog.h"
#include "controller/Displays.h"
#include "controller/LinkObserver.h"
#include "controller/MessageSink.h"

namespace pelorane::console {

// The program without windows: detection lines, connection changes and one line per
// monitoring cycle go to standard output, messages to standard error. Everything runs on
// the thread that pumps the queue.
class CConsoleFrontEnd final : public controller::Displays,
                               public controller::LinkObserver,
                               public controller::DetectionDialog,
                               public controller::MessageSink {
public:
    // `stop` may be set by a signal handler: a running Exec then returns.
    CConsoleFrontEnd(base::CPumpedQueue& queue, std::FILE* out, std::FILE* err,
                     const std::atomic<bool>& stop);

    // Displays: only what a console can show.
    void SetChartStart(std::time_t) override {}
    void SetYRange(int, int) override {}
    void StartCurveRun(const controller::CurveRun&) override {}
    void AddSample(uint32_t, float) override {}
    void ClearSamples() override {}
    void SetGaugePercent(int) override {}
    void SetPowerText(const std::string&) override {}
    void SetEnergyText(const std::string&) override {}
    void SetCo2(float) override {}
    void SetPhaseReadings(const controller::PhaseReadings&) override {}
    void SetLiveReadings(const controller::LiveReadings&) override {}
    // Only a parameter run takes the line from monitoring here, and it prints its own lines.
    void ShowMonitoringPaused(const controller::MonitoringPause&) override {}
    void ShowMonitoringResumed(uint32_t) override {}
    // A line when the state or the faults change.
    void SetInverterStatus(const controller::InverterStatus& status) override;
    void SetInverterIdentity(const controller::InverterIdentity& identity) override;
    void SetStatusText(const std::string& text) override;
    // Every cycle line carries its own time: nothing printed goes stale.
    void ShowReadingsStale(const std::tm&) override {}
    void SetHistoryStatus(const std::string& text) override;
    void Repaint() override {}
    void CycleDone(const controller::CycleReport& report) override;

    // The detection list runs while a search probes; the parameter reading opens when the
    // dialog phase begins, by the opener set for it.
    void OnLinkPhase(controller::LinkPhase phase) override;
    void OnDetectLine(const std::string& text) override { AddDetectLine(text); }
    void SetParameterDialogOpener(std::function<void()> opener) {
        openParameterDialog_ = std::move(opener);
    }

    // Detection "dialog": pumps the queue until an inverter answers or the list is done.
    int Exec() override;
    void AddDetectLine(const std::string& text) override;
    void Close(int result) override;

    void ShowMessage(const std::string& title, const std::string& text) override;

private:
    static void WriteLine(std::FILE* stream, const std::string& line);

    base::CPumpedQueue& queue_;
    std::FILE* out_;
    std::FILE* err_;
    std::string status_;
    controller::InverterStatus inverterStatus_;
    bool historyFailing_ = false;
    bool dialogOpen_ = false;
    int dialogResult_ = kCancel;
    const std::atomic<bool>& stop_;
    std::function<void()> openParameterDialog_;
};

}  // namespace pelorane::console
