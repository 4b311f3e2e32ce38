// The state and fault texts of a sample, from the words as the inverter sends them and the
// store keeps them.
#include <gtest/gtest.h>

#include "base/VirtualClock.h"
#include "controller/InverterStatus.h"
#include "store/NotAvailable.h"
#include "store/TestResult.h"

namespace pelorane::controller {
namespace {

using base::ModelFamily;
using store::IntegerSeries;
using Strings = std::vector<std::string>;

// One row of the table: family and protocolType choose the path the words take into the store, and
// faults lists the expected texts in the order InverterStatusOf returns them. A row whose name
// says trip sets more than one bit: 0x2800 has two bits set and 0x0001 one, giving the three
// expected texts.
struct StatusCase {
    const char* name;
    ModelFamily family;
    int protocolType;
    // State register, then the fault registers in the order the inverter sends them.
    uint16_t state, fault1High, fault1Low, fault2;
    std::string stateText;
    StateTone tone;
    Strings faults;
};

// One sample's state and fault words through the store, as the monitoring cycle feeds it.
InverterStatus StatusThroughStore(const StatusCase& c) {
    base::CVirtualClock clock(0);
    store::CTestResult store(c.family, clock);
    // Single-phase types 0 and 1 store by index, 41 for the state and 39 and 40 for the two fault
    // halves, and never store fault2, so those rows leave it 0. Every other pairing, including
    // three-phase type 1, stores all four words by register number 30026 to 30029.
    if (c.family == ModelFamily::SinglePhase && c.protocolType != 2) {
        store.StoreIndexedWord(39, c.fault1High, 1);
        store.StoreIndexedWord(40, c.fault1Low, 1);
        store.StoreIndexedWord(41, c.state, 1);
    } else {
        store.StoreNumberedWord(30026, c.state, 1);
        store.StoreNumberedWord(30027, c.fault1High, 1);
        store.StoreNumberedWord(30028, c.fault1Low, 1);
        store.StoreNumberedWord(30029, c.fault2, 1);
    }
    // Reads the newest element of an integer series, or kNotAvailable when the stored words never
    // reached that series. This is the same marker the second test passes in directly.
    const auto last = [&](IntegerSeries s) {
        return store.SeriesLength(s) ? store.At(s, store.SeriesLength(s) - 1)
                                     : store::kNotAvailable;
    };
    // The status is built only from what the store made of the words, so each row also checks how
    // the store joins the two fault halves into FaultState1.
    return InverterStatusOf(c.family, c.protocolType, last(IntegerSeries::SystemState),
                            last(IntegerSeries::FaultState1), last(IntegerSeries::FaultState2));
}

TEST(InverterStatus, StateAndFaultTextsOfEachFamilyAndNumbering) {
    const StatusCase cases[] = {
        {"single-phase index, producing",
         ModelFamily::SinglePhase,
         1,
         1,
         0,
         0,
         0,
         "Inverting",
         StateTone::Producing,
         {}},
        {"single-phase index, trip",
         ModelFamily::SinglePhase,
         0,
         3,
         0x2800,
         0x0001,
         0,
         "Fault",
         StateTone::Fault,
         {"2.5V Ref Fault", "Grid V Fault", "High Temperature"}},
        {"single-phase index, warning",
         ModelFamily::SinglePhase,
         1,
         2,
         0,
         0,
         0,
         "Warning",
         StateTone::Warning,
         {}},
        {"single-phase registers, trip",
         ModelFamily::SinglePhase,
         2,
         128,
         0,
         0x0018,
         0,
         "Fault",
         StateTone::Fault,
         {"Grid voltage fault", "Grid frequency fault"}},
        {"single-phase registers, waiting",
         ModelFamily::SinglePhase,
         2,
         8,
         0,
         0,
         0,
         "Waiting",
         StateTone::Idle,
         {}},
        // The low register's top bit makes the store's signed sum borrow from the high one.
        {"three-phase, every fault register",
         ModelFamily::ThreePhase,
         2,
         128,
         0x0001,
         0x8000,
         0x0001,
         "Fault",
         StateTone::Fault,
         {"autotest failure", "A phase over voltage", "Fan fault"}},
        {"three-phase, producing",
         ModelFamily::ThreePhase,
         1,
         1,
         0,
         0,
         0,
         "Inverting",
         StateTone::Producing,
         {}},
        {"unknown state code", ModelFamily::SinglePhase, 2, 77, 0, 0, 0, "", StateTone::Idle, {}},
    };
    // The rows share one test, so each expectation carries the row's name to show which row
    // failed.
    for (const StatusCase& c : cases) {
        const InverterStatus status = StatusThroughStore(c);
        EXPECT_EQ(status.stateText, c.stateText) << c.name;
        EXPECT_EQ(status.tone, c.tone) << c.name;
        EXPECT_EQ(status.faultTexts, c.faults) << c.name;
    }
}

TEST(InverterStatus, WordsTheInverterMarkedAsMissingGiveNoTexts) {
    const InverterStatus status = InverterStatusOf(ModelFamily::ThreePhase, 2, store::kNotAvailable,
                                                   store::kNotAvailable, store::kNotAvailable);
    // Three marker inputs must give exactly a default-constructed InverterStatus: no state text
    // and no fault texts.
    EXPECT_EQ(status, InverterStatus{});
}

}  // namespace
}  // namespace pelorane::controller
