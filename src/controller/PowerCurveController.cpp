#include "controller/PowerCurveController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "controller/DisplayNumbers.h"
#include "controller/LinkLossText.h"
#include "controller/ModelFamilyCheck.h"
#include "recording/TodaysHistory.h"
#include "link/RegisterMap.h"
#include "base/SignalMask.h"
#include "link/StatusTexts.h"

namespace pelorane::controller {
namespace {

constexpr uint32_t kPollPeriodMs = 200;
constexpr uint32_t kProbeTimeoutMs = 2000;
constexpr uint32_t kRequestTimeoutMs = 2000;
constexpr int kTimeOutsBeforeLost = 3;
constexpr uint8_t kProbeSlaveType1 = 255;
constexpr uint8_t kProbeSlaveType2 = 0;

using base::ModelFamily;

// "COM12" gives 12: the number after the first three characters.
unsigned PortNumberOf(const std::string& name) {
    return name.size() > 3 ? static_cast<unsigned>(std::strtoul(name.c_str() + 3, nullptr, 10))
                           : 0;
}

}  // namespace

CPowerCurveController::CPowerCurveController(ModelFamily family, const base::Clock& clock,
                                             link::PortScanner scanner, std::string historyFolder,
                                             Ui ui)
    : family_(family),
      clock_(clock),
      scanner_(std::move(scanner)),
      historyFolder_(std::move(historyFolder)),
      ui_(ui),
      link_(
          family, clock,
          [this](unsigned portNumber) -> std::unique_ptr<link::CPortBackend> {
              std::lock_guard lock(catalogLock_);
              return catalog_ && catalog_->open ? catalog_->open(portNumber) : nullptr;
          },
          [this](const std::string& title, const std::string& error) {
              const std::string text =
                  link_.lineFailed()
                      ? LinkLossText(error, DeviceOf(CurrentPortName()))
                      : error;
              poster_.Post([this, title, text] { ui_.messages.ShowMessage(title, text); });
          },
          [this](const link::ReplyWord& word) { CollectReplyWord(word); }),
      store_(family, clock),
      history_(ui_.history, historyFolder_,
               [this](const std::string& failure) { ShowHistoryFailure(failure); }) {}

CPowerCurveController::~CPowerCurveController() { Shutdown(); }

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

// ---------------------------------------------------------------- discovery

void CPowerCurveController::StartDetection() {
    ++progress_;
    auto catalog = std::make_shared<const link::PortCatalog>(scanner_ ? scanner_() : link::PortCatalog{});
    {
        std::lock_guard lock(catalogLock_);
        catalog_ = catalog;
    }
    portIndex_ = 0;
    firmwarePending_ = false;
    recovery_.Cancel();
    // An exhausted earlier search leaves the probe flag set with nothing outstanding;
    // without clearing it no port would be opened again.
    link_.SetLearnAddress(false);
    detecting_ = true;
    if (catalog->entries.empty()) return;
    dialogShown_ = true;
    ui_.detectDialog.Exec();
    dialogShown_ = false;
    detecting_ = false;
}

void CPowerCurveController::PollTick() {
    NoteEcho();
    if (detecting_ && dialogShown_) {
        DiscoveryTick();
    } else {
        MonitoringTick();
    }
}

void CPowerCurveController::DiscoveryTick() {
    if (!link_.learnAddress()) {
        OpenNextPort();
    } else {
        EvaluateProbe();
    }
}

void CPowerCurveController::OpenNextPort() {
    std::shared_ptr<const link::PortCatalog> catalog;
    {
        std::lock_guard lock(catalogLock_);
        catalog = catalog_;
    }
    const int index = portIndex_;
    if (!catalog || index >= static_cast<int>(catalog->entries.size())) return;
    if (index == 0) detectionReport_.Clear();
    if (linkOpen_) {
        link_.ClosePort();
        clock_.SleepMs(500);
    }
    const link::PortEntry& entry = catalog->entries[index];
    currentPort_ = PortNumberOf(entry.name);
    char line[64];
    std::snprintf(line, sizeof line, "Detecting COM%u", currentPort_.load());
    PostDetectLine(std::string(line) + " (" + entry.device + ")");

    if (!link_.OpenPort(currentPort_)) {
        PostDetectLine(detectionReport_.OpenFailed(entry.name, link_.openStatus().errorCode()));
        portIndex_ = index + 1;
        if (portIndex_ >= static_cast<int>(catalog->entries.size())) {
            EndDetection();
            link_.SetLearnAddress(true);
        }
        return;
    }
    link_.StartIoThread();
    recovery_.Found(*catalog, entry);
    link_.SetLearnAddress(true);
    probeOrder_ = ProbeOrder(index == 0 ? catalog->firstProtocol : -1);
    probeStep_ = 0;
    Probe(probeOrder_[0]);
    portIndex_ = index + 1;
}

// Probes go type 1, 0, then 2; a type that answered on the port before goes first.
std::array<int, 3> CPowerCurveController::ProbeOrder(int first) {
    std::array<int, 3> order{1, 0, 2};
    const auto at = std::find(order.begin(), order.end(), first);
    if (at != order.end()) std::rotate(order.begin(), at, at + 1);
    return order;
}

void CPowerCurveController::Probe(int protocolType) {
    switch (protocolType) {
        case 0:
            // Type 0 has no probe: the serial number request is the question.
            serialPhase_ = true;
            link_.ResetReceiver();
            link_.SetProtocolType(0);
            link_.RequestSerialNumber();
            break;
        case 1:
            ProbeWith(1, kProbeSlaveType1, 142);
            break;
        default:
            ProbeWith(2, kProbeSlaveType2, 40012);
    }
}

void CPowerCurveController::ProbeWith(int protocolType, uint8_t slave, int reg) {
    link_.ResetReceiver();
    link_.SetProtocolType(protocolType);
    link_.SetSlaveAddress(slave);
    link_.RequestRead(reg, 1);
}

void CPowerCurveController::EvaluateProbe() {
    // A reply that arrived but waits in the queue for the user interface thread counts as
    // an answer: switching the protocol type under it would mix up two exchanges.
    const link::ExchangeRecord record = link_.record();
    if (link_.exchangeState() == link::kIdle || record.answered ||
        record.SinceSent(clock_.TickMs()) < kProbeTimeoutMs) {
        return;
    }
    if (++probeStep_ < static_cast<int>(probeOrder_.size())) {
        Probe(probeOrder_[probeStep_]);
        return;
    }
    // After "Abort" the last probes run out unseen.
    if (detecting_ && dialogShown_) {
        PostDetectLine(detectionReport_.NoAnswer(CurrentPortName()));
    }
    std::lock_guard lock(catalogLock_);
    const int ports = catalog_ ? static_cast<int>(catalog_->entries.size()) : 0;
    if (portIndex_ < ports) {
        link_.SetLearnAddress(false);
    } else if (detecting_ && dialogShown_) {
        EndDetection();
    }
}

void CPowerCurveController::EndDetection() {
    PostDetectLine(detectionReport_.Advice());
    PostDetectLine("Detecting End");
    detecting_ = false;
}

void CPowerCurveController::PostDetectLine(const std::string& text) {
    poster_.Post([this, text] { ui_.detectDialog.AddDetectLine(text); });
}

// An adapter with local echo works as it is; the user learns once why every frame comes back.
void CPowerCurveController::NoteEcho() {
    if (echoNoted_ || !link_.echoSeen()) return;
    echoNoted_ = true;
    PostDetectLine("The line echoes what is sent; the echo is skipped");
}

// ---------------------------------------------------------------- monitoring

void CPowerCurveController::MonitoringTick() {
    if (link_.learnAddress() && !firmwarePending_) {
        EvaluateProbe();
        return;
    }
    if (parameterDialog_) return;
    if (recovery_.active()) {
        RecoveryTick();
        return;
    }
    if (linkOpen_ && link_.lineFailed()) {
        LoseLine();
        return;
    }
    const link::ExchangeRecord record = link_.record();
    const uint32_t now = clock_.TickMs();
    const bool overdue = record.SinceSent(now) > kRequestTimeoutMs;
    if (LeftByDialog(record)) {
        // Left by the closed parameter dialog: the cycle goes on once its reply can no longer
        // come, without counting a miss of the line.
        if (overdue) IssuePollStep();
        return;
    }
    if (record.answered) {
        noReplyCount_ = 0;
        // A request that was sent more than once may still draw a second answer: the
        // next request waits until that one would have come, or it could take it for its own.
        const uint32_t quietMs = record.repeats > 0 ? kRequestTimeoutMs
                                                    : static_cast<uint32_t>(link_.replyTimeout());
        const bool quiet = record.SinceAnswered(now) > quietMs;
        if (link_.exchangeState() == link::kIdle) {
            if (quiet || (overdue && record.repeats == 0)) IssuePollStep();
        } else if (record.SinceAnswered(now) > kRequestTimeoutMs) {
            // Taken by the line but never consumed: ask again rather than wait for ever.
            RepeatAfterTimeOut();
        }
    } else if (overdue) {
        RepeatAfterTimeOut();
    }
}

void CPowerCurveController::RepeatAfterTimeOut() {
    ++progress_;
    if (++noReplyCount_ >= kTimeOutsBeforeLost) {
        noReplyCount_ = 0;
        // A dead line, a parser stuck in a frame body after a lost byte, or an adapter
        // that went away: start the line afresh.
        if (linkOpen_) {
            LoseLine();
            return;
        }
        poster_.Post([this] { OnLinkLost(); });
    }
    link_.ResetReceiver();
    ResendOutstanding();
}

// Sends again what is outstanding: the identification reads have their own repeat, the
// monitoring cycle repeats its step.
void CPowerCurveController::ResendOutstanding() {
    if (firmwarePending_) {
        link_.RequestFirmwareVersion();
    } else if (serialPhase_) {
        RequestSerialRead();
    } else {
        IssuePollStep();
    }
}

void CPowerCurveController::RequestSerialRead() {
    link_.SetSerialCaptured(false);
    link_.RequestRead(link_.protocolType() == 2 ? 40007 : 1, 3);
}

// ---------------------------------------------------------------- line recovery

void CPowerCurveController::LoseLine() {
    poster_.Post([this] { OnLinkLost(); });
    link_.ClosePort();
    recovery_.Begin(clock_.TickMs());
}

void CPowerCurveController::RecoveryTick() {
    if (!linkOpen_) {
        recovery_.Cancel();  // "Com..." closed the link meanwhile
        return;
    }
    if (!recovery_.AttemptDue(clock_.TickMs())) return;
    ++progress_;
    if (!ReopenLine()) return;
    noReplyCount_ = 0;
    link_.ResetReceiver();
    ResendOutstanding();
}

bool CPowerCurveController::ReopenLine() {
    auto fresh = std::make_shared<const link::PortCatalog>(scanner_ ? scanner_() : link::PortCatalog{});
    {
        std::lock_guard lock(catalogLock_);
        catalog_ = fresh;
    }
    const link::PortEntry* entry = recovery_.Candidate(*fresh);
    if (!entry) return false;
    currentPort_ = PortNumberOf(entry->name);
    if (!link_.OpenPort(currentPort_)) return false;
    link_.StartIoThread();
    recovery_.Reopened(*entry);
    return true;
}

void CPowerCurveController::IssuePollStep() {
    if (!linkOpen_) return;
    const auto request = cycle_.RequestOf(cycle_.TakeStep(), link_.protocolType());
    if (request.kind == CMonitoringCycle::Kind::SerialNumber) link_.RequestSerialNumber();
    if (request.kind == CMonitoringCycle::Kind::Read) {
        link_.RequestRead(request.read.reg, request.read.count);
    }
}

// ---------------------------------------------------------------- commands

void CPowerCurveController::OnComCommand() {
    if (linkOpen_) {
        linkOpen_ = false;
        {
            std::lock_guard lock(tickLock_);
            link_.ClosePort();
        }
        ShowDisconnected();
        clock_.SleepMs(500);
    } else {
        StartDetection();
    }
}

void CPowerCurveController::SetParameterDialogOpener(std::function<void()> opener) {
    openParameterDialog_ = std::move(opener);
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
    }
    if (dialog && !held) {
        ui_.displays.ShowMonitoringPaused({"parameter dialog", clock_.LocalTime(), clock_.TickMs()});
    } else if (!dialog && held) {
        ui_.displays.ShowMonitoringResumed(clock_.TickMs());
    }
}

