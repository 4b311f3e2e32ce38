/*
 * Wraps the front end's displays. Every call is forwarded to shown_, and the calls that feed
 * publishing also keep what they carry. CycleDone stores the cycle in pending_ and posts one task.
 * By the time PublishPending runs, the status and phases reported after CycleDone have arrived and
 * are merged in. published_ holds the last state sent, so a pause can announce itself with the
 * latest values.
 */
#include "publish/PublishingDisplays.h"

namespace pelorane::publish {
namespace {

// The values of the latest sample that the state topic carries and the cycle report does
// not. The store grows every series by one value per sample.
CycleState StateOf(const controller::CycleReport& report, const store::CTestResult* store) {
    CycleState state{};
    state.time = report.time;
    state.powerWatts = report.powerWatts;
    state.todayKwh = report.todayKwh;
    state.totalKwh = report.totalKwh;
    state.stateText = report.stateText;
    // The sample count comes from the tick series. A series shorter than that has no value for
    // this sample yet. For example, with 10 ticks a series of length 10 gives At(series, 9), and
    // one of length 9 gives not available.
    const size_t samples = store ? store->sampleTicks().size() : 0;
    const auto latest = [&](store::FloatSeries series) {
        if (samples == 0 || samples > store->SeriesLength(series)) return store::kNotAvailableFloat;
        return store->At(series, samples - 1);
    };
    using F = store::FloatSeries;
    state.dcVolts = {latest(F::Vpv1), latest(F::Vpv2)};
    state.acVolts = latest(F::Vac1);
    state.hertz = latest(F::Fr);
    state.celsius = latest(F::Tambt);
    return state;
}

CycleState NothingTaken(const std::tm& time) {
    const float none = store::kNotAvailableFloat;
    // The initializer is positional, so it must follow CycleState's member order: every reading
    // not available, empty texts, not paused.
    CycleState state{time, none, none, none, {none, none}, none, none, none, {}, {}, {}, false};
    return state;
}

}  // namespace

CPublishingDisplays::CPublishingDisplays(controller::Displays& shown, base::UiQueue& queue,
                                         StatePublisher& publisher, base::ModelFamily family)
    : shown_(shown), queue_(queue), publisher_(publisher), family_(family) {}

void CPublishingDisplays::SetInverterStatus(const controller::InverterStatus& status) {
    status_ = status;
    shown_.SetInverterStatus(status);
}

void CPublishingDisplays::SetPhaseReadings(const controller::PhaseReadings& phases) {
    phases_ = phases;
    shown_.SetPhaseReadings(phases);
}

void CPublishingDisplays::SetInverterIdentity(const controller::InverterIdentity& identity) {
    // Every identity report passes the device on, so a publisher always has the latest serial
    // number and model text.
    publisher_.SetDevice(
        {identity.serialNumber, ModelText(family_, identity.ratedPowerWatts), family_});
    shown_.SetInverterIdentity(identity);
}

void CPublishingDisplays::CycleDone(const controller::CycleReport& report) {
    shown_.CycleDone(report);
    // A task is already queued while pending_ holds a value. A second cycle only replaces the
    // pending state, so a burst of cycles publishes just the newest one.
    const bool posted = pending_.has_value();
    pending_ = StateOf(report, store_);
    if (!posted) queue_.Post([this] { PublishPending(); });
}

void CPublishingDisplays::PublishPending() {
    // Nothing to do when ShowMonitoringPaused already flushed this cycle.
    if (!pending_) return;
    CycleState state = std::move(*pending_);
    // Cleared before publishing so the next CycleDone posts a new task.
    pending_.reset();
    // The status of this very cycle: it arrived after CycleDone.
    if (!status_.stateText.empty()) state.stateText = status_.stateText;
    state.faultTexts = status_.faultTexts;
    // Single-phase states keep the empty phases from StateOf, and the JSON then has no "phases"
    // key.
    if (family_ == base::ModelFamily::ThreePhase) state.phases = phases_;
    state.paused = paused_;
    publisher_.Publish(state);
    published_ = std::move(state);
}

// Subscribers learn at once why the values stop coming, with the last ones taken.
void CPublishingDisplays::ShowMonitoringPaused(const controller::MonitoringPause& pause) {
    shown_.ShowMonitoringPaused(pause);
    // The waiting cycle goes out first, so the pause message repeats the newest values and the
    // posted task later finds nothing.
    PublishPending();
    paused_ = true;
    // Before any cycle was published, the pause is reported with every reading not available,
    // stamped with the pause time.
    CycleState state = published_.value_or(NothingTaken(pause.since));
    state.paused = true;
    publisher_.Publish(state);
    published_ = std::move(state);
}

void CPublishingDisplays::ShowMonitoringResumed(uint32_t tick) {
    shown_.ShowMonitoringResumed(tick);
    // Nothing is published here; the next cycle carries paused as false.
    paused_ = false;
}

std::string ModelText(base::ModelFamily family, int ratedPowerWatts) {
    std::string text =
        family == base::ModelFamily::ThreePhase ? "Three-phase inverter" : "Single-phase inverter";
    // A rated power of zero or less is left out. ThreePhase with 10000 gives "Three-phase
    // inverter, 10000 W".
    if (ratedPowerWatts > 0) text += ", " + std::to_string(ratedPowerWatts) + " W";
    return text;
}

}  // namespace pelorane::publish
