#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "controller/DetectionDialog.h"
#include "controller/DetectionReport.h"
#include "controller/Displays.h"
#include "base/GuardedPoster.h"
#include "controller/HistorySchedule.h"
#include "base/HistoryWriter.h"
#include "controller/LineRecovery.h"
#include "controller/MonitoringCycle.h"
#include "controller/MessageSink.h"
#include "controller/ParameterDialog.h"
#include "controller/SilenceWatch.h"
#include "link/PortCatalog.h"
#include "base/UiQueue.h"
#include "base/Clock.h"
#include "link/InverterCom.h"
#include "store/TestResult.h"

namespace pelorane::controller {

// The control logic of the Power view: it owns the link and the measurement store, finds
// the inverter, runs the monitoring cycle from the poll thread, consumes every received
// word on the user interface thread and decides when the history file is due.
//
// Threads: the poll thread runs PollTick; the port worker posts each word through the
// UiQueue; everything else runs on the user interface thread. Fields both sides touch are
// atomics.
class CPowerCurveController {
public:
    struct Ui {
        base::UiQueue& queue;
        Displays& displays;
        DetectionDialog& detectDialog;
        MessageSink& messages;
        base::HistoryWriter& history;
    };

    CPowerCurveController(base::ModelFamily family, const base::Clock& clock, link::PortScanner scanner,
                          std::string historyFolder, Ui ui);
    ~CPowerCurveController();
    CPowerCurveController(const CPowerCurveController&) = delete;
    CPowerCurveController& operator=(const CPowerCurveController&) = delete;

    // Starts the 200 ms poll thread (once). Tests may call PollTick themselves instead.
    void StartPollThread();
    // Closes the port, then ends the poll thread; no tick runs after the port is closed.
    void Shutdown();

    // User interface thread.
    void StartDetection();
    void OnInverterReply(const std::vector<link::ReplyWord>& words);
    void OnLinkLost();
    void OnComCommand();
    void OnParCommand() { parameterDialogRequested_ = true; }
    bool ParCommandEnabled() const { return linkOpen_; }
    // A day already collected can be saved after the link has gone.
    bool SaveCommandEnabled() const {
        return (linkOpen_ || !store_.sampleTicks().empty()) && !exportRunning_;
    }
    void SetExportRunning(bool running) { exportRunning_ = running; }
    bool exportRunning() const { return exportRunning_; }
    // Writes the samples taken since the last history write, so that closing the program
    // loses none of them. Returns the failure for the caller to show: at exit a posted
    // message would never run.
    std::string FlushHistory();
    // Moves whenever monitoring gets on: a search started, a cycle ended, a time-out handled,
    // a reopen of a lost line tried. A watchdog pings on it. Any thread.
    uint64_t progress() const { return progress_; }
    // A run that only reads or writes parameters keeps no history of its own: its one cycle
    // would add a file beside the logger's. Set before detection.
    void KeepNoHistory() { historyKept_ = false; }
    // The parameter dialog seam: opened modally at the end of a cycle after "Par...".
    void SetParameterDialogOpener(std::function<void()> opener);
    // Waits for a running tick, so that a closed dialog is never ticked.
    void SetParameterDialog(ParameterDialog* dialog);

    // Poll thread. One tick: the parameter dialog's while it holds the line, with a watch on
    // the line for the main window; else discovery's or monitoring's (PollTick).
    void Tick();
    void PollTick();
    void IssuePollStep();

    link::CInverterCom& link() { return link_; }
    const store::CTestResult& store() const { return store_; }
    bool linkOpen() const { return linkOpen_; }
    bool detecting() const { return detecting_; }
    bool serialPhase() const { return serialPhase_; }
    int pollStep() const { return cycle_.step(); }
    unsigned currentPort() const { return currentPort_; }
    bool pollPaused() const { return pollPaused_; }
    bool recovering() const { return recovery_.active(); }
    // Closes and reopens of the line after it was lost.
    int reopenCount() const { return recovery_.reopenCount(); }
    size_t unsavedHistoryDays() const { return history_.unsavedDays(); }
    bool parameterDialogRequested() const { return parameterDialogRequested_; }
    std::time_t startTime() const { return startTime_; }
    // Who the series belongs to, as history and export files name it.
    SeriesIdentity Identity() const;
    const std::string& historyFileName() const { return history_.historyFileName(); }

private:
    // Discovery.
    void DiscoveryTick();
    void OpenNextPort();
    void EvaluateProbe();
    void PostDetectLine(const std::string& text);
    void NoteEcho();
    bool LeftByDialog(const link::ExchangeRecord& record) const;
    void EndDetection();
    static std::array<int, 3> ProbeOrder(int first);
    void Probe(int protocolType);
    void ProbeWith(int protocolType, uint8_t slave, int reg);

