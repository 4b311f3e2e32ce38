#include "store/TestResult.h"

#include <cmath>
#include <limits>

#include "store/SampleValues.h"

namespace pelorane::store {

namespace detail {

enum class Action : uint8_t {
    Ignore,
    StartSample,          // tick, then the word / scale into the float series
    Float,                // word / scale
    FloatSigned,          // signed 16-bit word / scale
    FloatWithHigh,        // (high word, word) unsigned / scale
    FloatWithHighSigned,  // (high word, word) as signed 32-bit / scale
    Quotient,             // trunc (word / scale) into the integer series
    QuotientWithHigh,     // trunc ((high word, word) / scale)
    Raw,                  // the word unchanged, whatever the scale
    HighWord,             // keeps the upper word of the value that follows
    StateHigh,            // upper half of the 32-bit state word, signed
    StateLow,             // lower half, added as a signed number
    ModelWord,            // the word itself
    ModelWordWithHigh,    // (high word, word)
};

struct WordRule {
    int reg = 0;
    Action action = Action::Ignore;
    int target = 0;  // a FloatSeries or an IntegerSeries, as the action says
};

}  // namespace detail

namespace {

using detail::Action;
using detail::WordRule;
using F = FloatSeries;
using U = IntegerSeries;

constexpr WordRule To(int reg, Action action, FloatSeries s) {
    return {reg, action, static_cast<int>(s)};
}
constexpr WordRule To(int reg, Action action, IntegerSeries s) {
    return {reg, action, static_cast<int>(s)};
}
constexpr WordRule Only(int reg, Action action) {
    return {reg, action, 0};
}

// Sparse rules spread into an array indexed by register, so that a word finds its rule
// in constant time. A rule outside First..Last fails to compile.
template <int First, int Last>
class RuleTable {
public:
    template <std::size_t N>
    consteval explicit RuleTable(const std::array<WordRule, N>& rules) {
        for (const WordRule& rule : rules) {
            dense_[rule.reg - First] = rule;
        }
    }

