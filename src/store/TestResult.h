#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "base/Clock.h"
#include "base/ModelFamily.h"
#include "store/NotAvailable.h"
#include "store/Plausibility.h"
#include "store/Series.h"

namespace pelorane::store {

namespace detail {
struct WordRule;  // what one register or index does to the store
}

// What one export column reads: nothing, a float series or an integer series. The spans
// stay valid only until the next append or ClearAll on the store they came from.
using Column = std::variant<std::monostate, std::span<const float>, std::span<const uint32_t>>;
// Which series an export column holds, by name rather than by its values.
using ColumnSource = std::variant<std::monostate, FloatSeries, IntegerSeries>;

struct SampleValues;

// Every value the monitoring cycle received since the current series began: one growing
// array per quantity plus the tick of each sample's start. Fed word by word on the UI
// thread and not locked: a reader on another thread works on a copy, which is a plain
// copy of the arrays.
class CTestResult {
public:
    static constexpr int kColumnSlots = 51;

    CTestResult(base::ModelFamily family, const base::Clock& clock);

    // Index numbering (single-phase family, protocol types 0 and 1); the word is divided
    // by the scale as given. A marker word (see NotAvailable.h) stores a missing value:
    // 0xFFFF for an unsigned 16-bit register, 0x8000 for a signed one, 0xFFFF'FFFF and
    // 0x8000'0000 for 32-bit pairs, and all 32 bits set for the state word.
    void StoreIndexedWord(int index, uint16_t word, float scale);
    // Register numbering (protocol type 2 and the three-phase family); the word is
    // divided by the magnitude of the scale.
    void StoreNumberedWord(int reg, uint16_t word, float scale);

    // Adds one whole sample taken at `tick`, as a history file read back gives it. Only on a
    // store whose series are as long as its ticks (between monitoring cycles), so that
    // every series keeps one value per sample.
    void AppendSample(uint32_t tick, const SampleValues& values);

    // Empties and frees every series and the ticks; modelWord and the pending words stay.
    void ClearAll();

    std::size_t SeriesLength(FloatSeries series) const { return Of(series).size(); }
    std::size_t SeriesLength(IntegerSeries series) const { return Of(series).size(); }
    // Throws std::out_of_range past the end of the series.
    float At(FloatSeries series, std::size_t i) const { return Of(series).at(i); }
    uint32_t At(IntegerSeries series, std::size_t i) const { return Of(series).at(i); }
    std::span<const float> Series(FloatSeries series) const { return Of(series); }
    std::span<const uint32_t> Series(IntegerSeries series) const { return Of(series); }

    // Three-phase export column after "Time" (0 to 50); the single-phase family has none.
    Column ColumnSeries(int slot) const;
    static ColumnSource ColumnSourceOf(base::ModelFamily family, int slot);

    std::span<const uint32_t> sampleTicks() const { return sampleTicks_; }
    int32_t modelWord() const { return modelWord_; }
    uint16_t pendingHighWord() const { return pendingHighWord_; }
    int32_t pendingStateHigh() const { return pendingStateHigh_; }
    base::ModelFamily family() const { return family_; }

    // Values refused as implausible since the store was made, and whether the latest
    // sample had one: a spoiled reply tells nothing about the model.
    uint64_t implausibleValues() const { return plausibility_.refused(); }
    bool LatestSampleImplausible() const {
        return !sampleTicks_.empty() && refusedInSample_ == sampleTicks_.size();
    }

    // Heap bytes held by the arrays, to size a day's store.
    std::size_t ReservedBytes() const;

private:
    void Apply(const detail::WordRule& rule, uint16_t word, float divisor, bool signedWord);
    uint32_t WithHighWord(uint16_t word) const;
    uint32_t StateWord(uint16_t lowWord) const;
    void StartSample();
    float Checked(FloatSeries series, float value);
    uint32_t Checked(IntegerSeries series, uint32_t value);
    void NoteRefusal(uint64_t refusedBefore);

    const std::vector<float>& Of(FloatSeries s) const { return floats_[static_cast<int>(s)]; }
    const std::vector<uint32_t>& Of(IntegerSeries s) const {
        return integers_[static_cast<int>(s)];
    }
    std::vector<float>& Of(FloatSeries s) { return floats_[static_cast<int>(s)]; }
    std::vector<uint32_t>& Of(IntegerSeries s) { return integers_[static_cast<int>(s)]; }

    base::ModelFamily family_;
    const base::Clock* clock_;
    std::vector<uint32_t> sampleTicks_;
    std::array<std::vector<float>, static_cast<int>(FloatSeries::Count)> floats_;
    std::array<std::vector<uint32_t>, static_cast<int>(IntegerSeries::Count)> integers_;
    int32_t modelWord_ = 0;
    uint16_t pendingHighWord_ = 0;
    int32_t pendingStateHigh_ = 0;
    CPlausibility plausibility_;
    std::size_t refusedInSample_ = 0;  // 1 + index of the last sample with a refused value
};

}  // namespace pelorane::store