// The dialog repeats its own requests and never gives the line up for lost; the main
// window must still say at once that the inverter no longer answers.
void CPowerCurveController::WatchDialogLine() {
    const bool failed = linkOpen_ && link_.lineFailed();
    if (dialogSilence_.Look(link_.record(), clock_.TickMs()) || failed) {
        poster_.Post([this] { ShowDisconnected(); });
    }
}

bool CPowerCurveController::LeftByDialog(const link::ExchangeRecord& record) const {
    return record.sequence != 0 && record.sequence == foreignSequence_;
}

void CPowerCurveController::OnLinkLost() { ShowDisconnected(); }

// The values on display stop being the inverter's present ones: say so at once.
void CPowerCurveController::ShowDisconnected() {
    if (linkLostShown_) return;
    linkLostShown_ = true;
    ui_.displays.SetStatusText("Dis-connected");
    if (lastReadingShown_) ui_.displays.ShowReadingsStale(*lastReadingShown_);
}

// ---------------------------------------------------------------- received words

// Port worker thread. A reply goes to the user interface thread in one piece, so that it is
// taken or dropped whole: taken word by word, a request sent again in between would leave
// the store with half a reply.
void CPowerCurveController::CollectReplyWord(const link::ReplyWord& word) {
    replyWords_.push_back(word);
    if (!word.last()) return;
    poster_.Post([this, words = std::move(replyWords_)] { OnInverterReply(words); });
    replyWords_.clear();
}

