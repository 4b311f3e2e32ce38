#include "controller/PowerCurveController.h"

#include <cstdio>
#include <cstdlib>

#include "controller/DisplayNumbers.h"
#include "link/RegisterMap.h"
#include "link/StatusTexts.h"

namespace pelorane::controller {
namespace {

constexpr uint32_t kPollPeriodMs = 200;
constexpr uint32_t kProbeTimeoutMs = 2000;
constexpr uint32_t kRequestTimeoutMs = 2000;
constexpr int kTimeOutsBeforeLost = 3;
constexpr uint8_t kProbeSlaveType1 = 255;
constexpr uint8_t kProbeSlaveType2 = 0;

using link::ModelFamily;

// "COM12" gives 12: the number after the first three characters.
unsigned PortNumberOf(const std::string& name) {
    return name.size() > 3 ? static_cast<unsigned>(std::strtoul(name.c_str() + 3, nullptr, 10))
                           : 0;
}

std::tm LocalTimeOf(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

}  // namespace

CPowerCurveController::CPowerCurveController(ModelFamily family, const link::Clock& clock,
                                             PortScanner scanner, std::string historyFolder,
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
          [this](const std::string& title, const std::string& text) {
              poster_.Post([this, title, text] { ui_.messages.ShowMessage(title, text); });
          },
          [this](uint16_t word) { poster_.Post([this, word] { OnInverterWord(word); }); }),
      store_(family, clock) {}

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
    while (!stopping_) {
        clock_.SleepMs(kPollPeriodMs);
        if (pollPaused_) continue;
        std::lock_guard lock(tickLock_);
        if (stopping_) break;
        if (ParameterDialog* dialog = parameterDialog_) {
            dialog->DialogTick();
        } else {
            PollTick();
        }
    }
}

// ---------------------------------------------------------------- discovery

void CPowerCurveController::StartDetection() {
    auto catalog = std::make_shared<const PortCatalog>(scanner_ ? scanner_() : PortCatalog{});
    {
        std::lock_guard lock(catalogLock_);
        catalog_ = catalog;
    }
    portIndex_ = 0;
    firmwarePending_ = false;
    probeWordCount_ = 0;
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
    std::shared_ptr<const PortCatalog> catalog;
    {
        std::lock_guard lock(catalogLock_);
        catalog = catalog_;
    }
    const int index = portIndex_;
    if (!catalog || index >= static_cast<int>(catalog->entries.size())) return;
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
        portIndex_ = index + 1;
        if (portIndex_ >= static_cast<int>(catalog->entries.size())) {
            EndDetection();
            link_.SetLearnAddress(true);
        }
        return;
    }
    link_.StartIoThread();
    link_.SetLearnAddress(true);
    ProbeWith(1, kProbeSlaveType1, 142);
    portIndex_ = index + 1;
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
    const bool answered =
        static_cast<int32_t>(link_.lastReplyTick() - link_.requestTick()) >= 0;
    if (link_.exchangeState() == link::kIdle || answered ||
        clock_.TickMs() - link_.requestTick() < kProbeTimeoutMs) {
        return;
    }
    switch (link_.protocolType()) {
        case 1:
            serialPhase_ = true;
            link_.ResetReceiver();
            link_.SetProtocolType(0);
            link_.RequestSerialNumber();
            break;
        case 0:
            ProbeWith(2, kProbeSlaveType2, 40012);
            break;
        default: {
            std::lock_guard lock(catalogLock_);
            const int ports = catalog_ ? static_cast<int>(catalog_->entries.size()) : 0;
            if (portIndex_ < ports) {
                link_.SetLearnAddress(false);
            } else if (detecting_ && dialogShown_) {
                EndDetection();
            }
        }
    }
}

void CPowerCurveController::EndDetection() {
    PostDetectLine("Detecting End");
    detecting_ = false;
}

void CPowerCurveController::PostDetectLine(const std::string& text) {
    poster_.Post([this, text] { ui_.detectDialog.AddDetectLine(text); });
}

// ---------------------------------------------------------------- monitoring

void CPowerCurveController::MonitoringTick() {
    if (link_.learnAddress()) {
        EvaluateProbe();
        return;
    }
    if (parameterDialog_) return;
    const Exchange exchange = CheckExchange();
    if (exchange.replied) {
        if (exchange.due && link_.exchangeState() == link::kIdle) IssuePollStep();
        noReplyCount_ = 0;
    } else if (exchange.overdue) {
        RepeatAfterTimeOut();
    }
}

CPowerCurveController::Exchange CPowerCurveController::CheckExchange() const {
    const uint32_t now = clock_.TickMs();
    const uint32_t requested = link_.requestTick();
    const uint32_t replyTick = link_.lastReplyTick();
    // Compared as a difference so that the wrap of the 32-bit tick after 49 days is harmless.
    const bool replied = static_cast<int32_t>(replyTick - requested) >= 0;
    const bool overdue = now - requested > kRequestTimeoutMs;
    const bool due =
        overdue || (replied && now - replyTick > static_cast<uint32_t>(link_.replyTimeout()));
    return {replied, overdue, due};
}