    // Monitoring.
    void MonitoringTick();
    void RepeatAfterTimeOut();
    void ResendOutstanding();
    void RequestSerialRead();

    // Recovery of a lost line: closed, then reopened by its device path at a slow pace.
    void LoseLine();
    void RecoveryTick();
    bool ReopenLine();

    // Word dispatch.
    void CollectReplyWord(const link::ReplyWord& word);
    void OnInverterWord(const link::ReplyWord& word, int reg);
    void Identify(const link::ReplyWord& word);
    void DispatchWithDialog(const link::ReplyWord& word, int reg);
    void DispatchMonitoring(const link::ReplyWord& word, int reg);
    void ShowConnected();
    void WatchDialogLine();
    void DrawRestoredSamples(size_t firstLive);
    void ShowDisconnected();
    void FeedStore(int reg, uint16_t word);
    void EndOfCycle();
    long LatestSample() const;
    void RefreshDisplays(size_t i);
    void RefreshPower(size_t i);
    void RefreshEnergy(size_t i);
    void AddToCurve(size_t i);
    void NoteReadingShown();
    void HistoryCheck();
    void StartNewSeries();
    void OnIdentified();
    void RestoreToday();
    void ShowHistoryFailure(const std::string& failure);
    std::string StateTextOf(size_t i) const;
    InverterStatus StatusOf(size_t i) const;
    float ValueAt(store::FloatSeries series, size_t i) const;
    PhaseReadings PhasesOf(size_t i) const;
    LiveReadings LiveOf(size_t i) const;
    InverterIdentity IdentityShown();
    std::string CurrentPortName() const;
    std::string DeviceOf(const std::string& portName);
    void RefreshIdentity();
    void CheckModelFamily(float watts);

    void PollThreadMain();

    const base::ModelFamily family_;
    const base::Clock& clock_;
    link::PortScanner scanner_;
    const std::string historyFolder_;
    Ui ui_;

    base::CGuardedPoster poster_{ui_.queue};  // before the link, whose threads post through it
    link::CInverterCom link_;
    store::CTestResult store_;

    // Discovery and link state, shared by the poll and user interface threads.
    std::atomic<bool> detecting_{false};
    std::atomic<bool> dialogShown_{false};
    std::atomic<int> portIndex_{0};
    std::mutex catalogLock_;
    std::shared_ptr<const link::PortCatalog> catalog_;  // under catalogLock_
    std::atomic<int> noReplyCount_{0};
    std::atomic<unsigned> currentPort_{0};
    std::atomic<bool> linkOpen_{false};
    std::atomic<bool> linkLostShown_{false};
    std::atomic<bool> serialPhase_{false};
    std::atomic<bool> firmwarePending_{false};
    CMonitoringCycle cycle_{family_};
    std::atomic<bool> pollPaused_{false};
    std::atomic<bool> parameterDialogRequested_{false};
    std::atomic<bool> exportRunning_{false};
    std::atomic<uint64_t> progress_{0};
    std::atomic<ParameterDialog*> parameterDialog_{nullptr};
    // The request the parameter dialog left outstanding when it closed (0: none).
    std::atomic<uint32_t> foreignSequence_{0};
    std::function<void()> openParameterDialog_;

    CLineRecovery recovery_;  // poll thread
    CDetectionReport detectionReport_;  // poll thread
    std::array<int, 3> probeOrder_{1, 0, 2};  // poll thread: the protocol types to try on a port
    int probeStep_ = 0;                      // poll thread
    bool echoNoted_ = false;  // poll thread
    // As long as the monitoring cycle waits before it takes the line for lost: three
    // request time-outs.
    static constexpr uint32_t kDialogSilenceMs = 3 * 2000;
    CSilenceWatch dialogSilence_{kDialogSilenceMs};  // poll thread, and under tickLock_

    // User interface thread only.
    bool firstSampleShown_ = false;
    bool historyKept_ = true;
    std::optional<std::tm> lastReadingShown_;  // local time of the values on display
    InverterIdentity identityShown_;
    int32_t wrongFamilyToldFor_ = 0;  // the model word the wrong-family message was given for
    bool wrongFamilyToldByPower_ = false;  // told from a power no build's own model has
    std::time_t startTime_ = 0;
    std::optional<std::time_t> restoredStart_;  // first sample of the day read back
    size_t restoredSamples_ = 0;
    CHistorySchedule history_;
    std::vector<link::ReplyWord> replyWords_;  // port worker thread: the reply being handed on

    std::thread pollThread_;
    std::atomic<bool> stopping_{false};
    std::mutex tickLock_;  // held for each tick, so that shutdown waits for a running one
};

}  // namespace pelorane::controller