void CPowerCurveController::OnInverterReply(const std::vector<link::ReplyWord>& words) {
    // Only the reply to the request outstanding now counts; anything older is stale.
    const link::ExchangeRecord record = link_.record();
    if (words.empty() || words.front().sequence != record.sequence) return;
    if (LeftByDialog(record)) return;
    for (const link::ReplyWord& word : words) OnInverterWord(word, record.firstRegister + word.index);
}

void CPowerCurveController::OnInverterWord(const link::ReplyWord& word, int reg) {
    if (link_.learnAddress()) {
        Identify(word);
    } else if (parameterDialog_) {
        DispatchWithDialog(word, reg);
    } else {
        DispatchMonitoring(word, reg);
    }
}

void CPowerCurveController::Identify(const link::ReplyWord& word) {
    // The first word of the answer, said in the list before it closes.
    if (detecting_ && dialogShown_) {
        ui_.detectDialog.AddDetectLine(CDetectionReport::Found(
            CurrentPortName(), link_.protocolType(), link_.deviceAddress()[0]));
    }
    detecting_ = false;
    linkOpen_ = true;
    if (dialogShown_) ui_.detectDialog.Close(DetectionDialog::kClosedByAnswer);
    linkLostShown_ = false;
    ui_.displays.SetStatusText("Connected");
    if (!word.last()) return;

    const int type = link_.protocolType();
    if (type != 0) {
        // The probe reply: the link has taken the slave address from it.
        link_.SetLearnAddress(false);
        serialPhase_ = true;
        RequestSerialRead();
        return;
    }
    // Type 0: the serial number words, then the firmware word.
    if (firmwarePending_) {
        link_.SetFirmwareText(link::FirmwareText(word.value));
        firmwarePending_ = false;
        link_.SetLearnAddress(false);
        OnIdentified();
        // The register scheme of a three-phase inverter starts as after the serial number
        // read of the other types; the index scheme starts at its first step anyway.
        cycle_.StartAfterSerialNumber(type);
        link_.SetExchangeState(link::kIdle);
    } else {
        serialPhase_ = false;
        firmwarePending_ = true;
        link_.RequestFirmwareVersion();
    }
}