void CPowerCurveController::RepeatAfterTimeOut() {
    if (++noReplyCount_ >= kTimeOutsBeforeLost) {
        noReplyCount_ = 0;
        poster_.Post([this] { OnLinkLost(); });
        // A lost byte leaves the parser waiting inside a frame body: start the line afresh.
        if (linkOpen_ && link_.receiverPhase() == link::CReplyParser::kBody) {
            link_.ClosePort();
            clock_.SleepMs(100);
            if (!link_.OpenPort(currentPort_)) return;
            link_.StartIoThread();
        }
    }
    link_.ResetReceiver();
    IssuePollStep();
}

void CPowerCurveController::IssuePollStep() {
    if (!linkOpen_) return;
    const int step = pollStep_;
    outstandingStep_ = step;
    if (family_ == ModelFamily::SinglePhase && link_.protocolType() != 2) {
        if (step == 0) link_.RequestRead(44, 2);
        if (step == 1) link_.RequestRead(11, 31);
        return;
    }
    switch (step) {
        case 1: link_.RequestSerialNumber(); break;
        case 2: link_.RequestRead(40001, 2); break;
        case 3: link_.RequestRead(30001, 20); break;
        case 4: link_.RequestRead(30021, 17); break;
        case 5: link_.RequestRead(31001, family_ == ModelFamily::ThreePhase ? 21 : 20); break;
        default: break;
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
        clock_.SleepMs(500);
    } else {
        StartDetection();
    }
}

void CPowerCurveController::SetParameterDialogOpener(std::function<void()> opener) {
    openParameterDialog_ = std::move(opener);
}

void CPowerCurveController::SetParameterDialog(ParameterDialog* dialog) {
    std::lock_guard lock(tickLock_);
    parameterDialog_ = dialog;
}

void CPowerCurveController::OnLinkLost() {
    if (linkLostShown_) return;
    linkLostShown_ = true;
    ui_.displays.SetStatusText("Dis-connected");
}

// ---------------------------------------------------------------- received words

void CPowerCurveController::OnInverterWord(uint16_t word) {
    if (link_.learnAddress()) {
        Identify(word);
    } else if (parameterDialog_) {
        DispatchWithDialog(word);
    } else {
        DispatchMonitoring(word);
    }
}