    const WordRule* Find(int reg) const {
        if (reg < First || reg > Last) {
            return nullptr;
        }
        const WordRule& rule = dense_[reg - First];
        return rule.action == Action::Ignore ? nullptr : &rule;
    }

private:
    std::array<WordRule, Last - First + 1> dense_{};
};

constexpr RuleTable<11, 78> kIndexRules{std::array{
    To(11, Action::StartSample, F::Vpv1),
    To(15, Action::Float, F::Vac1),
    To(21, Action::Float, F::Fr),
    Only(22, Action::HighWord),
    To(23, Action::FloatWithHighSigned, F::Pac),
    To(24, Action::Float, F::Etoday),
    Only(25, Action::HighWord),
    To(26, Action::FloatWithHighSigned, F::Etotal),
    Only(27, Action::HighWord),
    To(28, Action::QuotientWithHigh, U::TToday),
    Only(29, Action::HighWord),
    To(30, Action::QuotientWithHigh, U::TTotal),
    To(31, Action::Float, F::Tambt),
    To(32, Action::Quotient, U::IacShift),
    To(35, Action::FloatSigned, F::DCIr),
    Only(39, Action::StateHigh),
    To(40, Action::StateLow, U::FaultState1),
    To(41, Action::Raw, U::SystemState),
    To(42, Action::Float, F::Vbus_i),
    To(43, Action::Float, F::Vbus),
    Only(44, Action::ModelWord),
    To(76, Action::Raw, U::ACIl),
    To(78, Action::Raw, U::Riso1),
}};

// Input registers: the live block from 30001 and the inner-board block from 31001.
constexpr RuleTable<30001, 31021> kInputRules{std::array{
    To(30001, Action::StartSample, F::Vpv1),
    To(30002, Action::Float, F::Ipv1),
    To(30003, Action::Float, F::Vpv2),
    To(30004, Action::Float, F::Ipv2),
    Only(30005, Action::HighWord),
    To(30006, Action::QuotientWithHigh, U::Pdc),
    To(30007, Action::Float, F::Vac1),
    To(30008, Action::Float, F::Vac2),
    To(30009, Action::Float, F::Vac3),
    To(30010, Action::Float, F::Iac1),
    To(30011, Action::Float, F::Iac2),
    To(30012, Action::Float, F::Iac3),
    To(30013, Action::Float, F::Fr),
    To(30014, Action::Float, F::Fs),
    To(30015, Action::Float, F::Ft),
    To(30016, Action::FloatSigned, F::Pfactor),
    Only(30017, Action::HighWord),
    To(30018, Action::FloatWithHigh, F::Pac),
    Only(30019, Action::HighWord),
    To(30020, Action::FloatWithHigh, F::Etoday),
    Only(30021, Action::HighWord),
    To(30022, Action::FloatWithHigh, F::Etotal),
    To(30023, Action::Quotient, U::TToday),
    Only(30024, Action::HighWord),
    To(30025, Action::QuotientWithHigh, U::TTotal),
    To(30026, Action::Raw, U::SystemState),
    Only(30027, Action::StateHigh),
    To(30028, Action::StateLow, U::FaultState1),
    To(30029, Action::Quotient, U::FaultState2),
    To(30032, Action::Float, F::Tambt),
    To(30033, Action::Float, F::Vbus),
    To(30034, Action::Float, F::DCIl),
    To(30035, Action::Raw, U::ACIl),
    To(30036, Action::Raw, U::Riso1),
    To(30037, Action::Quotient, U::Riso2),
    To(31001, Action::FloatSigned, F::Tboost),
    To(31002, Action::FloatSigned, F::Tr),
    To(31003, Action::FloatSigned, F::Ts),
    To(31004, Action::FloatSigned, F::Tt),
    To(31005, Action::FloatSigned, F::Vmid),
    To(31006, Action::FloatSigned, F::VbusDiff),
    To(31007, Action::Float, F::Ur_i),
    To(31008, Action::Float, F::Us_i),
    To(31009, Action::Float, F::Ut_i),
    To(31010, Action::Float, F::Ir_i),
    To(31011, Action::Float, F::Is_i),
    To(31012, Action::Float, F::It_i),
    To(31013, Action::Float, F::Vbus_i),
    To(31014, Action::Float, F::Vmid_i),
    To(31015, Action::Raw, U::Il_i),
    To(31016, Action::Float, F::Fr_i),
    To(31017, Action::Float, F::Fs_i),
    To(31018, Action::Float, F::Ft_i),
    To(31019, Action::FloatSigned, F::DCIr),
    To(31020, Action::Raw, U::DCIs),
    To(31021, Action::Raw, U::DCIt),
}};

// The model code is a 32-bit value in two holding registers.
constexpr RuleTable<40001, 40002> kHoldingRules{std::array{
    Only(40001, Action::HighWord),
    Only(40002, Action::ModelWordWithHigh),
}};

struct SlotSource {
    enum class Kind : uint8_t { None, Float, Integer } kind;
    int target;
};

constexpr SlotSource Col(FloatSeries s) {
    return {SlotSource::Kind::Float, static_cast<int>(s)};
}
constexpr SlotSource Col(IntegerSeries s) {
    return {SlotSource::Kind::Integer, static_cast<int>(s)};
}

// Three-phase workbook columns after "Time", in order; "FaultState3" has no series.
constexpr std::array<SlotSource, CTestResult::kColumnSlots> kSlots{{
    Col(F::Vpv1),        Col(F::Ipv1),        Col(F::Vpv2),        Col(F::Ipv2),
    Col(U::Pdc),         Col(F::Vac1),        Col(F::Vac2),        Col(F::Vac3),
    Col(F::Iac1),        Col(F::Iac2),        Col(F::Iac3),        Col(F::Fr),
    Col(F::Fs),          Col(F::Ft),          Col(F::Pfactor),     Col(F::Pac),
    Col(F::Etoday),      Col(F::Etotal),      Col(U::TToday),      Col(U::TTotal),
    Col(U::SystemState), Col(U::FaultState1), Col(U::FaultState2), {SlotSource::Kind::None, 0},
    Col(F::Tambt),       Col(F::Vbus),        Col(F::DCIl),        Col(U::ACIl),
    Col(U::Riso1),       Col(U::Riso2),       Col(F::Tboost),      Col(F::Tr),
    Col(F::Ts),          Col(F::Tt),          Col(F::Vmid),        Col(F::VbusDiff),
    Col(F::Ur_i),        Col(F::Us_i),        Col(F::Ut_i),        Col(F::Ir_i),
    Col(F::Is_i),        Col(F::It_i),        Col(F::Vbus_i),      Col(F::Vmid_i),
    Col(U::Il_i),        Col(F::Fr_i),        Col(F::Fs_i),        Col(F::Ft_i),
    Col(F::DCIr),        Col(U::DCIs),        Col(U::DCIt),
}};

int32_t AsSigned(uint16_t word) {
    return static_cast<int16_t>(word);
}

// Double division, then rounded once to the float the series keeps.
float FloatQuotient(double value, float divisor) {
    return static_cast<float>(value / divisor);
}

// Truncates the float quotient, so that 125 / 0.1f gives 1250 rather than 1249. A divisor
// of 1 keeps 32-bit values exact beyond float precision. A zero divisor gives an infinite
// or undefined quotient, which an integer cannot hold: it saturates (to the word that
// reads as not available), and 0 / 0 gives 0.
uint32_t IntegerQuotient(uint32_t value, float divisor) {
    if (divisor == 1.0f) {
        return value;
    }
    const float quotient = FloatQuotient(value, divisor);
    if (!(quotient >= 0.0f)) {
        return 0;
    }
    if (quotient >= 4294967296.0f) {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(quotient);
}

// Marker words of a missing value, by the register's width and signedness. A 32-bit value
// of all ones is the marker whatever its sign: as a signed value it would be one unit below
// zero of an energy counter or of the power, which the inverters send only as "no value".
constexpr uint16_t kMissingUnsigned16 = 0xFFFF;
constexpr uint16_t kMissingSigned16 = 0x8000;
constexpr uint32_t kMissingUnsigned32 = 0xFFFF'FFFF;
constexpr uint32_t kMissingSigned32 = 0x8000'0000;

float FloatOrMissing(double value, bool missing, float divisor) {
    return missing ? kNotAvailableFloat : FloatQuotient(value, divisor);
}

uint32_t IntegerOrMissing(uint32_t value, bool missing, float divisor) {
    return missing ? kNotAvailable : IntegerQuotient(value, divisor);
}

}  // namespace

CTestResult::CTestResult(base::ModelFamily family, const base::Clock& clock)
    : family_(family), clock_(&clock) {}

void CTestResult::StoreIndexedWord(int index, uint16_t word, float scale) {
    if (const WordRule* rule = kIndexRules.Find(index)) {
        Apply(*rule, word, scale, false);
    }
}

void CTestResult::StoreNumberedWord(int reg, uint16_t word, float scale) {
    const WordRule* rule = kInputRules.Find(reg);
    if (rule == nullptr) {
        rule = kHoldingRules.Find(reg);
    }
    if (rule != nullptr) {
        // A negative scale marks a signed register, like the temperature at 30032.
        Apply(*rule, word, std::fabs(scale), scale < 0.0f);
    }
}

void CTestResult::Apply(const WordRule& rule, uint16_t word, float divisor, bool signedWord) {
    const auto f = static_cast<FloatSeries>(rule.target);
    const auto u = static_cast<IntegerSeries>(rule.target);
    const double plain = signedWord ? AsSigned(word) : word;
    const bool plainMissing = word == (signedWord ? kMissingSigned16 : kMissingUnsigned16);
    const uint32_t pair = WithHighWord(word);
    switch (rule.action) {
        case Action::Ignore:
            break;
        case Action::StartSample:
            StartSample();
            Of(f).push_back(Checked(f, FloatOrMissing(plain, plainMissing, divisor)));
            break;
        case Action::Float:
            Of(f).push_back(Checked(f, FloatOrMissing(plain, plainMissing, divisor)));
            break;
        case Action::FloatSigned:
            Of(f).push_back(
                Checked(f, FloatOrMissing(AsSigned(word), word == kMissingSigned16, divisor)));
            break;
        case Action::FloatWithHigh:
            Of(f).push_back(Checked(f, FloatOrMissing(pair, pair == kMissingUnsigned32, divisor)));
            break;
        case Action::FloatWithHighSigned:
            Of(f).push_back(Checked(
                f,
                FloatOrMissing(static_cast<int32_t>(pair),
                               pair == kMissingSigned32 || pair == kMissingUnsigned32, divisor)));
            break;
        case Action::Quotient:
            Of(u).push_back(
                Checked(u, IntegerOrMissing(word, word == kMissingUnsigned16, divisor)));
            break;
        case Action::QuotientWithHigh:
            Of(u).push_back(
                Checked(u, IntegerOrMissing(pair, pair == kMissingUnsigned32, divisor)));
            break;
        case Action::Raw:
            Of(u).push_back(word == kMissingUnsigned16 ? kNotAvailable : word);
            break;
        case Action::HighWord:
            pendingHighWord_ = word;
            break;
        case Action::StateHigh:
            pendingStateHigh_ = AsSigned(word) * 65536;
            break;
        case Action::StateLow:
            Of(u).push_back(StateWord(word));
            break;
        case Action::ModelWord:
            modelWord_ = word;
            break;
        case Action::ModelWordWithHigh:
            modelWord_ = static_cast<int32_t>(pair);
            break;
    }
}

// The low half is added as a signed number (0x0001, 0x8001 gives 0x8001), wrapping like the
// inverter's 32-bit arithmetic. The high half stays as it is, so a repeated low half cannot
// pile onto an earlier one. The state word is a bit mask: all 32 bits set is the marker.
// The sum of (0x0000, 0xFFFF) is all ones as well, and reads as not available too.
uint32_t CTestResult::StateWord(uint16_t lowWord) const {
    const auto high = static_cast<uint32_t>(pendingStateHigh_);
    if (high >> 16 == kMissingUnsigned16 && lowWord == kMissingUnsigned16) return kNotAvailable;
    return high + static_cast<uint32_t>(AsSigned(lowWord));
}

uint32_t CTestResult::WithHighWord(uint16_t word) const {
    return (static_cast<uint32_t>(pendingHighWord_) << 16) | word;
}

void CTestResult::StartSample() {
    sampleTicks_.push_back(clock_->TickMs());
}

float CTestResult::Checked(FloatSeries series, float value) {
    const uint64_t before = plausibility_.refused();
    const float checked =
        plausibility_.Check(series, value, sampleTicks_.empty() ? 0 : sampleTicks_.back());
    NoteRefusal(before);
    return checked;
}

uint32_t CTestResult::Checked(IntegerSeries series, uint32_t value) {
    const uint64_t before = plausibility_.refused();
    const uint32_t checked = plausibility_.Check(series, value);
    NoteRefusal(before);
    return checked;
}

void CTestResult::NoteRefusal(uint64_t refusedBefore) {
    if (plausibility_.refused() != refusedBefore) refusedInSample_ = sampleTicks_.size();
}

void CTestResult::ClearAll() {
    // Swapping with empty arrays releases the memory; clear() alone keeps the capacity.
    std::vector<uint32_t>().swap(sampleTicks_);
    for (auto& series : floats_) {
        std::vector<float>().swap(series);
    }
    for (auto& series : integers_) {
        std::vector<uint32_t>().swap(series);
    }
}

Column CTestResult::ColumnSeries(int slot) const {
    const ColumnSource source = ColumnSourceOf(family_, slot);
    if (const auto* f = std::get_if<FloatSeries>(&source)) return Series(*f);
    if (const auto* u = std::get_if<IntegerSeries>(&source)) return Series(*u);
    return std::monostate{};
}

ColumnSource CTestResult::ColumnSourceOf(base::ModelFamily family, int slot) {
    if (family != base::ModelFamily::ThreePhase || slot < 0 || slot >= kColumnSlots) {
        return std::monostate{};
    }
    const SlotSource source = kSlots[static_cast<std::size_t>(slot)];
    switch (source.kind) {
        case SlotSource::Kind::Float:
            return static_cast<FloatSeries>(source.target);
        case SlotSource::Kind::Integer:
            return static_cast<IntegerSeries>(source.target);
        case SlotSource::Kind::None:
            break;
    }
    return std::monostate{};
}

void CTestResult::AppendSample(uint32_t tick, const SampleValues& values) {
    sampleTicks_.push_back(tick);
    for (std::size_t s = 0; s < floats_.size(); ++s) floats_[s].push_back(values.floats[s]);
    for (std::size_t s = 0; s < integers_.size(); ++s) integers_[s].push_back(values.integers[s]);
    plausibility_.TakeTotal(values.floats[static_cast<int>(FloatSeries::Etotal)], tick);
}

std::size_t CTestResult::ReservedBytes() const {
    std::size_t bytes = sampleTicks_.capacity() * sizeof(uint32_t);
    for (const auto& series : floats_) {
        bytes += series.capacity() * sizeof(float);
    }
    for (const auto& series : integers_) {
        bytes += series.capacity() * sizeof(uint32_t);
    }
    return bytes;
}

}  // namespace pelorane::store