void CPowerCurveController::ShowConnected() {
    if (!linkLostShown_) return;
    linkLostShown_ = false;
    ui_.displays.SetStatusText("Connected");
}

void CPowerCurveController::FeedStore(int reg, uint16_t word) {
    const float scale =
        link::ScaleWithFirmware(family_, link_.protocolType(), reg, link_.firmwareText());
    if (family_ == ModelFamily::SinglePhase && link_.protocolType() != 2) {
        store_.StoreIndexedWord(reg, word, scale);
    } else {
        store_.StoreNumberedWord(reg, word, scale);
    }
}

void CPowerCurveController::DispatchWithDialog(const link::ReplyWord& word, int wordRegister) {
    ShowConnected();
    ParameterDialog* dialog = parameterDialog_;
    // The echo words of write and command replies are no measurements.
    if (link_.record().state == link::kReadPending) FeedStore(wordRegister, word.value);
    dialog->RouteWord(word);
    if (link_.exchangeState() != link::kIdle) return;

    const int reg = link_.requestRegister();
    const long latest = LatestSample();
    if (link_.protocolType() != 2) {
        if (reg == 11 && latest >= 0) {
            RefreshDisplays(static_cast<size_t>(latest));
            HistoryCheck();
        }
        return;
    }
    const long pacLast = static_cast<long>(store_.SeriesLength(store::FloatSeries::Pac)) - 1;
    if (reg == 30001 && pacLast >= 0) {
        RefreshPower(static_cast<size_t>(pacLast));
        if (family_ == ModelFamily::ThreePhase) RefreshEnergy(static_cast<size_t>(-1));
    } else if (reg == 30021) {
        RefreshEnergy(static_cast<size_t>(-1));
    } else if (reg == 31001) {
        HistoryCheck();
    }
}

