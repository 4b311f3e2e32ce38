/*
 * Builds, in a test store on a virtual clock, a three-phase day of 1440 one-minute samples in
 * which samples 600 to 659 carry 0xFFFF in every register. The constructor stores two words at
 * 40001 and 40002, then calls Sample once per minute and advances the clock by 60000 after each
 * one. Sample stores 58 registers, each with its link scale. HistoryRequest selects the whole day
 * from the same start time, and HoldsValue predicts the cells from the same constants, so these
 * must change together.
 */
#include "MissingHourDay.h"

#include <algorithm>
#include <array>

#include "link/RegisterMap.h"

namespace pelorane::recording::testing {
namespace {

using base::ModelFamily;

constexpr std::time_t kDayStart = 1750000000;
// HoldsValue reports this column empty in every row, not only in the missing hour.
constexpr int kFaultState3Column = 24;
// Pfactor, Tambt (read with a negative scale), Tboost to VbusDiff, DCIr.
constexpr std::array kSignedColumns = {15, 25, 31, 32, 33, 34, 35, 36, 49};

}  // namespace

MissingHourDay::MissingHourDay() : clock_(kDayStart), store_(ModelFamily::ThreePhase, clock_) {
    store_.StoreNumberedWord(40001, 0x1000, 1);
    store_.StoreNumberedWord(40002, 0x0000, 1);
    for (int sample = 0; sample < 24 * 60; ++sample) {
        // Sample 600 is the first all-ones sample and 659 the last, 60 in all.
        Sample(sample >= kFirstMissingSample && sample < kFirstMissingSample + kMissingSamples);
        clock_.Advance(60000);
    }
}

// Words of values an inverter can report: frequencies near 50 Hz, a power factor below 1,
// and the high words of the powers and of the energy today 0.
uint16_t MissingHourDay::WordOf(int reg) {
    switch (reg) {
        case 30013:
        case 30014:
        case 30015:
        case 31016:
        case 31017:
        case 31018:
            return static_cast<uint16_t>(5000 + reg % 10);
        case 30016:
            return 95;
        case 30005:
        case 30017:
        case 30019:
            return 0;
        default:
            // Default words stay between 101 and 137: 30021 gives 121, 31001 gives 101.
            return static_cast<uint16_t>(100 + reg % 1000);
    }
}

void MissingHourDay::Sample(bool allOnes) {
    for (int first : {30001, 30021, 31001}) {
        const int count = first == 30001 ? 20 : first == 30021 ? 17 : 21;
        for (int reg = first; reg < first + count; ++reg) {
            const uint16_t word = allOnes ? 0xFFFF : WordOf(reg);
            store_.StoreNumberedWord(reg, word, link::ScaleOf(ModelFamily::ThreePhase, 2, reg));
        }
    }
}

base::WorkbookRequest MissingHourDay::HistoryRequest(const std::string& path) const {
    base::WorkbookRequest request;
    request.outputPath = path;
    request.fromMinute = 0;
    request.toMinute = 1440;
    request.intervalMinutes = 1;
    request.startTime = kDayStart;
    request.serialNumber = {0x12, 0x34, 0x56, 0x78, 0x90, 0x12};
    request.protocolType = 2;
    request.ratedPower = 12000;
    return request;
}

bool MissingHourDay::HoldsValue(int dataRow, int column) {
    if (column == kFaultState3Column) return false;
    const bool missing =
        dataRow >= kFirstMissingSample && dataRow < kFirstMissingSample + kMissingSamples;
    // For example, row 630 keeps column 25, which is signed, but not column 26; row 10 keeps both.
    return !missing || std::ranges::find(kSignedColumns, column) != kSignedColumns.end();
}

}  // namespace pelorane::recording::testing
