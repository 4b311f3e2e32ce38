/*
 * Soak-tests the controller against a simulated inverter for hours of virtual time. Random faults
 * of the nine SoakFault kinds are injected one after another. Each round starts a fault, ticks
 * through it, ends it, and then requires a completed cycle within kResumeBoundMs before a clean
 * stretch begins. A per-cycle hook counts series that fall out of step with the sample ticks. At
 * the end, stored values are checked against plausible ranges and a monotonic energy total.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "ControllerRig.h"

namespace pelorane::controller::testing {
namespace {

using base::ModelFamily;
using store::FloatSeries;

// After any fault ends, a cycle completes within this much virtual time: three time-outs,
// a reopen of the line and one whole cycle.
constexpr uint32_t kResumeBoundMs = 40'000;

// The order must match the names table in Name, and random() % 9 draws over all nine values.
enum class SoakFault {
    NoReply,
    WrongCrc,
    Exception,
    Garbage,
    DropByte,
    SlowBytes,
    Late,
    Cable,
    HangUp
};

// Indexes the table by the enumerator's value, so the table has to follow SoakFault's order.
const char* Name(SoakFault fault) {
    static const char* const names[] = {"no-reply", "wrong-crc", "exception",
                                        "garbage",  "drop-byte", "slow-bytes",
                                        "late",     "cable",     "hang-up"};
    return names[static_cast<int>(fault)];
}

struct SoakCase {
    ModelFamily family;
    int type;
    int hours;  // of virtual time; PELORANE_SOAK_HOURS sets another length for every scheme
};

// A positive PELORANE_SOAK_HOURS overrides every case's own length. A non-number or zero gives
// atoi 0, so the case keeps its own hours.
int SoakHours(int hours) {
    const char* wanted = std::getenv("PELORANE_SOAK_HOURS");
    return wanted && std::atoi(wanted) > 0 ? std::atoi(wanted) : hours;
}

class Soak : public ::testing::TestWithParam<SoakCase> {
protected:
    // Cable, HangUp and SlowBytes need their own set-up. Every other fault is mapped through
    // KindOf.
    void Start(ControllerRig& rig, SoakFault fault) {
        auto& ports = *rig.ports;
        switch (fault) {
            case SoakFault::Cable:
                // The cable is pulled for an hour from the wire clock's current tick, far longer
                // than any fault here. So it is PlugCable in End that actually ends the fault.
                ports.faults.PullCable(ports.wireClock().TickMs(), 3'600'000);
                break;
            case SoakFault::HangUp:
                ports.simLine().HangUp();
                break;
            case SoakFault::SlowBytes:
                // A tick's time a byte: a reply spreads over several seconds.
                ports.faults.SetSlowByteMs(200);
                ports.faults.Set(sim::FaultKind::SlowBytes);
                break;
            default:
                ports.faults.Set(KindOf(fault), 0);
                break;
        }
    }
    // Undoes every kind of fault at once, whichever one Start began, so it needs no argument.
    void End(ControllerRig& rig) {
        rig.ports->faults.Clear();
        rig.ports->faults.PlugCable();
        rig.ports->simLine().SetPresent(true);
    }
    static sim::FaultKind KindOf(SoakFault fault) {
        switch (fault) {
            case SoakFault::NoReply:
                return sim::FaultKind::NoReply;
            case SoakFault::WrongCrc:
                return sim::FaultKind::WrongCrc;
            case SoakFault::Exception:
                return sim::FaultKind::Exception;
            case SoakFault::Garbage:
                return sim::FaultKind::Garbage;
            case SoakFault::DropByte:
                return sim::FaultKind::DropByte;
            case SoakFault::Late:
                return sim::FaultKind::Late;
            default:
                return sim::FaultKind::None;
        }
    }
};

// Hours of monitoring with a random fault every few minutes: monitoring always resumes
// soon after the fault ends, and every stored value stays where its register belongs.
TEST_P(Soak, MonitoringAlwaysResumesAndNoValueIsMisplaced) {
    const SoakCase& c = GetParam();
    sim::SimConfig config;
    config.protocolType = c.type;
    ControllerRig rig(c.family, config, {PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 9, 0));
    rig.Connect();
    ASSERT_TRUE(rig.TickUntil([&] { return !rig.ui.cycles.empty(); }, 100));

    // The seed is fixed per protocol type, so a failing run repeats exactly.
    std::mt19937 random(20261215u + static_cast<unsigned>(c.type));
    // At the end of every cycle each series holds one value per sample.
    const auto& store = rig.controller->store();
    int misaligned = 0;
    rig.ui.onCycle = [&] {
        const size_t samples = store.sampleTicks().size();
        for (auto series : {FloatSeries::Pac, FloatSeries::Etoday, FloatSeries::Etotal}) {
            if (store.SeriesLength(series) != samples) ++misaligned;
        }
    };
    const int hours = SoakHours(c.hours);
    // This is in uint32 milliseconds, and the sum may wrap past 2^32. The loop conditions below
    // allow for that.
    const uint32_t soakEnd = rig.Now() + static_cast<uint32_t>(hours) * 3600 * 1000;
    int faults = 0;
    // The difference is unsigned. With Now 1000 and soakEnd 5000 it wraps to 2^32 - 4000, above
    // 2^31, so the loop runs. Once Now reaches soakEnd, the difference is small and the loop
    // stops. This holds for gaps under 2^31 ms.
    while (rig.Now() - soakEnd > 0x8000'0000u) {  // until soakEnd, wrap-safe
        const auto fault = static_cast<SoakFault>(random() % 9);
        // A fault lasts from 5 s to just under 60 s.
        const uint32_t faultMs = 5'000 + random() % 55'000;
        Start(rig, fault);
        const uint32_t faultEnd = rig.Now() + faultMs;
        while (rig.Now() - faultEnd > 0x8000'0000u) rig.Tick();
        End(rig);
        ++faults;

        const size_t cycles = rig.ui.cycles.size();
        const uint32_t ended = rig.Now();
        while (rig.ui.cycles.size() == cycles && rig.Now() - ended <= kResumeBoundMs) rig.Tick();
        ASSERT_GT(rig.ui.cycles.size(), cycles)
            << "no cycle " << kResumeBoundMs << " ms after a " << Name(fault) << " fault of "
            << faultMs << " ms (fault " << faults << ", step " << rig.controller->pollStep() << ")";
        // A clean stretch lasts from 30 s to just under 120 s.
        const uint32_t cleanEnd = rig.Now() + 30'000 + random() % 90'000;
        while (rig.Now() - cleanEnd > 0x8000'0000u) rig.Tick();
    }
    // A round takes at most about 60 + 40 + 120 = 220 s, so one hour holds at least about 16
    // rounds.
    EXPECT_GT(faults, 15 * hours);
    EXPECT_EQ(misaligned, 0);

    // A value stored from the wrong register would fall outside these plausible ranges.
    for (float watts : store.Series(FloatSeries::Pac)) ASSERT_LT(watts, 30000.0f);
    for (float hertz : store.Series(FloatSeries::Fr)) ASSERT_TRUE(hertz > 45.0f && hertz < 65.0f);
    for (float volts : store.Series(FloatSeries::Vac1))
        ASSERT_TRUE(volts > 150.0f && volts < 300.0f);
    // Starting from 0 also rejects a negative first total.
    float lastTotal = 0;
    for (float total : store.Series(FloatSeries::Etotal)) {
        ASSERT_GE(total, lastTotal);  // the energy counter never runs backwards
        lastTotal = total;
    }
}

// The generator builds unique names from family and type, for example SinglePhaseType1 and
// ThreePhaseType2.
INSTANTIATE_TEST_SUITE_P(Schemes, Soak,
                         ::testing::Values(SoakCase{ModelFamily::SinglePhase, 1, 1},
                                           SoakCase{ModelFamily::SinglePhase, 2, 2},
                                           SoakCase{ModelFamily::ThreePhase, 2, 1}),
                         [](const auto& info) {
                             return std::string(info.param.family == ModelFamily::SinglePhase
                                                    ? "SinglePhase"
                                                    : "ThreePhase") +
                                    "Type" + std::to_string(info.param.type);
                         });

}  // namespace
}  // namespace pelorane::controller::testing
