/*
 * Turns the store's samples at one index into calls on the Power view's displays. ShowCycle runs
 * power, energy, the cycle report, status, phase or live readings, identity and the model-family
 * check in that order. The curve starts lazily with the first power shown: StartCurve fixes its
 * start from a restored first sample or the present time and redraws the restored samples first.
 * Restored therefore has to come before that first power, and StartNewSeries clears it all for the
 * next series. The link-lost flag makes "Dis-connected" and "Connected" appear once per change.
 */
#include "controller/DisplayFeed.h"

#include "controller/DisplayNumbers.h"
#include "controller/ExchangeJudge.h"
#include "controller/ModelFamilyCheck.h"
#include "link/RegisterMap.h"
#include "link/StatusTexts.h"

namespace pelorane::controller {

using base::ModelFamily;
using store::FloatSeries;
using store::IntegerSeries;

CDisplayFeed::CDisplayFeed(const Sources& sources, Displays& displays, Teller tell)
    : sources_(sources), displays_(displays), tell_(std::move(tell)) {}

bool CDisplayFeed::ShowCycle(size_t i) {
    const store::CTestResult& store = sources_.store;
    ShowPower(i);
    ShowEnergy(i);
    bool reported = false;
    // No series is kLatest long, so ShowCycle(kLatest) never reports a cycle; only ShowEnergy maps
    // kLatest to the last element.
    if (i < store.SeriesLength(FloatSeries::Etotal)) {
        displays_.CycleDone({sources_.clock.LocalTime(), store.At(FloatSeries::Pac, i),
                             store.At(FloatSeries::Etoday, i), store.At(FloatSeries::Etotal, i),
                             StateTextOf(i)});
        reported = true;
    }
    displays_.SetInverterStatus(StatusOf(i));
    if (sources_.family == ModelFamily::ThreePhase) {
        displays_.SetPhaseReadings(PhasesOf(i));
    } else {
        displays_.SetLiveReadings(LiveOf(i));
    }
    RefreshIdentity();
    CheckModelFamily(ValueAt(FloatSeries::Pac, i));
    return reported;
}

void CDisplayFeed::ShowPower(size_t i) {
    const store::CTestResult& store = sources_.store;
    // Both lengths are checked because AddToCurve reads sampleTicks()[i] as well as the power.
    if (i >= store.SeriesLength(FloatSeries::Pac) || i >= store.sampleTicks().size()) return;
    const int type = sources_.link.protocolType();
    // StartCurve draws the restored samples below i first, so AddToCurve(i) continues the same
    // curve.
    if (!firstSampleShown_) StartCurve(i);
    AddToCurve(i);
    const float watts = store.At(FloatSeries::Pac, i);
    const int fullScale = GaugeFullScale(sources_.family, type, store.modelWord());
    // A full scale of 0, as from a model word of 0 in hundreds of watts, leaves the gauge as it
    // was.
    if (fullScale != 0) displays_.SetGaugePercent(GaugePercent(watts, fullScale));
    displays_.SetPowerText(PowerText(watts));
    NoteReadingShown();
}

void CDisplayFeed::StartCurve(size_t i) {
    firstSampleShown_ = true;
    std::tm now = sources_.clock.LocalTime();
    // A restored first sample wins, so the chart starts where the day's history began.
    startTime_ = restoredStart_ ? *restoredStart_ : std::mktime(&now);
    displays_.SetChartStart(startTime_);
    displays_.SetYRange(0, ChartPowerTop(sources_.family, sources_.link.protocolType(),
                                         sources_.store.modelWord()));
    DrawRestoredSamples(i);
    displays_.Repaint();
}

// History rows are a minute apart; the live samples follow with a pace of their own, after a
// time in which this program took none.
void CDisplayFeed::DrawRestoredSamples(size_t firstLive) {
    // With restoredSamples_ 30 and firstLive 25, indices 0 to 24 are drawn in the minute-paced
    // run.
    const bool restored = restoredSamples_ > 0 && firstLive > 0;
    if (restored) {
        const base::WorkbookRequest rows;
        // Minutes become milliseconds, e.g. an interval of 1 minute gives a pace of 60000.
        displays_.StartCurveRun({static_cast<uint32_t>(rows.intervalMinutes) * 60'000, true, ""});
        for (size_t j = 0; j < restoredSamples_ && j < firstLive; ++j) AddToCurve(j);
    }
    // The live run always starts afresh; its label marks the gap only after restored rows.
    displays_.StartCurveRun(
        {CExchangeJudge::kRequestTimeoutMs, false, restored ? "the program was not running" : ""});
}

// A power the inverter did not have is no point of the curve; the gauge shows 0.
void CDisplayFeed::AddToCurve(size_t i) {
    const float watts = sources_.store.At(FloatSeries::Pac, i);
    if (!store::IsNotAvailable(watts)) displays_.AddSample(sources_.store.sampleTicks()[i], watts);
}

void CDisplayFeed::NoteReadingShown() {
    lastReadingShown_ = sources_.clock.LocalTime();
}

void CDisplayFeed::ShowEnergy(size_t i) {
    const store::CTestResult& store = sources_.store;
    const size_t today = store.SeriesLength(FloatSeries::Etoday);
    const size_t total = store.SeriesLength(FloatSeries::Etotal);
    // An empty series gives 0 - 1, which wraps to the largest size_t and fails the next check, so
    // nothing is shown.
    const size_t todayAt = i == kLatest ? today - 1 : i;
    const size_t totalAt = i == kLatest ? total - 1 : i;
    if (todayAt >= today || totalAt >= total) return;
    const float totalKwh = store.At(FloatSeries::Etotal, totalAt);
    displays_.SetEnergyText(EnergyText(store.At(FloatSeries::Etoday, todayAt), totalKwh));
    NoteReadingShown();
    // The CO2 saved so far does not vanish with one missing total: the last figure stays.
    if (!store::IsNotAvailable(totalKwh)) displays_.SetCo2(Co2Kilograms(totalKwh));
}

void CDisplayFeed::Restored(std::time_t firstSample, size_t samples) {
    // StartCurve reads both only once, when the first power is shown.
    restoredStart_ = firstSample;
    restoredSamples_ = samples;
}

void CDisplayFeed::StartNewSeries() {
    displays_.ClearSamples();
    // The next ShowPower starts the curve again with its own start time and y range.
    firstSampleShown_ = false;
    restoredStart_.reset();
    restoredSamples_ = 0;
}

void CDisplayFeed::SayConnected() {
    linkLostShown_ = false;
    displays_.SetStatusText("Connected");
}

void CDisplayFeed::ShowConnected() {
    // Only after a loss, so repeated answers do not rewrite the status text.
    if (linkLostShown_) SayConnected();
}

void CDisplayFeed::ShowDisconnected() {
    if (linkLostShown_) return;
    linkLostShown_ = true;
    displays_.SetStatusText("Dis-connected");
    // Set by ShowPower and ShowEnergy; before any reading was shown there is nothing to mark
    // stale.
    if (lastReadingShown_) displays_.ShowReadingsStale(*lastReadingShown_);
}

// Said once per model word, posted like the history failure: a box shown from inside the
// reply task would run the next replies in its nested loop.
void CDisplayFeed::CheckModelFamily(float watts) {
    const store::CTestResult& store = sources_.store;
    const int32_t modelWord = store.modelWord();
    // The model-word message is given once per word; the power-based one once in all.
    if (modelWord == wrongFamilyToldFor_ || wrongFamilyToldByPower_) return;
    if (store.LatestSampleImplausible()) return;
    // The power is asked only when the model word names no foreign family and the sample has a
    // power.
    auto foreign = ForeignFamilyOf(sources_.family, sources_.link.protocolType(), modelWord);
    if (foreign) {
        wrongFamilyToldFor_ = modelWord;
    } else if (!store::IsNotAvailable(watts)) {
        foreign = ForeignFamilyByPower(sources_.family, watts);
        wrongFamilyToldByPower_ = foreign.has_value();
    }
    if (foreign) tell_(WrongFamilyText(*foreign));
}

std::string CDisplayFeed::StateTextOf(size_t i) const {
    // A shorter state series gives an empty text, not a read past its end.
    if (i >= sources_.store.SeriesLength(IntegerSeries::SystemState)) return {};
    const auto state = static_cast<int>(sources_.store.At(IntegerSeries::SystemState, i));
    return link::StateText(sources_.family, sources_.link.protocolType(), state);
}

InverterStatus CDisplayFeed::StatusOf(size_t i) const {
    const auto at = [&](IntegerSeries series) {
        // A missing element becomes kNotAvailable, which InverterStatusOf receives like any other
        // value.
        return i < sources_.store.SeriesLength(series) ? sources_.store.At(series, i)
                                                       : store::kNotAvailable;
    };
    return InverterStatusOf(sources_.family, sources_.link.protocolType(),
                            at(IntegerSeries::SystemState), at(IntegerSeries::FaultState1),
                            at(IntegerSeries::FaultState2));
}

float CDisplayFeed::ValueAt(FloatSeries series, size_t i) const {
    return i < sources_.store.SeriesLength(series) ? sources_.store.At(series, i)
                                                   : store::kNotAvailableFloat;
}

PhaseReadings CDisplayFeed::PhasesOf(size_t i) const {
    const auto at = [&](FloatSeries series) { return ValueAt(series, i); };
    using F = FloatSeries;
    return {{{at(F::Vac1), at(F::Iac1), at(F::Fr)},
             {at(F::Vac2), at(F::Iac2), at(F::Fs)},
             {at(F::Vac3), at(F::Iac3), at(F::Ft)}}};
}

LiveReadings CDisplayFeed::LiveOf(size_t i) const {
    const auto at = [&](FloatSeries series) { return ValueAt(series, i); };
    using F = FloatSeries;
    return {{at(F::Vpv1), at(F::Vpv2)}, at(F::Vac1), at(F::Fr), at(F::Tambt)};
}

void CDisplayFeed::RefreshIdentity() {
    const SeriesIdentity series = Identity();
    const std::string portName = sources_.ports.portName();
    InverterIdentity identity{link::SerialText(series.serialNumber), series.ratedPower,
                              series.protocolType, portName, sources_.ports.DeviceOf(portName)};
    // Equal identities are skipped, so the displays hear only of a change.
    if (identity == identityShown_) return;
    identityShown_ = std::move(identity);
    displays_.SetInverterIdentity(identityShown_);
}

SeriesIdentity CDisplayFeed::Identity() const {
    const int type = sources_.link.protocolType();
    // Recomputed on every call from the link and the store's model word, with nothing cached.
    return {sources_.link.serialNumber(), type,
            RatedPowerForFiles(sources_.family, type, sources_.store.modelWord())};
}

}  // namespace pelorane::controller
