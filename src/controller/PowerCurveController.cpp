#include "controller/PowerCurveController.h"

#include "base/SignalMask.h"
#include "controller/LinkLossText.h"
#include "link/RegisterMap.h"
#include "recording/TodaysHistory.h"

namespace pelorane::controller {
namespace {

constexpr uint32_t kPollPeriodMs = 200;

using base::ModelFamily;

}  // namespace

CPowerCurveController::CPowerCurveController(ModelFamily family, const base::Clock& clock,
                                             link::PortScanner scanner, std::string historyFolder,
                                             Ui ui)
    : family_(family),
      clock_(clock),
      historyFolder_(std::move(historyFolder)),
      ui_(ui),
      ports_(std::move(scanner)),
      link_(
          family, clock, [this](unsigned portNumber) { return ports_.Open(portNumber); },
          [this](const std::string& title, const std::string& error) {
              const std::string text = link_.lineFailed()
                                           ? LinkLossText(error, ports_.DeviceOf(ports_.portName()))
                                           : error;
              poster_.Post([this, title, text] { ui_.messages.ShowMessage(title, text); });
          },
          // Handed on whole, so that a reply is taken or dropped whole: taken word by word, a
          // request sent again in between would leave the store with half a reply.
          [this](const link::InverterReply& reply) {
              poster_.Post([this, reply] { OnInverterReply(reply); });
          }),
      store_(family, clock),
      discovery_(link_, clock, ports_, [this](const std::string& text) { PostDetectLine(text); }),
      feed_({family, clock, store_, link_, ports_}, ui_.displays,
            [this](const std::string& text) { ShowMessage(text); }),
      history_(ui_.history, historyFolder_,
               [this](const std::string& failure) { ShowHistoryFailure(failure); }) {}

CPowerCurveController::~CPowerCurveController() {
    Shutdown();
}

void CPowerCurveController::StartPollThread() {
    if (pollThread_.joinable() || stopping_) return;
    pollThread_ = std::thread(&CPowerCurveController::PollThreadMain, this);
}

void CPowerCurveController::Shutdown() {
    stopping_ = true;
    {
        std::lock_guard lock(tickLock_);
        link_.ClosePort();
    }
    if (pollThread_.joinable()) pollThread_.join();
}

void CPowerCurveController::PollThreadMain() {
    base::BlockTerminationSignals();
    while (!stopping_) {
        clock_.SleepMs(kPollPeriodMs);
        if (pollPaused_) continue;
        std::lock_guard lock(tickLock_);
        if (stopping_) break;
        Tick();
    }
}

void CPowerCurveController::Tick() {
    if (ParameterDialog* dialog = parameterDialog_) {
        dialog->DialogTick();
        WatchDialogLine();
    } else {
        PollTick();
    }
}

void CPowerCurveController::PollTick() {
    discovery_.NoteEcho();
    if (phase_.Is(LinkPhase::Probing) && discovery_.shown()) {
        DiscoveryTick();
    } else {
        MonitoringTick();
    }
}

// ---------------------------------------------------------------- discovery

bool CPowerCurveController::StartDetection() {
    ++progress_;
    identification_.Cancel();
    recovery_.Cancel();
    if (!discovery_.Start()) return false;
    phase_.Enter(LinkPhase::Probing);
    return true;
}

void CPowerCurveController::DiscoveryTick() {
    const CDiscovery::Step step = discovery_.Tick();
    if (step.kind == CDiscovery::Step::Kind::PortOpened) {
        recovery_.Found(*step.catalog, step.catalog->entries[step.entry]);
    }
}

void CPowerCurveController::PostDetectLine(const std::string& text) {
    poster_.Post([this, text] { ui_.observer.OnDetectLine(text); });
}

void CPowerCurveController::ReportPhase(LinkPhase phase) {
    poster_.Post([this, phase] { ui_.observer.OnLinkPhase(phase); });
}

// ---------------------------------------------------------------- monitoring

void CPowerCurveController::MonitoringTick() {
    switch (phase_.get()) {
        case LinkPhase::Probing:
            discovery_.JudgeProbe();
            return;
        case LinkPhase::Recovering:
            RecoveryTick();
            return;
        case LinkPhase::Closed:
        case LinkPhase::Dialog:
            return;
        case LinkPhase::Identifying:
        case LinkPhase::Monitoring:
            break;
    }
    if (link_.lineFailed()) {
        LoseLine();
        return;
    }
    JudgeExchange();
}

void CPowerCurveController::JudgeExchange() {
    const link::ExchangeRecord record = link_.record();
    const CExchangeJudge::Exchange exchange{record, link_.exchangeState() == link::kIdle,
                                            static_cast<uint32_t>(link_.replyTimeout()),
                                            LeftByDialog(record)};
    switch (judge_.Judge(exchange, clock_.TickMs())) {
        case CExchangeJudge::Verdict::NextStep:
            IssuePollStep();
            return;
        case CExchangeJudge::Verdict::Resend:
            ++progress_;
            link_.ResetReceiver();
            ResendOutstanding();
            return;
        case CExchangeJudge::Verdict::LineLost:
            ++progress_;
            LoseLine();
            return;
        case CExchangeJudge::Verdict::Wait:
            return;
    }
}

// Sends again what is outstanding: the identification reads have their own repeat, the
// monitoring cycle repeats its step.
void CPowerCurveController::ResendOutstanding() {
    if (identification_.step() != CIdentification::Step::None) {
        identification_.AskAgain();
    } else {
        IssuePollStep();
    }
}

void CPowerCurveController::IssuePollStep() {
    if (!linkOpen()) return;
    const auto request = cycle_.RequestOf(cycle_.TakeStep(), link_.protocolType());
    if (request.kind == CMonitoringCycle::Kind::SerialNumber) link_.RequestSerialNumber();
    if (request.kind == CMonitoringCycle::Kind::Read) {
        link_.RequestRead(request.read.reg, request.read.count);
    }
}

// ---------------------------------------------------------------- line recovery

void CPowerCurveController::LoseLine() {
    phase_.Move(phase_.get(), LinkPhase::Recovering);
    poster_.Post([this] { OnLinkLost(); });
    link_.ClosePort();
    recovery_.Begin(clock_.TickMs());
}

void CPowerCurveController::RecoveryTick() {
    if (!recovery_.AttemptDue(clock_.TickMs())) return;
    ++progress_;
    if (!ReopenLine()) return;
    const bool identified = identification_.step() == CIdentification::Step::None;
    // "Com..." may have closed the link meanwhile: that stays.
    if (!phase_.Move(LinkPhase::Recovering,
                     identified ? LinkPhase::Monitoring : LinkPhase::Identifying)) {
        return;
    }
    judge_.Reset();
    link_.ResetReceiver();
    ResendOutstanding();
}

bool CPowerCurveController::ReopenLine() {
    const std::shared_ptr<const link::PortCatalog> fresh = ports_.Rescan();
    const link::PortEntry* entry = recovery_.Candidate(*fresh);
    if (!entry) return false;
    ports_.Use(*entry);
    if (!link_.OpenPort(ports_.port())) return false;
    link_.StartIoThread();
    recovery_.Reopened(*entry);
    return true;
}

// ---------------------------------------------------------------- commands

void CPowerCurveController::OnComCommand() {
    if (linkOpen()) {
        phase_.Enter(LinkPhase::Closed);
        {
            std::lock_guard lock(tickLock_);
            link_.ClosePort();
        }
        feed_.ShowDisconnected();
        clock_.SleepMs(500);
    } else {
        StartDetection();
    }
}

void CPowerCurveController::SetParameterDialog(ParameterDialog* dialog) {
    bool held = false;
    {
        std::lock_guard lock(tickLock_);
        held = parameterDialog_ != nullptr;
        // The dialog's last request outlives it: its reply belongs to nobody now.
        if (!dialog && held) foreignSequence_ = link_.record().sequence;
        parameterDialog_ = dialog;
        dialogSilence_.Reset();
        if (dialog && !held && !phase_.Is(LinkPhase::Dialog)) {
            phaseBeforeDialog_ = phase_.get();
            phase_.Enter(LinkPhase::Dialog);
        } else if (!dialog && held) {
            phase_.Move(LinkPhase::Dialog, phaseBeforeDialog_);
        }
    }
    if (dialog && !held) {
        ui_.displays.ShowMonitoringPaused(
            {"parameter dialog", clock_.LocalTime(), clock_.TickMs()});
    } else if (!dialog && held) {
        ui_.displays.ShowMonitoringResumed(clock_.TickMs());
    }
}

// The dialog repeats its own requests and never gives the line up for lost; the main
// window must still say at once that the inverter no longer answers.
void CPowerCurveController::WatchDialogLine() {
    const bool failed = linkOpen() && link_.lineFailed();
    if (dialogSilence_.Look(link_.record(), clock_.TickMs()) || failed) {
        poster_.Post([this] { feed_.ShowDisconnected(); });
    }
}

bool CPowerCurveController::LeftByDialog(const link::ExchangeRecord& record) const {
    return record.sequence != 0 && record.sequence == foreignSequence_;
}

void CPowerCurveController::OnLinkLost() {
    feed_.ShowDisconnected();
}

// ---------------------------------------------------------------- received replies

void CPowerCurveController::OnInverterReply(const link::InverterReply& reply) {
    // Only the reply to the request outstanding now counts; anything older is stale.
    const link::ExchangeRecord record = link_.record();
    if (reply.words.empty() || reply.sequence != record.sequence) return;
    if (LeftByDialog(record)) return;
    if (link_.learnAddress()) {
        TakeAnswer(reply);
    } else if (parameterDialog_) {
        TakeWithDialog(reply);
    } else {
        TakeMonitoring(reply);
    }
}

// A reply while the link learns the address: the probe's, or type 0's firmware version.
void CPowerCurveController::TakeAnswer(const link::InverterReply& reply) {
    // Said in the list before the phase change closes it.
    if (discovery_.shown()) {
        ui_.observer.OnDetectLine(CDetectionReport::Found(ports_.portName(), link_.protocolType(),
                                                          link_.deviceAddress()[0]));
    }
    discovery_.Answered();
    phase_.Move(LinkPhase::Probing, LinkPhase::Identifying);
    feed_.SayConnected();
    if (identification_.step() == CIdentification::Step::None) {
        identification_.ProbeAnswered();
        return;
    }
    identification_.ReplyTaken(reply);
    Identified();
    link_.SetExchangeState(link::kIdle);
}

void CPowerCurveController::TakeWithDialog(const link::InverterReply& reply) {
    feed_.ShowConnected();
    // The echo words of write and command replies are no measurements.
    if (link_.record().state == link::kReadPending) FeedStore(reply);
    ParameterDialog* dialog = parameterDialog_;
    dialog->RouteReply(reply);
    if (link_.exchangeState() == link::kIdle) RefreshAfterDialogRead(reply);
}

// A page that read a measurement block refreshes what the block holds on the main window.
void CPowerCurveController::RefreshAfterDialogRead(const link::InverterReply& reply) {
    using Refresh = CRegisterDecoder::Refresh;
    const long latest = LatestSample();
    const long pacLast = static_cast<long>(store_.SeriesLength(store::FloatSeries::Pac)) - 1;
    switch (decoder_.RefreshOf(reply, link_.protocolType())) {
        case Refresh::Sample:
            if (latest < 0) return;
            feed_.ShowCycle(static_cast<size_t>(latest));
            HistoryCheck();
            return;
        case Refresh::Power:
            if (pacLast < 0) return;
            feed_.ShowPower(static_cast<size_t>(pacLast));
            if (family_ == ModelFamily::ThreePhase) feed_.ShowEnergy(CDisplayFeed::kLatest);
            return;
        case Refresh::Energy:
            feed_.ShowEnergy(CDisplayFeed::kLatest);
            return;
        case Refresh::History:
            HistoryCheck();
            return;
        case Refresh::Nothing:
            return;
    }
}

void CPowerCurveController::TakeMonitoring(const link::InverterReply& reply) {
    feed_.ShowConnected();
    // Words of write and command replies are only counted.
    if (link_.exchangeState() == link::kReadPending) FeedStore(reply);
    bool cycleComplete = false;
    if (identification_.ReplyTaken(reply)) {
        Identified();
    } else {
        cycleComplete = cycle_.Advance(link_.protocolType());
    }
    // The poll thread sends the next step as soon as it sees Idle: the step comes first.
    link_.SetExchangeState(link::kIdle);
    if (cycleComplete) EndOfCycle();
}

void CPowerCurveController::FeedStore(const link::InverterReply& reply) {
    decoder_.Store(reply, link_.protocolType(), link_.firmwareText(), store_);
}

// The serial number is known; no live sample has been taken yet.
void CPowerCurveController::Identified() {
    RestoreToday();
    ports_.TellAnswered(link_.protocolType());
    // The register scheme of a three-phase inverter starts as after the serial number read
    // of the other types; the index scheme starts at its first step anyway.
    cycle_.StartAfterSerialNumber(link_.protocolType());
    phase_.Move(LinkPhase::Identifying, LinkPhase::Monitoring);
}

void CPowerCurveController::EndOfCycle() {
    if (parameterDialogRequested_) {
        // The front end opens the dialog on the change; no step goes out meanwhile.
        parameterDialogRequested_ = false;
        phaseBeforeDialog_ = LinkPhase::Monitoring;
        phase_.Move(LinkPhase::Monitoring, LinkPhase::Dialog);
        return;
    }
    const long latest = LatestSample();
    if (latest >= 0 && feed_.ShowCycle(static_cast<size_t>(latest))) ++progress_;
    HistoryCheck();
}

long CPowerCurveController::LatestSample() const {
    const auto series =
        link_.protocolType() == 2 ? store::FloatSeries::Etotal : store::FloatSeries::Pac;
    return static_cast<long>(store_.SeriesLength(series)) - 1;
}

// ---------------------------------------------------------------- history

void CPowerCurveController::HistoryCheck() {
    const long latest = LatestSample();
    if (latest < 0 || !feed_.seriesShown() || !historyKept_) return;
    pollPaused_ = true;
    const auto outcome = history_.Check(store_, static_cast<size_t>(latest), feed_.startTime(),
                                        Identity(), exportRunning_, clock_.TickMs());
    if (outcome == CHistorySchedule::Outcome::DayClosed) StartNewSeries();
    pollPaused_ = false;
}

void CPowerCurveController::StartNewSeries() {
    store_.ClearAll();
    feed_.StartNewSeries();
}

// Once the serial number is known and before the first live sample: the day's earlier
// history of this inverter comes back, so the curve and the next history file hold the
// whole day. A reconnection finds the store filled and keeps it.
void CPowerCurveController::RestoreToday() {
    const recording::RestoreOutcome outcome = recording::CTodaysHistory::Restore(
        store_, historyFolder_, link::SerialText(link_.serialNumber()), clock_);
    if (!outcome.skipped.empty()) ShowMessage(outcome.skipped);
    if (!outcome.firstSample) return;
    feed_.Restored(*outcome.firstSample, store_.sampleTicks().size());
    if (!outcome.continuedFile.empty()) {
        history_.ContinueFile(outcome.continuedFile, outcome.continuedRows);
    }
}

// Posted, not shown here: a modal box would run a nested event loop inside the reply task
// that is writing the history, and the next replies would run the write again.
void CPowerCurveController::ShowHistoryFailure(const std::string& failure) {
    poster_.Post([this, failure] {
        ui_.displays.SetHistoryStatus(failure);
        if (!failure.empty()) ui_.messages.ShowMessage("Pelorane", failure);
    });
}

void CPowerCurveController::ShowMessage(const std::string& text) {
    poster_.Post([this, text] { ui_.messages.ShowMessage("Pelorane", text); });
}

std::string CPowerCurveController::FlushHistory() {
    if (!feed_.seriesShown() || !historyKept_) return {};
    return history_.Flush(store_, feed_.startTime(), Identity());
}

}  // namespace pelorane::controller