void CPowerCurveController::Identify(uint16_t word) {
    detecting_ = false;
    linkOpen_ = true;
    if (dialogShown_) ui_.detectDialog.Close(DetectionDialog::kClosedByAnswer);
    ui_.displays.SetStatusText("Connected");

    const int type = link_.protocolType();
    if (type != 0) {
        // The probe reply: the link has taken the slave address from it.
        link_.SetLearnAddress(false);
        serialPhase_ = true;
        link_.SetSerialCaptured(false);
        link_.RequestRead(type == 2 ? 40007 : 1, 3);
        return;
    }
    // Type 0: the serial number words, then the firmware word.
    ++probeWordCount_;
    if (firmwarePending_) {
        link_.SetFirmwareText(link::FirmwareText(word));
        link_.SetExchangeState(link::kIdle);
        firmwarePending_ = false;
        link_.SetLearnAddress(false);
    } else if (probeWordCount_ == link_.expectedWords()) {
        serialPhase_ = false;
        probeWordCount_ = 0;
        link_.RequestFirmwareVersion();
        firmwarePending_ = true;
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

void CPowerCurveController::DispatchWithDialog(uint16_t word) {
    ShowConnected();
    ParameterDialog* dialog = parameterDialog_;
    FeedStore(link_.requestRegister() + dialog->OwnerWordCount(), word);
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

void CPowerCurveController::DispatchMonitoring(uint16_t word) {
    ShowConnected();
    const int reg = link_.requestRegister() + wordCounter_;
    // Words of write and command replies are only counted.
    if (link_.exchangeState() == link::kReadPending) FeedStore(reg, word);
    if (++wordCounter_ < link_.expectedWords()) return;

    wordCounter_ = 0;
    bool cycleComplete = false;
    if (serialPhase_) {
        serialPhase_ = false;
        if (family_ == ModelFamily::ThreePhase || link_.protocolType() == 2) pollStep_ = 1;
    } else {
        cycleComplete = AdvanceCycle();
    }
    // The poll thread sends the next step as soon as it sees Idle: the step comes first.
    link_.SetExchangeState(link::kIdle);
    if (cycleComplete) EndOfCycle();
}

// True when the reply just taken completed a monitoring cycle.
bool CPowerCurveController::AdvanceCycle() {
    if (family_ == ModelFamily::SinglePhase && link_.protocolType() != 2) {
        pollStep_ = 1;
        return outstandingStep_ == 1;
    }
    if (outstandingStep_ == 5) {
        pollStep_ = 3;
        return true;
    }
    pollStep_ = pollStep_ + 1;
    return false;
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
        ui_.displays.CycleDone({now, store_.At(store::FloatSeries::Pac, i),
                                store_.At(store::FloatSeries::Etoday, i),
                                store_.At(store::FloatSeries::Etotal, i), StateTextOf(i)});
    }
}

void CPowerCurveController::RefreshPower(size_t i) {
    if (i >= store_.SeriesLength(store::FloatSeries::Pac) || i >= store_.sampleTicks().size()) {
        return;
    }
    const int type = link_.protocolType();
    if (!firstSampleShown_) {
        firstSampleShown_ = true;
        std::tm now = clock_.LocalTime();
        startTime_ = std::mktime(&now);
        ui_.displays.SetChartStart(startTime_);
        ui_.displays.SetYRange(0, ChartPowerTop(family_, type, store_.modelWord()));
        ui_.displays.Repaint();
    }
    const float watts = store_.At(store::FloatSeries::Pac, i);
    ui_.displays.AddSample(store_.sampleTicks()[i], watts);
    const int fullScale = GaugeFullScale(family_, type, store_.modelWord());
    if (fullScale != 0) ui_.displays.SetGaugePercent(GaugePercent(watts, fullScale));
    ui_.displays.SetPowerText(PowerText(watts));
}

// i = -1 (as size_t) takes the last element of each energy series.
void CPowerCurveController::RefreshEnergy(size_t i) {
    const size_t today = store_.SeriesLength(store::FloatSeries::Etoday);
    const size_t total = store_.SeriesLength(store::FloatSeries::Etotal);
    const size_t todayAt = i == static_cast<size_t>(-1) ? today - 1 : i;
    const size_t totalAt = i == static_cast<size_t>(-1) ? total - 1 : i;
    if (todayAt >= today || totalAt >= total) return;
    const float totalKwh = store_.At(store::FloatSeries::Etotal, totalAt);
    ui_.displays.SetEnergyText(EnergyText(store_.At(store::FloatSeries::Etoday, todayAt), totalKwh));
    ui_.displays.SetCo2(Co2Kilograms(totalKwh));
}

std::string CPowerCurveController::StateTextOf(size_t i) const {
    if (i >= store_.SeriesLength(store::IntegerSeries::SystemState)) return {};
    const auto state = static_cast<int>(store_.At(store::IntegerSeries::SystemState, i));
    return link::StateText(family_, link_.protocolType(), state);
}

// ---------------------------------------------------------------- history

void CPowerCurveController::HistoryCheck() {
    const long latest = LatestSample();
    const auto ticks = store_.sampleTicks();
    if (latest < 0 || static_cast<size_t>(latest) >= ticks.size() || !firstSampleShown_) return;
    const std::time_t sampleTime =
        startTime_ + static_cast<std::time_t>((ticks[latest] - ticks[0]) / 1000);
    const std::tm sample = LocalTimeOf(sampleTime);
    const std::tm start = LocalTimeOf(startTime_);
    const bool dateChanged = sample.tm_mday != start.tm_mday;
    const int minute = (sample.tm_hour - start.tm_hour) * 60 + sample.tm_min - start.tm_min;
    if (lastHistoryMinute_ == -1) lastHistoryMinute_ = minute;
    if (dateChanged || (minute >= lastHistoryMinute_ + 10 && !exportRunning_)) {
        lastHistoryMinute_ = minute;
        WriteHistory(dateChanged);
    }
}

void CPowerCurveController::WriteHistory(bool dateChanged) {
    pollPaused_ = true;
    const int type = link_.protocolType();
    if (historyFileName_.empty()) {
        char rated[32];
        std::snprintf(rated, sizeof rated, "%d,",
                      RatedPowerForFiles(family_, type, store_.modelWord()));
        char started[32];
        const std::tm start = LocalTimeOf(startTime_);
        std::strftime(started, sizeof started, "%Y-%m-%d %H-%M", &start);
        historyFileName_ = link::SerialText(link_.serialNumber()) + "," + rated + started;
    }
    WorkbookRequest request;
    request.outputPath = historyFolder_ + "/" + historyFileName_;
    request.startTime = startTime_;
    request.serialNumber = link_.serialNumber();
    request.protocolType = type;
    const std::string failure = ui_.history.WriteHistory(store_, request);
    if (failure.empty()) samplesInHistory_ = store_.sampleTicks().size();
    // A disk that stays full fails every time: say so once, not every cycle.
    if (!failure.empty() && failure != lastHistoryFailure_) {
        ui_.messages.ShowMessage("Pelorane", failure);
    }
    lastHistoryFailure_ = failure;

    // The day's series is only dropped once its file is safe; until then every cycle
    // tries again under the old name.
    if (dateChanged && failure.empty()) {
        store_.ClearAll();
        ui_.displays.ClearSamples();
        firstSampleShown_ = false;
        lastHistoryMinute_ = -1;
        historyFileName_.clear();
        samplesInHistory_ = 0;
    }
    pollPaused_ = false;
}

void CPowerCurveController::FlushHistory() {
    if (firstSampleShown_ && store_.sampleTicks().size() > samplesInHistory_) WriteHistory(false);
}

}  // namespace pelorane::controller
