/*
 * Checks CTestResult, which turns 16-bit device words into float and integer series that share one
 * list of sample ticks. Each word arrives by index or by register number, together with a scale. A
 * word at a start register, such as index 11 or register 30001, appends the clock's tick and so
 * opens a sample; other words append to their own series. The high half of a 32-bit pair waits in
 * pending state, shared by both numberings, until its low half arrives. Decoding tests feed single
 * words or pairs to a fresh store. Fixtures replay whole monitoring cycles against scale tables
 * restated here and against link::ScaleOf, then check column lookup, ClearAll and copying.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "link/RegisterMap.h"
#include "store/SampleValues.h"
#include "store/TestResult.h"
#include "support/FakeClock.h"

namespace pelorane::store {
namespace {

using base::ModelFamily;
using ScaleTable = std::function<float(int)>;
using F = FloatSeries;
using U = IntegerSeries;

using support::FakeClock;

// Index numbers the index table that the single-phase cycle reads (11 to 45); Register numbers the
// 30001, 31001 and 40001 blocks.
enum class Numbering { Index, Register };

// reg is an index or a register number, depending on the Numbering the word is fed with. scale is
// what a scale table gives that register: usually a divisor, ignored by some series, and read as
// "signed" when negative.
struct Word {
    int reg;
    uint16_t word;
    float scale;
};

// Words go in the given order, so a pair only combines when its high word comes before its low
// word.
void Feed(CTestResult& store, Numbering numbering, const std::vector<Word>& words) {
    for (const Word& w : words) {
        if (numbering == Numbering::Index) {
            store.StoreIndexedWord(w.reg, w.word, w.scale);
        } else {
            store.StoreNumberedWord(w.reg, w.word, w.scale);
        }
    }
}

// Builds the list by casting every value from 0 up to Count - 1, so TotalElements also sees series
// that no case names.
std::vector<F> AllFloatSeries() {
    std::vector<F> all;
    for (int i = 0; i < static_cast<int>(F::Count); ++i) {
        all.push_back(static_cast<F>(i));
    }
    return all;
}

std::vector<U> AllIntegerSeries() {
    std::vector<U> all;
    for (int i = 0; i < static_cast<int>(U::Count); ++i) {
        all.push_back(static_cast<U>(i));
    }
    return all;
}

// One decoded word that is not at a start register gives 1; an untouched store gives 0.
std::size_t TotalElements(const CTestResult& store) {
    std::size_t total = store.sampleTicks().size();
    for (F s : AllFloatSeries()) {
        total += store.SeriesLength(s);
    }
    for (U s : AllIntegerSeries()) {
        total += store.SeriesLength(s);
    }
    return total;
}

// Words of one value, the series they land in and the value they give there.
struct DecodingCase {
    std::string name;
    Numbering numbering;
    std::vector<Word> words;
    // The variant alternative picks the accessor that is checked, float or integer.
    std::variant<F, U> series;
    // Held as a double so it fits float results and 32-bit integers such as 0xFFFF0002 alike;
    // integer cases cast it to uint32_t before comparing.
    double value;
};

// One value decoded from one register or a high/low pair: it lands in exactly one series.
TEST(TestResultDecoding, EachWordLandsInItsSeriesWithItsValue) {
    // In index pairs the high word comes first. 0x0001 and 0x86A0 make 0x186A0 = 100000, which
    // over scale 10 gives Pac 10000. The state pair adds its low half as signed: 0x0001 with
    // 0x8001 gives 65536 - 32767 = 32769, and 0x8000 with 0x8000 gives 0x80000000 - 32768 =
    // 0x7FFF8000 in 32 bits. IacShift 19 / 10 = 1.9 is stored as 1.
    const auto I = Numbering::Index;
    const auto R = Numbering::Register;
    // Register 30016 is read signed, so 0xFFF6 = -10 over 100 gives -0.1. Register 30007 reads the
    // same bits unsigned: 65526 over 1000 gives 65.526. The pair 30005/30006 is 0x11170 = 70000,
    // over 10 gives 7000. A negative scale reads the word signed and divides by its magnitude, so
    // 0xFFF6 with -10 gives -1.
    const DecodingCase cases[] = {
        {"Pac from high 0x0001 and low 0x86A0",
         I,
         {{22, 0x0001, 10}, {23, 0x86A0, 10}},
         F::Pac,
         10000.0},
        {"Pac is a signed 32-bit value", I, {{22, 0xFFFF, 10}, {23, 0xFFF6, 10}}, F::Pac, -1.0},
        {"Etotal with high word", I, {{25, 0x0002, 10}, {26, 0x0010, 10}}, F::Etotal, 13108.8},
        {"Etoday is a single word", I, {{24, 523, 10}}, F::Etoday, 52.3},
        {"Vac1", I, {{15, 2301, 10}}, F::Vac1, 230.1},
        {"Fr", I, {{21, 5003, 100}}, F::Fr, 50.03},
        {"Tambt", I, {{31, 352, 10}}, F::Tambt, 35.2},
        {"Vbus_i from index 42", I, {{42, 3801, 10}}, F::Vbus_i, 380.1},
        {"Vbus from index 43", I, {{43, 3802, 10}}, F::Vbus, 380.2},
        {"DCIr is signed", I, {{35, 0xFFF6, 1}}, F::DCIr, -10.0},
        {"TToday high 0 word 125", I, {{27, 0, 1}, {28, 125, 1}}, U::TToday, 125},
        {"TTotal with high word", I, {{29, 2, 1}, {30, 3, 1}}, U::TTotal, 131075},
        {"IacShift truncates", I, {{32, 19, 10}}, U::IacShift, 1},
        {"FaultState1 adds the low half signed",
         I,
         {{39, 0x0001, 1}, {40, 0x8001, 1}},
         U::FaultState1,
         32769},
        {"FaultState1 negative high half",
         I,
         {{39, 0xFFFF, 1}, {40, 0x0002, 1}},
         U::FaultState1,
         0xFFFF0002u},
        {"FaultState1 wraps at 32 bits",
         I,
         {{39, 0x8000, 1}, {40, 0x8000, 1}},
         U::FaultState1,
         0x7FFF8000u},
        {"SystemState unchanged", I, {{41, 3, 1}}, U::SystemState, 3},
        {"ACIl ignores the scale", I, {{76, 25, 10}}, U::ACIl, 25},
        {"Riso1 unchanged", I, {{78, 2000, 1}}, U::Riso1, 2000},

        {"Pfactor 0xFFF6 is signed", R, {{30016, 0xFFF6, 100}}, F::Pfactor, -0.1},
        {"Vac1 0xFFF6 is unsigned", R, {{30007, 0xFFF6, 1000}}, F::Vac1, 65.526},
        {"TToday 125 with scale 1", R, {{30023, 125, 1}}, U::TToday, 125},
        {"Pdc with high word", R, {{30005, 0x0001, 10}, {30006, 0x1170, 10}}, U::Pdc, 7000},
        {"Pac with high word is unsigned",
         R,
         {{30017, 0xFFFF, 1}, {30018, 0xFFF6, 1e6f}},
         F::Pac,
         4294.967286},
        {"Etoday with high word", R, {{30019, 0, 10}, {30020, 523, 10}}, F::Etoday, 52.3},
        {"Etotal with high word", R, {{30021, 2, 10}, {30022, 0x1234, 10}}, F::Etotal, 13573.2},
        {"TTotal with high word", R, {{30024, 1, 1}, {30025, 0x0010, 1}}, U::TTotal, 65552},
        {"FaultState2", R, {{30029, 9, 1}}, U::FaultState2, 9},
        {"Riso2 scale 0.1 gives exactly ten times", R, {{30037, 125, 0.1f}}, U::Riso2, 1250},
        {"Riso1 ignores the scale", R, {{30036, 125, 0.1f}}, U::Riso1, 125},
        {"SystemState", R, {{30026, 4, 1}}, U::SystemState, 4},
        {"ACIl", R, {{30035, 18, 1}}, U::ACIl, 18},
        {"Il_i", R, {{31015, 17, 1}}, U::Il_i, 17},
        {"DCIs", R, {{31020, 0xFFFE, 1}}, U::DCIs, 65534},
        {"DCIt", R, {{31021, 5, 1}}, U::DCIt, 5},
        {"FaultState1 adds the low half signed",
         R,
         {{30027, 0x0001, 1}, {30028, 0x8001, 1}},
         U::FaultState1,
         32769},
        {"Tboost is signed", R, {{31001, 0xFFCE, 10}}, F::Tboost, -5.0},
        {"DCIr divides by the magnitude", R, {{31019, 0xFFFD, -1}}, F::DCIr, -3.0},
        {"Ur_i", R, {{31007, 2300, 10}}, F::Ur_i, 230.0},
        {"Fr_i", R, {{31016, 5001, 100}}, F::Fr_i, 50.01},
        {"Tambt below zero with scale -10", R, {{30032, 0xFFF6, -10}}, F::Tambt, -1.0},
        {"Tambt above zero with scale -10", R, {{30032, 250, -10}}, F::Tambt, 25.0},
    };
    // Each case gets a fresh store, so no pending high word or earlier element carries over from
    // another case.
    FakeClock clock{0};
    for (const DecodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestResult store(ModelFamily::ThreePhase, clock);
        Feed(store, c.numbering, c.words);
        // Exactly one element in all: the word opens no sample, and the high half of a pair adds
        // nothing by itself.
        ASSERT_EQ(TotalElements(store), 1u);
        if (const F* f = std::get_if<F>(&c.series)) {
            ASSERT_EQ(store.SeriesLength(*f), 1u);
            EXPECT_FLOAT_EQ(store.At(*f, 0), static_cast<float>(c.value));
        } else {
            const U u = std::get<U>(c.series);
            ASSERT_EQ(store.SeriesLength(u), 1u);
            EXPECT_EQ(store.At(u, 0), static_cast<uint32_t>(c.value));
        }
    }
}

// The marker of a missing value depends on how the register is read: its width, and whether
// it is signed. Each missing value still takes its place in its series (one element, as any
// other word); the same bits read with the other signedness stay a number.
TEST(TestResultDecoding, MarkerWordsStoreAMissingValue) {
    // Only a flag inside this table. Cases holding it expect IsNotAvailable to hold, and the
    // number itself is never compared.
    constexpr double kMissing = -12345678.0;  // "expect not available" in the table
    const auto I = Numbering::Index;
    const auto R = Numbering::Register;
    // Read unsigned, 0x8000 is 32768, so over 100 it gives 327.68. Read signed it is the marker,
    // while signed 0xFFFF is -1, so Tboost gives -1 / 10 = -0.1. With scale -1000, 0x8001 is
    // -32767 and gives -32.767. Among pairs, unsigned 0x8000'0000 over 1e6 is 2147.483648, and
    // signed 0x8000'0001 over 1e7 is -214.7483647. The state pair 0x7FFF with 0xFFFF is 0x7FFF0000
    // - 1 = 0x7FFEFFFF.
    const DecodingCase cases[] = {
        // Unsigned 16-bit.
        {"unsigned 0xFFFF", R, {{30007, 0xFFFF, 10}}, F::Vac1, kMissing},
        {"unsigned 0x8000 is a number", R, {{30007, 0x8000, 100}}, F::Vac1, 327.68},
        {"unsigned 0xFFFF at the sample start", R, {{30001, 0xFFFF, 10}}, F::Vpv1, kMissing},
        {"unsigned 0xFFFF at the index sample start", I, {{11, 0xFFFF, 10}}, F::Vpv1, kMissing},
        {"unsigned 0xFFFE is a number", I, {{15, 0xFFFE, 1000}}, F::Vac1, 65.534},
        {"integer 0xFFFF", R, {{30023, 0xFFFF, 1}}, U::TToday, kMissing},
        {"integer 0xFFFF not multiplied by scale 0.1",
         R,
         {{30037, 0xFFFF, 0.1f}},
         U::Riso2,
         kMissing},
        {"integer 0xFFFF not divided by scale 10", I, {{32, 0xFFFF, 10}}, U::IacShift, kMissing},
        {"integer 0x8000 is a number", R, {{30023, 0x8000, 1}}, U::TToday, 32768},
        {"raw 0xFFFF", R, {{30026, 0xFFFF, 1}}, U::SystemState, kMissing},
        {"raw 0xFFFF whatever the scale", R, {{31020, 0xFFFF, -1}}, U::DCIs, kMissing},
        {"raw 0xFFFF by index", I, {{41, 0xFFFF, 1}}, U::SystemState, kMissing},
        {"raw 0x8000 is a number", R, {{30035, 0x8000, 1}}, U::ACIl, 32768},
        // Signed 16-bit: by its rule, or by a negative scale.
        {"signed 0x8000", R, {{31001, 0x8000, 10}}, F::Tboost, kMissing},
        {"signed 0x8000 by index", I, {{35, 0x8000, 1}}, F::DCIr, kMissing},
        {"signed 0x8000 with a negative scale", R, {{30032, 0x8000, -10}}, F::Tambt, kMissing},
        {"signed 0xFFFF is -1", R, {{31001, 0xFFFF, 10}}, F::Tboost, -0.1},
        {"signed 0xFFFF by index is -1", I, {{35, 0xFFFF, 1}}, F::DCIr, -1.0},
        {"negative scale: 0xFFFF is -1", R, {{30032, 0xFFFF, -10}}, F::Tambt, -0.1},
        {"negative scale: 0x8001 is a number", R, {{30032, 0x8001, -1000}}, F::Tambt, -32.767},
        // Unsigned 32-bit pairs.
        {"unsigned pair all ones", R, {{30017, 0xFFFF, 1}, {30018, 0xFFFF, 1}}, F::Pac, kMissing},
        {"unsigned pair all ones, scale 10",
         R,
         {{30021, 0xFFFF, 10}, {30022, 0xFFFF, 10}},
         F::Etotal,
         kMissing},
        {"unsigned pair 0x8000'0000 is a number",
         R,
         {{30017, 0x8000, 1e6f}, {30018, 0, 1e6f}},
         F::Pac,
         2147.483648},
        {"unsigned pair with a low word 0xFFFF is a number",
         R,
         {{30017, 0, 10}, {30018, 0xFFFF, 10}},
         F::Pac,
         6553.5},
        {"integer pair all ones", R, {{30005, 0xFFFF, 1}, {30006, 0xFFFF, 1}}, U::Pdc, kMissing},
        {"integer pair all ones, scale 10",
         I,
         {{29, 0xFFFF, 10}, {30, 0xFFFF, 10}},
         U::TTotal,
         kMissing},
        {"integer pair 0x8000'0000 is a number",
         I,
         {{27, 0x8000, 1}, {28, 0, 1}},
         U::TToday,
         0x80000000u},
        // Signed 32-bit pairs.
        {"signed pair 0x8000'0000", I, {{22, 0x8000, 10}, {23, 0, 10}}, F::Pac, kMissing},
        {"signed pair 0x8000'0000 for Etotal",
         I,
         {{25, 0x8000, 10}, {26, 0, 10}},
         F::Etotal,
         kMissing},
        {"signed pair all ones", I, {{22, 0xFFFF, 10}, {23, 0xFFFF, 10}}, F::Pac, kMissing},
        {"signed pair all ones for Etotal",
         I,
         {{25, 0xFFFF, 10}, {26, 0xFFFF, 10}},
         F::Etotal,
         kMissing},
        {"signed pair 0xFFFF'FFFE is a number",
         I,
         {{22, 0xFFFF, 10}, {23, 0xFFFE, 10}},
         F::Pac,
         -0.2},
        {"signed pair 0x8000'0001 is a number",
         I,
         {{22, 0x8000, 1e7f}, {23, 1, 1e7f}},
         F::Pac,
         -214.7483647},
        // The state word is a 32-bit mask: all ones is the marker, whatever the halves' signs.
        {"state all ones", R, {{30027, 0xFFFF, 1}, {30028, 0xFFFF, 1}}, U::FaultState1, kMissing},
        {"state all ones by index",
         I,
         {{39, 0xFFFF, 1}, {40, 0xFFFF, 1}},
         U::FaultState1,
         kMissing},
        {"state 0x8000'0000 is a number",
         R,
         {{30027, 0x8000, 1}, {30028, 0, 1}},
         U::FaultState1,
         0x80000000u},
        {"state high all ones, low 0xFFFE",
         I,
         {{39, 0xFFFF, 1}, {40, 0xFFFE, 1}},
         U::FaultState1,
         0xFFFEFFFEu},
        {"state high 0x7FFF, low all ones",
         I,
         {{39, 0x7FFF, 1}, {40, 0xFFFF, 1}},
         U::FaultState1,
         0x7FFEFFFFu},
    };
    FakeClock clock{0};
    for (const DecodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestResult store(ModelFamily::ThreePhase, clock);
        Feed(store, c.numbering, c.words);
        // Ticks are left out because the cases at register 30001 and index 11 also open a sample.
        // Every case still adds exactly one series element.
        ASSERT_EQ(TotalElements(store) - store.sampleTicks().size(), 1u);
        const bool missing = c.value == kMissing;
        if (const F* f = std::get_if<F>(&c.series)) {
            ASSERT_EQ(store.SeriesLength(*f), 1u);
            const float value = store.At(*f, 0);
            EXPECT_EQ(IsNotAvailable(value), missing) << value;
            if (!missing) {
                EXPECT_FLOAT_EQ(value, static_cast<float>(c.value));
            }
        } else {
            const U u = std::get<U>(c.series);
            ASSERT_EQ(store.SeriesLength(u), 1u);
            const uint32_t value = store.At(u, 0);
            EXPECT_EQ(IsNotAvailable(value), missing) << value;
            if (!missing) {
                EXPECT_EQ(value, static_cast<uint32_t>(c.value));
            }
        }
    }
}

// Some of these are read by the cycles below, such as index 12, register 30030 and the serial
// block from 40007. An all-ones word at any of them adds no element and leaves the pending words
// and the model word unchanged.
TEST(TestResultDecoding, WordsOutsideTheTablesAreNotKept) {
    FakeClock clock{0};
    CTestResult store(ModelFamily::ThreePhase, clock);
    store.StoreIndexedWord(22, 0x1234, 10);
    store.StoreIndexedWord(39, 0x0002, 1);
    for (int index : {-1, 0, 1, 12, 33, 34, 36, 45, 77, 79, 142, 143}) {
        store.StoreIndexedWord(index, 0xFFFF, 1);
    }
    for (int reg :
         {0, 29999, 30030, 30031, 30038, 30201, 31000, 31022, 40003, 40007, 40012, 41001}) {
        store.StoreNumberedWord(reg, 0xFFFF, 1);
    }
    EXPECT_EQ(TotalElements(store), 0u);
    // The two words stored first set the pending high word from Pac's index 22, and the pending
    // state half from index 39, which is kept shifted as 0x0002 << 16 = 0x20000.
    EXPECT_EQ(store.pendingHighWord(), 0x1234);
    EXPECT_EQ(store.pendingStateHigh(), 0x20000);
    EXPECT_EQ(store.modelWord(), 0);
}

// Both numberings open a sample at their start register, using the clock's tick at that moment.
// Ticks are kept as raw 32-bit values, so 0xFFFFFFF0 after 1234 is stored as received.
TEST(TestResultDecoding, StartRegistersStampTheSample) {
    FakeClock clock{0};
    CTestResult store(ModelFamily::SinglePhase, clock);
    clock.SetTick(1234);
    store.StoreIndexedWord(11, 3602, 10);
    clock.SetTick(0xFFFFFFF0u);
    store.StoreNumberedWord(30001, 5203, 10);
    EXPECT_EQ(std::vector<uint32_t>(store.sampleTicks().begin(), store.sampleTicks().end()),
              (std::vector<uint32_t>{1234, 0xFFFFFFF0u}));
    ASSERT_EQ(store.SeriesLength(F::Vpv1), 2u);
    EXPECT_FLOAT_EQ(store.At(F::Vpv1, 0), 360.2f);
    EXPECT_FLOAT_EQ(store.At(F::Vpv1, 1), 520.3f);
}

// The pending high word is not cleared when a low word uses it. 0x0001 from 30017 gives Pac
// 0x10000 = 65536, over 10 giving 6553.6. Etotal's 30022 and TTotal's index 30 then reuse it,
// giving 6553.6 and 65536.
TEST(TestResultDecoding, MissingHighWordReusesTheLastOne) {
    FakeClock clock{0};
    CTestResult store(ModelFamily::ThreePhase, clock);
    store.StoreNumberedWord(30017, 0x0001, 1);
    store.StoreNumberedWord(30018, 0x0000, 10);
    store.StoreNumberedWord(30022, 0x0000, 10);  // its high word 30021 never came
    store.StoreIndexedWord(30, 0x0000, 1);       // the numberings share the pending word
    EXPECT_FLOAT_EQ(store.At(F::Pac, 0), 6553.6f);
    EXPECT_FLOAT_EQ(store.At(F::Etotal, 0), 6553.6f);
    EXPECT_EQ(store.At(U::TTotal, 0), 65536u);
}

// The low state half is combined with the pending half without writing back, so each index-40 word
// gives 0x10000 + 2 = 0x10002 and the pending half stays 0x10000.
TEST(TestResultDecoding, RepeatedLowStateHalfDoesNotPileUp) {
    FakeClock clock{0};
    CTestResult store(ModelFamily::SinglePhase, clock);
    Feed(store, Numbering::Index, {{39, 0x0001, 1}, {40, 0x0002, 1}, {40, 0x0002, 1}});
    EXPECT_EQ(store.At(U::FaultState1, 0), 0x10002u);
    EXPECT_EQ(store.At(U::FaultState1, 1), 0x10002u);
    EXPECT_EQ(store.pendingStateHigh(), 0x10000);
}

// An infinite voltage is no measurement: it is kept as not available, like 0 / 0.
TEST(TestResultDecoding, ZeroScaleGivesNoNumber) {
    FakeClock clock{0};
    CTestResult store(ModelFamily::SinglePhase, clock);
    // 2298 / 0 is infinite and 0 / 0 is undefined; both are stored as NaN in the Vac2 float
    // series.
    store.StoreNumberedWord(30008, 2298, 0);
    store.StoreNumberedWord(30008, 0, 0);
    // Sets TToday's high half to 0, so the index-28 words give 5 / 0 and then 0 / 0.
    store.StoreIndexedWord(27, 0, 1);
    store.StoreIndexedWord(28, 5, 0);
    store.StoreIndexedWord(28, 0, 0);
    EXPECT_TRUE(std::isnan(store.At(F::Vac2, 0)));
    EXPECT_TRUE(std::isnan(store.At(F::Vac2, 1)));
    // An integer cannot hold an infinite quotient: it saturates, 0 / 0 gives 0.
    EXPECT_EQ(store.At(U::TToday, 0), std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(store.At(U::TToday, 1), 0u);
}

// The model word takes no series element. Index 44 stores its word whole and ignores the scale.
// Registers 40001 and 40002 form a high/low pair, so all ones read back as -1. A later index-44
// word replaces the whole value rather than joining a pending half.
TEST(TestResultDecoding, ModelWord) {
    FakeClock clock{0};
    CTestResult store(ModelFamily::ThreePhase, clock);
    EXPECT_EQ(store.modelWord(), 0);
    store.StoreIndexedWord(44, 28, 10);  // kept as received, whatever the scale
    EXPECT_EQ(store.modelWord(), 28);
    store.StoreNumberedWord(40001, 0x4000, 1);
    store.StoreNumberedWord(40002, 0x0123, 1);
    EXPECT_EQ(store.modelWord(), 0x40000123);
    store.StoreNumberedWord(40001, 0xFFFF, 1);
    store.StoreNumberedWord(40002, 0xFFFF, 1);
    EXPECT_EQ(store.modelWord(), -1);
    store.StoreIndexedWord(44, 0xFFFF, 1);
    EXPECT_EQ(store.modelWord(), 0xFFFF);
    EXPECT_EQ(TotalElements(store), 0u);
}

// At throws std::out_of_range for a position at or past the series length, including any position
// in an empty series such as Pac here.
TEST(TestResultAccess, ReadingPastTheEndThrows) {
    FakeClock clock{0};
    CTestResult store(ModelFamily::ThreePhase, clock);
    store.StoreNumberedWord(30026, 1, 1);
    EXPECT_EQ(store.At(U::SystemState, 0), 1u);
    EXPECT_THROW(store.At(U::SystemState, 1), std::out_of_range);
    EXPECT_THROW(store.At(F::Pac, 0), std::out_of_range);
}

// A sample read back from a history file goes in whole, at its own tick, and live words
// after it start the next sample in every series alike.
TEST(TestResultAccess, AppendedSampleFillsEverySeriesAtItsTick) {
    // The clock stands at 90000, but AppendSample records the tick it is passed, 30000.
    FakeClock clock{90'000};
    CTestResult store(ModelFamily::ThreePhase, clock);
    SampleValues values;
    values[F::Pac] = 1234.5f;
    values[U::SystemState] = 3;
    // Series left unset in values still get one not-available element, so every series stays
    // aligned with the one tick.
    store.AppendSample(30'000, values);

    ASSERT_EQ(store.sampleTicks().size(), 1u);
    EXPECT_EQ(store.sampleTicks()[0], 30'000u);
    EXPECT_EQ(store.At(F::Pac, 0), 1234.5f);
    EXPECT_EQ(store.At(U::SystemState, 0), 3u);
    EXPECT_TRUE(IsNotAvailable(store.At(F::Vpv1, 0)));
    EXPECT_TRUE(IsNotAvailable(store.At(U::DCIt, 0)));

    // Opens a second sample at the clock's tick, so the live SystemState word lands at position 1,
    // after the appended value.
    store.StoreNumberedWord(30001, 5203, 10);  // the first register of a live cycle
    store.StoreNumberedWord(30026, 2, 1);
    ASSERT_EQ(store.sampleTicks().size(), 2u);
    EXPECT_EQ(store.sampleTicks()[1], 90'000u);
    EXPECT_FLOAT_EQ(store.At(F::Vpv1, 1), 520.3f);
    EXPECT_EQ(store.At(U::SystemState, 1), 2u);
}

// Scale tables of the registers the monitoring cycles read, restated from the device's
// register documentation so that the test does not lean on the code it checks.
float IndexScale(int k) {
    // Indexes outside these ranges give -1. The cycles below read only 11 to 41, 44 and 45, so
    // they never reach that fallback.
    if (k >= 11 && k <= 20) return 10;
    if (k == 21) return 100;
    if (k >= 22 && k <= 26) return 10;
    if (k >= 27 && k <= 30) return 1;
    if (k == 31) return 10;
    if (k >= 32 && k <= 41) return 1;
    if (k >= 42 && k <= 44) return 10;
    if (k == 45) return 100;
    return -1;
}

float ThreePhaseScale(int r) {
    // 30032 has a negative scale, so Tambt is read signed. With scale 0.1, 30036 leaves Riso1
    // unchanged, while 30037 makes Riso2 ten times its word. Every register the cycles read is
    // covered, so the final -1 is not reached by them.
    const std::map<int, float> singles = {{30001, 10},  {30002, 100}, {30003, 10}, {30004, 100},
                                          {30032, -10}, {30033, 10},  {30034, 1},  {30035, 1}};
    if (auto it = singles.find(r); it != singles.end()) return it->second;
    if (r >= 30005 && r <= 30006) return 1;
    if (r >= 30007 && r <= 30009) return 10;
    if (r >= 30010 && r <= 30016) return 100;
    if (r >= 30017 && r <= 30018) return 1;
    if (r >= 30019 && r <= 30022) return 10;
    if (r >= 30023 && r <= 30031) return 1;
    if (r >= 30036 && r <= 30037) return 0.1f;
    if (r >= 31001 && r <= 31009) return 10;
    if (r >= 31010 && r <= 31012) return 100;
    if (r >= 31013 && r <= 31014) return 10;
    if (r == 31015) return 1;
    if (r >= 31016 && r <= 31018) return 100;
    if (r >= 31019 && r <= 31021) return 1;
    if (r >= 40001 && r <= 40012) return 1;
    return -1;
}

float SinglePhaseType2Scale(int r) {
    // Zero marks a register with no numeric scale in this family. The decoder still stores an
    // element for it, which is NaN for a float such as Vac2 at 30008. 31019 has -1, so DCIr reads
    // 0xFFFD signed and gives -3.
    const std::map<int, float> table = {
        {30001, 10},  {30002, 100}, {30003, 10}, {30004, 100}, {30005, 1},    {30006, 1},
        {30007, 10},  {30008, 0},   {30009, 0},  {30010, 100}, {30011, 0},    {30012, 0},
        {30013, 100}, {30014, 0},   {30015, 0},  {30016, 100}, {30017, 1},    {30018, 1},
        {30032, 10},  {30033, 10},  {30034, 1},  {30035, 1},   {30036, 0.1f}, {30037, 0.1f},
        {31001, 0},   {31002, 10},  {31007, 10}, {31010, 100}, {31015, 1},    {31016, 100},
        {31019, -1},  {31020, 0}};
    if (auto it = table.find(r); it != table.end()) return it->second;
    if (r >= 30019 && r <= 30022) return 10;
    if (r >= 30023 && r <= 30031) return 1;
    if (r >= 40001 && r <= 40012) return 1;
    return 0;  // 31003-31006, 31008-31009, 31011-31014, 31017-31018
}

// Replays an index-numbered monitoring cycle on a single-phase store, taking each word from words.
class IndexCycle : public ::testing::Test {
protected:
    // Step 0 reads indexes 44 and 45, step 1 indexes 11 to 41.
    void ReadBlock(int first, int count, const ScaleTable& scale) {
        for (int k = first; k < first + count; ++k) {
            // Indexes with no entry in words are sent as 0 and still decode to an element wherever
            // that index feeds a series.
            store.StoreIndexedWord(k, words.count(k) ? words.at(k) : 0, scale(k));
        }
    }

    // Step 0 runs at tick 0 and opens no sample. The step-1 reads at ticks 1000 and 6000 make the
    // only two samples, and the checks read the second.
    void RunCycles(const ScaleTable& scale) {
        ReadBlock(44, 2, scale);
        clock.SetTick(1000);
        ReadBlock(11, 31, scale);
        clock.SetTick(6000);
        ReadBlock(11, 31, scale);
    }

    void ExpectCycleSeries() const;

    FakeClock clock{0};
    CTestResult store{ModelFamily::SinglePhase, clock};
    // Pac's pair 22/23 is 0 and 28500, so over 10 it gives 2850. Etotal's pair 25/26 is 0x10100 =
    // 65792, which gives 6579.2. Index 35 0xFFFB is -5 signed. Index 44 gives model word 28, and
    // index 45 changes neither that word nor any series.
    std::map<int, uint16_t> words = {
        {44, 28},    {45, 512}, {11, 3602}, {12, 3555},   {15, 2305}, {21, 5002}, {22, 0},
        {23, 28500}, {24, 123}, {25, 1},    {26, 0x0100}, {27, 0},    {28, 412},  {29, 0},
        {30, 9000},  {31, 352}, {32, 3},    {35, 0xFFFB}, {39, 0},    {40, 4},    {41, 1},
    };
};

void IndexCycle::ExpectCycleSeries() const {
    EXPECT_EQ(store.modelWord(), 28);
    ASSERT_EQ(store.sampleTicks().size(), 2u);
    EXPECT_EQ(store.sampleTicks()[1], 6000u);
    const std::pair<F, float> floats[] = {
        {F::Vpv1, 360.2f},  {F::Vac1, 230.5f},    {F::Fr, 50.02f},   {F::Pac, 2850.0f},
        {F::Etoday, 12.3f}, {F::Etotal, 6579.2f}, {F::Tambt, 35.2f}, {F::DCIr, -5.0f},
    };
    const std::pair<U, uint32_t> integers[] = {
        {U::TToday, 412},    {U::TTotal, 9000},   {U::IacShift, 3},
        {U::FaultState1, 4}, {U::SystemState, 1},
    };
    for (const auto& [series, value] : floats) {
        SCOPED_TRACE(static_cast<int>(series));
        ASSERT_EQ(store.SeriesLength(series), 2u);
        EXPECT_FLOAT_EQ(store.At(series, 1), value);
    }
    for (const auto& [series, value] : integers) {
        SCOPED_TRACE(static_cast<int>(series));
        ASSERT_EQ(store.SeriesLength(series), 2u);
        EXPECT_EQ(store.At(series, 1), value);
    }
    // Nothing else: 2 ticks and 2 elements in each of the 13 series.
    EXPECT_EQ(TotalElements(store), 2u * 14);
}

TEST_F(IndexCycle, SinglePhaseType1CycleFillsItsSeries) {
    RunCycles(IndexScale);
    ExpectCycleSeries();
}

// The decoder's own scale lookup must give the same series as the restated table does.
TEST_F(IndexCycle, SinglePhaseType1CycleWithTheLinkScales) {
    RunCycles([](int k) { return link::ScaleOf(ModelFamily::SinglePhase, 1, k); });
    ExpectCycleSeries();
}

// Register-scheme cycle: serial number, model code, then the three live blocks.
class RegisterCycle : public ::testing::Test {
protected:
    // words.at throws for a register missing from the map, so every register a block reads needs
    // an entry.
    void ReadBlock(CTestResult& store, int first, int count, const ScaleTable& scale) {
        for (int r = first; r < first + count; ++r) {
            store.StoreNumberedWord(r, words.at(r), scale(r));
        }
    }

    // The serial and model blocks are read once, at tick 0. Each live pass then reads 30001 to
    // 30020, 30021 to 30037, and lastBlockCount registers from 31001: 21 reaches DCIt at 31021,
    // and 20 stops before it. Only 30001 opens a sample, at 5000 and at 10000.
    void RunCycles(CTestResult& store, int lastBlockCount, const ScaleTable& scale) {
        ReadBlock(store, 40007, 3, scale);
        ReadBlock(store, 40001, 2, scale);
        for (uint32_t tick : {5000u, 10000u}) {
            clock.SetTick(tick);
            ReadBlock(store, 30001, 20, scale);
            ReadBlock(store, 30021, 17, scale);
            ReadBlock(store, 31001, lastBlockCount, scale);
        }
    }

    FakeClock clock{0};
    // 30016 0xFFA0 is -96 signed, so over 100 it gives Pfactor -0.96. 31005 0xFFFB is -5, which
    // over 10 gives Vmid -0.5. 30024/30025 give 0x10010 = 65552 for TTotal. 30037 1999 with scale
    // 0.1 gives Riso2 19990, while Riso1 keeps 2000.
    std::map<int, uint16_t> words = {
        {40007, 0x1234}, {40008, 0x5678}, {40009, 0x9012}, {40001, 0x4000}, {40002, 0x0123},
        {30001, 5203},   {30002, 1234},   {30003, 4987},   {30004, 1100},   {30005, 0},
        {30006, 11877},  {30007, 2301},   {30008, 2298},   {30009, 2310},   {30010, 1712},
        {30011, 1698},   {30012, 1705},   {30013, 5001},   {30014, 4999},   {30015, 5000},
        {30016, 0xFFA0}, {30017, 0},      {30018, 11500},  {30019, 0},      {30020, 523},
        {30021, 2},      {30022, 0x1234}, {30023, 412},    {30024, 1},      {30025, 0x0010},
        {30026, 1},      {30027, 0},      {30028, 4},      {30029, 0},      {30030, 7},
        {30031, 8},      {30032, 385},    {30033, 6502},   {30034, 25},     {30035, 18},
        {30036, 2000},   {30037, 1999},   {31001, 0xFFCE}, {31002, 412},    {31003, 405},
        {31004, 398},    {31005, 0xFFFB}, {31006, 12},     {31007, 2300},   {31008, 2297},
        {31009, 2309},   {31010, 1710},   {31011, 1700},   {31012, 1703},   {31013, 6498},
        {31014, 3249},   {31015, 17},     {31016, 5000},   {31017, 5001},   {31018, 4998},
        {31019, 0xFFFD}, {31020, 4},      {31021, 5},
    };
};

void ExpectThreePhaseSeries(const CTestResult& store) {
    EXPECT_EQ(store.modelWord(), 0x40000123);
    ASSERT_EQ(store.sampleTicks().size(), 2u);
    EXPECT_EQ(store.sampleTicks()[0], 5000u);
    const std::map<F, float> floats = {
        {F::Vpv1, 520.3f},     {F::Ipv1, 12.34f},    {F::Vpv2, 498.7f},  {F::Ipv2, 11.0f},
        {F::Vac1, 230.1f},     {F::Vac2, 229.8f},    {F::Vac3, 231.0f},  {F::Iac1, 17.12f},
        {F::Iac2, 16.98f},     {F::Iac3, 17.05f},    {F::Fr, 50.01f},    {F::Fs, 49.99f},
        {F::Ft, 50.0f},        {F::Pfactor, -0.96f}, {F::Pac, 11500.0f}, {F::Etoday, 52.3f},
        {F::Etotal, 13573.2f}, {F::Tambt, 38.5f},    {F::Vbus, 650.2f},  {F::DCIl, 25.0f},
        {F::Tboost, -5.0f},    {F::Tr, 41.2f},       {F::Ts, 40.5f},     {F::Tt, 39.8f},
        {F::Vmid, -0.5f},      {F::VbusDiff, 1.2f},  {F::Ur_i, 230.0f},  {F::Us_i, 229.7f},
        {F::Ut_i, 230.9f},     {F::Ir_i, 17.1f},     {F::Is_i, 17.0f},   {F::It_i, 17.03f},
        {F::Vbus_i, 649.8f},   {F::Vmid_i, 324.9f},  {F::Fr_i, 50.0f},   {F::Fs_i, 50.01f},
        {F::Ft_i, 49.98f},     {F::DCIr, -3.0f},
    };
    const std::map<U, uint32_t> integers = {
        {U::Pdc, 11877},     {U::TToday, 412},    {U::TTotal, 65552}, {U::SystemState, 1},
        {U::FaultState1, 4}, {U::FaultState2, 0}, {U::ACIl, 18},      {U::Riso1, 2000},
        {U::Riso2, 19990},   {U::Il_i, 17},       {U::DCIs, 4},       {U::DCIt, 5},
    };
    // Both maps together cover every float series and every integer series but IacShift, so the
    // loops below check all of them.
    ASSERT_EQ(floats.size(), static_cast<std::size_t>(F::Count));
    ASSERT_EQ(integers.size() + 1, static_cast<std::size_t>(U::Count));  // all but IacShift
    for (const auto& [series, value] : floats) {
        SCOPED_TRACE(static_cast<int>(series));
        ASSERT_EQ(store.SeriesLength(series), 2u);
        EXPECT_FLOAT_EQ(store.At(series, 1), value);
    }
    for (const auto& [series, value] : integers) {
        SCOPED_TRACE(static_cast<int>(series));
        ASSERT_EQ(store.SeriesLength(series), 2u);
        EXPECT_EQ(store.At(series, 1), value);
    }
    // No register in this cycle feeds IacShift, so it stays empty while every other series holds
    // two elements.
    EXPECT_EQ(store.SeriesLength(U::IacShift), 0u);
}

TEST_F(RegisterCycle, ThreePhaseType2CycleFillsEverySeries) {
    CTestResult store(ModelFamily::ThreePhase, clock);
    RunCycles(store, 21, ThreePhaseScale);
    ExpectThreePhaseSeries(store);
}

TEST_F(RegisterCycle, ThreePhaseType2CycleWithTheLinkScales) {
    CTestResult store(ModelFamily::ThreePhase, clock);
    RunCycles(store, 21, [](int r) { return link::ScaleOf(ModelFamily::ThreePhase, 2, r); });
    ExpectThreePhaseSeries(store);
}

// Each series length is compared with the tick count, so every series fed by this family stays
// aligned with the samples.
void ExpectSinglePhaseColumns(const CTestResult& store) {
    const std::size_t samples = store.sampleTicks().size();
    ASSERT_EQ(samples, 2u);
    const std::pair<F, float> floats[] = {
        {F::Vpv1, 520.3f},  {F::Vac1, 230.1f},     {F::Fr, 50.01f},   {F::Pac, 11500.0f},
        {F::Etoday, 52.3f}, {F::Etotal, 13573.2f}, {F::Tambt, 38.5f}, {F::DCIr, -3.0f},
    };
    const std::pair<U, uint32_t> integers[] = {
        {U::TToday, 412},    {U::TTotal, 65552}, {U::FaultState1, 4},
        {U::SystemState, 1}, {U::Riso1, 2000},
    };
    for (const auto& [series, value] : floats) {
        SCOPED_TRACE(static_cast<int>(series));
        ASSERT_EQ(store.SeriesLength(series), samples);
        EXPECT_FLOAT_EQ(store.At(series, 1), value);
    }
    for (const auto& [series, value] : integers) {
        SCOPED_TRACE(static_cast<int>(series));
        ASSERT_EQ(store.SeriesLength(series), samples);
        EXPECT_EQ(store.At(series, 1), value);
    }
    // Registers without a numeric scale in this family still get their element; an infinite
    // quotient is no number.
    EXPECT_TRUE(std::isnan(store.At(F::Vac2, 0)));
    EXPECT_EQ(store.SeriesLength(U::DCIt), 0u);  // 31021 is not read by this family
}

TEST_F(RegisterCycle, SinglePhaseType2CycleFillsTheSinglePhaseColumns) {
    const ScaleTable linkScale = [](int r) {
        return link::ScaleOf(ModelFamily::SinglePhase, 2, r);
    };
    for (const ScaleTable& scale : {ScaleTable(SinglePhaseType2Scale), linkScale}) {
        // Tells the two runs apart by comparing the loop element's address with linkScale.
        SCOPED_TRACE(&scale == &linkScale ? "link scales" : "restated scales");
        CTestResult store(ModelFamily::SinglePhase, clock);
        RunCycles(store, 20, scale);
        ExpectSinglePhaseColumns(store);
    }
}

// Each column slot gives a span over the series' own storage, which the data pointers check; slot
// 23 has no series. The list has 51 entries, so the slots run from 0 to 50.
TEST_F(RegisterCycle, ColumnSeriesNamesEveryThreePhaseColumn) {
    CTestResult store(ModelFamily::ThreePhase, clock);
    RunCycles(store, 21, ThreePhaseScale);

    // The workbook columns after "Time", in order; the monostate is "FaultState3".
    const std::variant<std::monostate, F, U> columns[] = {
        F::Vpv1,   F::Ipv1,   F::Vpv2,        F::Ipv2,        U::Pdc,         F::Vac1,
        F::Vac2,   F::Vac3,   F::Iac1,        F::Iac2,        F::Iac3,        F::Fr,
        F::Fs,     F::Ft,     F::Pfactor,     F::Pac,         F::Etoday,      F::Etotal,
        U::TToday, U::TTotal, U::SystemState, U::FaultState1, U::FaultState2, std::monostate{},
        F::Tambt,  F::Vbus,   F::DCIl,        U::ACIl,        U::Riso1,       U::Riso2,
        F::Tboost, F::Tr,     F::Ts,          F::Tt,          F::Vmid,        F::VbusDiff,
        F::Ur_i,   F::Us_i,   F::Ut_i,        F::Ir_i,        F::Is_i,        F::It_i,
        F::Vbus_i, F::Vmid_i, U::Il_i,        F::Fr_i,        F::Fs_i,        F::Ft_i,
        F::DCIr,   U::DCIs,   U::DCIt,
    };
    ASSERT_EQ(std::size(columns), static_cast<std::size_t>(CTestResult::kColumnSlots));
    for (int slot = 0; slot < CTestResult::kColumnSlots; ++slot) {
        SCOPED_TRACE(slot);
        const Column column = store.ColumnSeries(slot);
        const auto& expected = columns[slot];
        if (const F* f = std::get_if<F>(&expected)) {
            const auto* span = std::get_if<std::span<const float>>(&column);
            ASSERT_NE(span, nullptr);
            EXPECT_EQ(span->data(), store.Series(*f).data());
            EXPECT_EQ(span->size(), 2u);
        } else if (const U* u = std::get_if<U>(&expected)) {
            const auto* span = std::get_if<std::span<const uint32_t>>(&column);
            ASSERT_NE(span, nullptr);
            EXPECT_EQ(span->data(), store.Series(*u).data());
            EXPECT_EQ(span->size(), 2u);
        } else {
            EXPECT_TRUE(std::holds_alternative<std::monostate>(column));
        }
    }
    // Out-of-range slots give monostate rather than throwing.
    for (int slot : {-1, 51, 52, 1000}) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(store.ColumnSeries(slot))) << slot;
    }
}

// Column lookup depends on the family. A single-phase store gives monostate for every slot, in
// range or not, even after two full cycles.
TEST_F(RegisterCycle, SinglePhaseFamilyHasNoColumnSeries) {
    CTestResult store(ModelFamily::SinglePhase, clock);
    RunCycles(store, 20, SinglePhaseType2Scale);
    for (int slot = -1; slot <= CTestResult::kColumnSlots; ++slot) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(store.ColumnSeries(slot))) << slot;
    }
}

// ClearAll drops the data but not the decoding state. Ticks and series empty out and release their
// memory, while the model word, the pending high word and the pending state half remain, so the
// next live word still decodes against them.
TEST_F(RegisterCycle, ClearAllEmptiesEverySeriesAndKeepsTheWords) {
    CTestResult store(ModelFamily::ThreePhase, clock);
    RunCycles(store, 21, ThreePhaseScale);
    store.StoreNumberedWord(30027, 0x0003, 1);
    ASSERT_GT(TotalElements(store), 0u);

    store.ClearAll();

    EXPECT_EQ(TotalElements(store), 0u);
    EXPECT_EQ(store.ReservedBytes(), 0u);
    EXPECT_EQ(store.modelWord(), 0x40000123);
    EXPECT_EQ(store.pendingHighWord(), 1);  // 30024, the last high word of the cycle
    // The 0x0003 stored at 30027 after the cycle, kept shifted.
    EXPECT_EQ(store.pendingStateHigh(), 0x30000);

    // After clearing, a start register opens sample 0 at the new tick.
    clock.SetTick(86400000);
    store.StoreNumberedWord(30001, 4000, 10);
    ASSERT_EQ(store.sampleTicks().size(), 1u);
    EXPECT_EQ(store.sampleTicks()[0], 86400000u);
    EXPECT_FLOAT_EQ(store.At(F::Vpv1, 0), 400.0f);
}

// The copy keeps its own storage. A later sample and ClearAll on the original leave the copy's two
// samples, family and column spans intact.
TEST_F(RegisterCycle, CopyIsASnapshot) {
    CTestResult store(ModelFamily::ThreePhase, clock);
    RunCycles(store, 21, ThreePhaseScale);
    const CTestResult snapshot = store;

    store.StoreNumberedWord(30001, 4000, 10);
    store.ClearAll();

    ASSERT_EQ(snapshot.sampleTicks().size(), 2u);
    EXPECT_EQ(snapshot.SeriesLength(U::DCIt), 2u);
    EXPECT_FLOAT_EQ(snapshot.At(F::Vpv1, 1), 520.3f);
    EXPECT_EQ(snapshot.family(), ModelFamily::ThreePhase);
    // Slot 50 is DCIt, the last three-phase column, and its span reads the copy's own data.
    const Column dcit = snapshot.ColumnSeries(50);
    const auto* column = std::get_if<std::span<const uint32_t>>(&dcit);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ((*column)[1], 5u);
}

}  // namespace
}  // namespace pelorane::store
