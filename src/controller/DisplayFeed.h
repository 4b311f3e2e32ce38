#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "base/Clock.h"
#include "controller/Displays.h"
#include "controller/HistorySchedule.h"
#include "controller/PortChoice.h"
#include "link/InverterCom.h"
#include "store/TestResult.h"

namespace pelorane::controller {

// Shows the store's samples on the Power view: the curve from the series' first sample on,
// gauge, power and energy, state, the phases or live values, who the inverter is, and
// whether the values on display are the inverter's present ones. User interface thread only.
class CDisplayFeed {
public:
    // Hands a message for the user to the user interface thread's queue.
    using Teller = std::function<void(const std::string& text)>;
    // The latest element of every series, whatever its length.
    static constexpr size_t kLatest = static_cast<size_t>(-1);

    struct Sources {
        base::ModelFamily family;
        const base::Clock& clock;
        const store::CTestResult& store;
        const link::CInverterCom& link;
        const CPortChoice& ports;
    };

    CDisplayFeed(const Sources& sources, Displays& displays, Teller tell);

    // The samples up to `i` form a cycle: everything is shown. True when the cycle was
    // reported to the displays.
    bool ShowCycle(size_t i);
    void ShowPower(size_t i);
    void ShowEnergy(size_t i);

    // The day's earlier samples were read back: the curve begins with them.
    void Restored(std::time_t firstSample, size_t samples);
    // The store was cleared for a new day.
    void StartNewSeries();
    // The first sample of the series was shown, at startTime.
    bool seriesShown() const { return firstSampleShown_; }
    std::time_t startTime() const { return startTime_; }

    // "Connected" whenever the inverter answers anew.
    void SayConnected();
    // "Connected" again after "Dis-connected".
    void ShowConnected();
    // The values on display stop being the inverter's present ones.
    void ShowDisconnected();

    // Who the series belongs to, as history and export files name it.
    SeriesIdentity Identity() const;

private:
    void StartCurve(size_t i);
    void DrawRestoredSamples(size_t firstLive);
    void AddToCurve(size_t i);
    void NoteReadingShown();
    void CheckModelFamily(float watts);
    void RefreshIdentity();
    std::string StateTextOf(size_t i) const;
    InverterStatus StatusOf(size_t i) const;
    float ValueAt(store::FloatSeries series, size_t i) const;
    PhaseReadings PhasesOf(size_t i) const;
    LiveReadings LiveOf(size_t i) const;

    Sources sources_;
    Displays& displays_;
    Teller tell_;

    bool firstSampleShown_ = false;
    std::time_t startTime_ = 0;
    std::optional<std::time_t> restoredStart_;  // first sample of the day read back
    size_t restoredSamples_ = 0;
    bool linkLostShown_ = false;
    std::optional<std::tm> lastReadingShown_;  // local time of the values on display
    InverterIdentity identityShown_;
    int32_t wrongFamilyToldFor_ = 0;       // the model word the wrong-family message was given for
    bool wrongFamilyToldByPower_ = false;  // told from a power no build's own model has
};

}  // namespace pelorane::controller