void CPowerCurveController::DispatchMonitoring(const link::ReplyWord& word, int reg) {
    ShowConnected();
    // Words of write and command replies are only counted.
    if (link_.exchangeState() == link::kReadPending) FeedStore(reg, word.value);
    if (!word.last()) return;

    bool cycleComplete = false;
    if (serialPhase_) {
        serialPhase_ = false;
        OnIdentified();
        cycle_.StartAfterSerialNumber(link_.protocolType());
    } else {
        cycleComplete = cycle_.Advance(link_.protocolType());
    }
    // The poll thread sends the next step as soon as it sees Idle: the step comes first.
    link_.SetExchangeState(link::kIdle);
    if (cycleComplete) EndOfCycle();
}

void CPowerCurveController::EndOfCycle() {
    if (parameterDialogRequested_ && openParameterDialog_) {
        parameterDialogRequested_ = false;
        openParameterDialog_();
        return;
    }
    const long latest = LatestSample();
    if (latest >= 0) RefreshDisplays(static_cast<size_t>(latest));
    HistoryCheck();
}

long CPowerCurveController::LatestSample() const {
    const auto series = link_.protocolType() == 2 ? store::FloatSeries::Etotal
                                                  : store::FloatSeries::Pac;
    return static_cast<long>(store_.SeriesLength(series)) - 1;
}

void CPowerCurveController::RefreshDisplays(size_t i) {
    RefreshPower(i);
    RefreshEnergy(i);
    if (i < store_.SeriesLength(store::FloatSeries::Etotal)) {
        const std::tm now = clock_.LocalTime();
        ++progress_;
        ui_.displays.CycleDone({now, store_.At(store::FloatSeries::Pac, i),
                                store_.At(store::FloatSeries::Etoday, i),
                                store_.At(store::FloatSeries::Etotal, i), StateTextOf(i)});
    }
    ui_.displays.SetInverterStatus(StatusOf(i));
    if (family_ == ModelFamily::ThreePhase) {
        ui_.displays.SetPhaseReadings(PhasesOf(i));
    } else {
        ui_.displays.SetLiveReadings(LiveOf(i));
    }
    RefreshIdentity();
    CheckModelFamily(ValueAt(store::FloatSeries::Pac, i));
}

// Said once per model word, posted like the history failure: a box shown from inside the
// word task would run the next words in its nested loop.
void CPowerCurveController::CheckModelFamily(float watts) {
    const int32_t modelWord = store_.modelWord();
    if (modelWord == wrongFamilyToldFor_ || wrongFamilyToldByPower_) return;
    if (store_.LatestSampleImplausible()) return;
    auto foreign = ForeignFamilyOf(family_, link_.protocolType(), modelWord);
    if (foreign) {
        wrongFamilyToldFor_ = modelWord;
    } else if (!store::IsNotAvailable(watts)) {
        foreign = ForeignFamilyByPower(family_, watts);
        wrongFamilyToldByPower_ = foreign.has_value();
    }
    if (!foreign) return;
    poster_.Post([this, text = WrongFamilyText(*foreign)] {
        ui_.messages.ShowMessage("Pelorane", text);
    });
}

