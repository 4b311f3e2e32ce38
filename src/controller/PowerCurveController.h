#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include "base/Clock.h"
#include "base/GuardedPoster.h"
#include "base/HistoryWriter.h"
#include "base/UiQueue.h"
#include "controller/Discovery.h"
#include "controller/DisplayFeed.h"
#include "controller/Displays.h"
#include "controller/ExchangeJudge.h"
#include "controller/HistorySchedule.h"
#include "controller/Identification.h"
#include "controller/LineRecovery.h"
#include "controller/LinkObserver.h"
#include "controller/LinkPhase.h"
#include "controller/MessageSink.h"
#include "controller/MonitoringCycle.h"
#include "controller/ParameterDialog.h"
#include "controller/PortChoice.h"
#include "controller/RegisterDecoder.h"
#include "controller/SilenceWatch.h"
#include "link/InverterCom.h"
#include "link/PortCatalog.h"
#include "store/TestResult.h"

namespace pelorane::controller {

// The control logic of the Power view: it owns the link and the measurement store, finds
// the inverter, runs the monitoring cycle from the poll thread, consumes every received
// reply on the user interface thread and decides when the history file is due. Where the
// link stands is one phase; discovery, identification, the cycle, recovery and the history
// schedule each keep their own state and report back.
//
// Threads: the poll thread runs PollTick; the port worker posts each reply through the
// UiQueue; everything else runs on the user interface thread.
class CPowerCurveController {
public:
    struct Ui {
        base::UiQueue& queue;
        Displays& displays;
        LinkObserver& observer;
        MessageSink& messages;
        base::HistoryWriter& history;
    };

    CPowerCurveController(base::ModelFamily family, const base::Clock& clock,
                          link::PortScanner scanner, std::string historyFolder, Ui ui);
    ~CPowerCurveController();
    CPowerCurveController(const CPowerCurveController&) = delete;
    CPowerCurveController& operator=(const CPowerCurveController&) = delete;

    // Starts the 200 ms poll thread (once). Tests may call PollTick themselves instead.
    void StartPollThread();
    // Closes the port, then ends the poll thread; no tick runs after the port is closed.
    void Shutdown();

    // User interface thread. Starts a search; false when there is no port to search. The
    // search is shown (its lines are reported) until it ends or DetectionClosed.
    bool StartDetection();
    // The front end no longer shows the search: the probes of the open port run out unseen.
    void DetectionClosed() { discovery_.Show(false); }
    void OnInverterReply(const link::InverterReply& reply);
    void OnLinkLost();
    void OnComCommand();
    void OnParCommand() { parameterDialogRequested_ = true; }
    bool ParCommandEnabled() const { return linkOpen(); }
    // A day already collected can be saved after the link has gone.
    bool SaveCommandEnabled() const {
        return (linkOpen() || !store_.sampleTicks().empty()) && !exportRunning_;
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
    // After "Par..." the dialog phase begins at the end of a cycle: the front end opens the
    // parameter dialog and hands it over here. Waits for a running tick, so that a closed dialog is
    // never ticked.
    void SetParameterDialog(ParameterDialog* dialog);

    // Poll thread. One tick: the parameter dialog's while it holds the line, with a watch on
    // the line for the main window; else discovery's or monitoring's (PollTick).
    void Tick();
    void PollTick();
    void IssuePollStep();

    link::CInverterCom& link() { return link_; }
    const store::CTestResult& store() const { return store_; }
    LinkPhase phase() const { return phase_.get(); }
    bool linkOpen() const { return phase_.linkOpen(); }
    bool detecting() const { return discovery_.shown(); }
    bool serialPhase() const {
        return identification_.step() == CIdentification::Step::SerialNumber;
    }
    int pollStep() const { return cycle_.step(); }
    unsigned currentPort() const { return ports_.port(); }
    bool pollPaused() const { return pollPaused_; }
    bool recovering() const { return phase_.Is(LinkPhase::Recovering); }
    // Closes and reopens of the line after it was lost.
    int reopenCount() const { return recovery_.reopenCount(); }
    size_t unsavedHistoryDays() const { return history_.unsavedDays(); }
    bool parameterDialogRequested() const { return parameterDialogRequested_; }
    std::time_t startTime() const { return feed_.startTime(); }
    // Who the series belongs to, as history and export files name it.
    SeriesIdentity Identity() const { return feed_.Identity(); }
    const std::string& historyFileName() const { return history_.historyFileName(); }

private:
    void DiscoveryTick();
    void PostDetectLine(const std::string& text);
    void ReportPhase(LinkPhase phase);

    // Monitoring.
    void MonitoringTick();
    void JudgeExchange();
    void ResendOutstanding();

    // Recovery of a lost line: closed, then reopened by its device path at a slow pace.
    void LoseLine();
    void RecoveryTick();
    bool ReopenLine();

    // Received replies.
    void TakeAnswer(const link::InverterReply& reply);
    void TakeWithDialog(const link::InverterReply& reply);
    void TakeMonitoring(const link::InverterReply& reply);
    void RefreshAfterDialogRead(const link::InverterReply& reply);
    void FeedStore(const link::InverterReply& reply);
    void Identified();
    void EndOfCycle();
    long LatestSample() const;
    void WatchDialogLine();
    bool LeftByDialog(const link::ExchangeRecord& record) const;

    // History.
    void HistoryCheck();
    void StartNewSeries();
    void RestoreToday();
    void ShowHistoryFailure(const std::string& failure);
    void ShowMessage(const std::string& text);

    void PollThreadMain();

    const base::ModelFamily family_;
    const base::Clock& clock_;
    const std::string historyFolder_;
    Ui ui_;

    base::CGuardedPoster poster_{ui_.queue};  // before the link, whose threads post through it
    CPortChoice ports_;
    link::CInverterCom link_;
    store::CTestResult store_;
    CLinkPhase phase_{[this](LinkPhase phase) { ReportPhase(phase); }};
    CDiscovery discovery_;
    CIdentification identification_{link_};
    CMonitoringCycle cycle_{family_};
    CRegisterDecoder decoder_{family_};
    CLineRecovery recovery_;    // poll thread
    CDisplayFeed feed_;         // user interface thread
    CHistorySchedule history_;  // user interface thread

    std::atomic<uint64_t> progress_{0};
    std::atomic<bool> pollPaused_{false};  // the history is being written
    std::atomic<ParameterDialog*> parameterDialog_{nullptr};
    // The request the parameter dialog left outstanding when it closed (0: none).
    std::atomic<uint32_t> foreignSequence_{0};
    // As long as the monitoring cycle waits before it takes the line for lost.
    static constexpr uint32_t kDialogSilenceMs =
        CExchangeJudge::kTimeOutsBeforeLost * CExchangeJudge::kRequestTimeoutMs;
    CSilenceWatch dialogSilence_{kDialogSilenceMs};  // poll thread, and under tickLock_
    CExchangeJudge judge_;                           // poll thread

    // User interface thread only.
    bool parameterDialogRequested_ = false;
    bool exportRunning_ = false;
    bool historyKept_ = true;
    LinkPhase phaseBeforeDialog_ = LinkPhase::Monitoring;

    std::thread pollThread_;
    std::atomic<bool> stopping_{false};
    std::mutex tickLock_;  // held for each tick, so that shutdown waits for a running one
};

}  // namespace pelorane::controller