void CPowerCurveController::RefreshPower(size_t i) {
    if (i >= store_.SeriesLength(store::FloatSeries::Pac) || i >= store_.sampleTicks().size()) {
        return;
    }
    const int type = link_.protocolType();
    if (!firstSampleShown_) {
        firstSampleShown_ = true;
        std::tm now = clock_.LocalTime();
        startTime_ = restoredStart_ ? *restoredStart_ : std::mktime(&now);
        ui_.displays.SetChartStart(startTime_);
        ui_.displays.SetYRange(0, ChartPowerTop(family_, type, store_.modelWord()));
        DrawRestoredSamples(i);
        ui_.displays.Repaint();
    }
    AddToCurve(i);
    const float watts = store_.At(store::FloatSeries::Pac, i);
    const int fullScale = GaugeFullScale(family_, type, store_.modelWord());
    if (fullScale != 0) ui_.displays.SetGaugePercent(GaugePercent(watts, fullScale));
    ui_.displays.SetPowerText(PowerText(watts));
    NoteReadingShown();
}

// History rows are a minute apart; the live samples follow with a pace of their own, after a
// time in which this program took none.
void CPowerCurveController::DrawRestoredSamples(size_t firstLive) {
    const bool restored = restoredSamples_ > 0 && firstLive > 0;
    if (restored) {
        const base::WorkbookRequest rows;
        ui_.displays.StartCurveRun({static_cast<uint32_t>(rows.intervalMinutes) * 60'000, true, ""});
        for (size_t j = 0; j < restoredSamples_ && j < firstLive; ++j) AddToCurve(j);
    }
    ui_.displays.StartCurveRun(
        {kRequestTimeoutMs, false, restored ? "the program was not running" : ""});
}

// A power the inverter did not have is no point of the curve; the gauge shows 0.
void CPowerCurveController::AddToCurve(size_t i) {
    const float watts = store_.At(store::FloatSeries::Pac, i);
    if (!store::IsNotAvailable(watts)) ui_.displays.AddSample(store_.sampleTicks()[i], watts);
}

void CPowerCurveController::NoteReadingShown() { lastReadingShown_ = clock_.LocalTime(); }

// i = -1 (as size_t) takes the last element of each energy series.
void CPowerCurveController::RefreshEnergy(size_t i) {
    const size_t today = store_.SeriesLength(store::FloatSeries::Etoday);
    const size_t total = store_.SeriesLength(store::FloatSeries::Etotal);
    const size_t todayAt = i == static_cast<size_t>(-1) ? today - 1 : i;
    const size_t totalAt = i == static_cast<size_t>(-1) ? total - 1 : i;
    if (todayAt >= today || totalAt >= total) return;
    const float totalKwh = store_.At(store::FloatSeries::Etotal, totalAt);
    ui_.displays.SetEnergyText(EnergyText(store_.At(store::FloatSeries::Etoday, todayAt), totalKwh));
    NoteReadingShown();
    // The CO2 saved so far does not vanish with one missing total: the last figure stays.
    if (!store::IsNotAvailable(totalKwh)) ui_.displays.SetCo2(Co2Kilograms(totalKwh));
}

std::string CPowerCurveController::StateTextOf(size_t i) const {
    if (i >= store_.SeriesLength(store::IntegerSeries::SystemState)) return {};
    const auto state = static_cast<int>(store_.At(store::IntegerSeries::SystemState, i));
    return link::StateText(family_, link_.protocolType(), state);
}

InverterStatus CPowerCurveController::StatusOf(size_t i) const {
    const auto at = [&](store::IntegerSeries series) {
        return i < store_.SeriesLength(series) ? store_.At(series, i) : store::kNotAvailable;
    };
    return InverterStatusOf(family_, link_.protocolType(), at(store::IntegerSeries::SystemState),
                            at(store::IntegerSeries::FaultState1),
                            at(store::IntegerSeries::FaultState2));
}

float CPowerCurveController::ValueAt(store::FloatSeries series, size_t i) const {
    return i < store_.SeriesLength(series) ? store_.At(series, i) : store::kNotAvailableFloat;
}

PhaseReadings CPowerCurveController::PhasesOf(size_t i) const {
    const auto at = [&](store::FloatSeries series) { return ValueAt(series, i); };
    using F = store::FloatSeries;
    return {{{at(F::Vac1), at(F::Iac1), at(F::Fr)},
             {at(F::Vac2), at(F::Iac2), at(F::Fs)},
             {at(F::Vac3), at(F::Iac3), at(F::Ft)}}};
}

LiveReadings CPowerCurveController::LiveOf(size_t i) const {
    const auto at = [&](store::FloatSeries series) { return ValueAt(series, i); };
    using F = store::FloatSeries;
    return {{at(F::Vpv1), at(F::Vpv2)}, at(F::Vac1), at(F::Fr), at(F::Tambt)};
}

void CPowerCurveController::RefreshIdentity() {
    InverterIdentity identity = IdentityShown();
    if (identity == identityShown_) return;
    identityShown_ = std::move(identity);
    ui_.displays.SetInverterIdentity(identityShown_);
}

InverterIdentity CPowerCurveController::IdentityShown() {
    const SeriesIdentity series = Identity();
    InverterIdentity identity{link::SerialText(series.serialNumber), series.ratedPower,
                              series.protocolType, CurrentPortName(), {}};
    identity.device = DeviceOf(identity.portName);
    return identity;
}

std::string CPowerCurveController::CurrentPortName() const {
    return "COM" + std::to_string(currentPort_.load());
}

std::string CPowerCurveController::DeviceOf(const std::string& portName) {
    std::lock_guard lock(catalogLock_);
    if (!catalog_) return {};
    for (const link::PortEntry& entry : catalog_->entries) {
        if (entry.name == portName) return entry.device;
    }
    return {};
}

// ---------------------------------------------------------------- history

void CPowerCurveController::HistoryCheck() {
    const long latest = LatestSample();
    if (latest < 0 || !firstSampleShown_ || !historyKept_) return;
    pollPaused_ = true;
    const auto outcome = history_.Check(store_, static_cast<size_t>(latest), startTime_,
                                        Identity(), exportRunning_, clock_.TickMs());
    if (outcome == CHistorySchedule::Outcome::DayClosed) StartNewSeries();
    pollPaused_ = false;
}

void CPowerCurveController::StartNewSeries() {
    store_.ClearAll();
    ui_.displays.ClearSamples();
    firstSampleShown_ = false;
    restoredStart_.reset();
    restoredSamples_ = 0;
}

// The serial number is known; no live sample has been taken yet.
void CPowerCurveController::OnIdentified() {
    RestoreToday();
    std::shared_ptr<const link::PortCatalog> catalog;
    {
        std::lock_guard lock(catalogLock_);
        catalog = catalog_;
    }
    if (!catalog || !catalog->answered) return;
    const std::string name = CurrentPortName();
    for (const link::PortEntry& entry : catalog->entries) {
        if (entry.name == name) catalog->answered(entry, link_.protocolType());
    }
}

// Once the serial number is known and before the first live sample: the day's earlier
// history of this inverter comes back, so the curve and the next history file hold the
// whole day. A reconnection finds the store filled and keeps it.
void CPowerCurveController::RestoreToday() {
    const recording::RestoreOutcome outcome = recording::CTodaysHistory::Restore(
        store_, historyFolder_, link::SerialText(link_.serialNumber()), clock_);
    if (!outcome.skipped.empty()) {
        poster_.Post([this, text = outcome.skipped] { ui_.messages.ShowMessage("Pelorane", text); });
    }
    if (!outcome.firstSample) return;
    restoredStart_ = outcome.firstSample;
    restoredSamples_ = store_.sampleTicks().size();
    if (!outcome.continuedFile.empty()) history_.ContinueFile(outcome.continuedFile, outcome.continuedRows);
}

SeriesIdentity CPowerCurveController::Identity() const {
    const int type = link_.protocolType();
    return {link_.serialNumber(), type, RatedPowerForFiles(family_, type, store_.modelWord())};
}

// Posted, not shown here: a modal box would run a nested event loop inside the word task
// that is writing the history, and the next words would run the write again.
void CPowerCurveController::ShowHistoryFailure(const std::string& failure) {
    poster_.Post([this, failure] {
        ui_.displays.SetHistoryStatus(failure);
        if (!failure.empty()) ui_.messages.ShowMessage("Pelorane", failure);
    });
}

std::string CPowerCurveController::FlushHistory() {
    if (!firstSampleShown_ || !historyKept_) return {};
    return history_.Flush(store_, startTime_, Identity());
}

}  // namespace pelorane::controller
