/*
 * Builds the data that the export benchmarks run over. FillStore writes one cycle of words per
 * sample into the store: the register blocks for the three-phase family, or indexes 11 to 41
 * otherwise. After each cycle it advances the virtual clock by stepMs, so each cycle sees a later
 * time. WholeStoreRequest then describes an export of minutes 0 to 2880, starting at the same time
 * the callers give their clocks.
 */
#include "ExportDay.h"

#include <cmath>

#include "link/RegisterMap.h"

namespace pelorane::bench {
namespace {

using base::ModelFamily;

// The slow swing of the day, 0 to 1, shared by every register of a sample.
double DayShape(uint32_t sample) {
    // sample / 2000.0 is taken in radians, so one full swing takes about 12566 samples; sample 0
    // gives 0.5.
    return std::sin(sample / 2000.0) * 0.5 + 0.5;
}

// A word that wanders with the sample and the register, like live values do.
uint16_t Word(uint32_t sample, double day, int reg) {
    // The mask keeps the word within 0 to 32767; e.g. day 0.5, register 30001 and sample 0 give
    // 1000 + 210007 + 0 = 211007, masked to 14399.
    return static_cast<uint16_t>(static_cast<int>(day * 2000 + reg * 7 + sample % 13) & 0x7FFF);
}

void ThreePhaseCycle(store::CTestResult& store, uint32_t sample) {
    const double day = DayShape(sample);
    for (int first : {30001, 30021, 31001}) {
        // Block sizes 20, 17 and 21 give 58 words a cycle; the first two blocks run on without a
        // gap from 30001 to 30037.
        const int count = first == 30001 ? 20 : first == 30021 ? 17 : 21;
        for (int reg = first; reg < first + count; ++reg) {
            store.StoreNumberedWord(reg, Word(sample, day, reg),
                                    link::ScaleOf(ModelFamily::ThreePhase, 2, reg));
        }
    }
}

void SinglePhaseCycle(store::CTestResult& store, uint32_t sample) {
    const double day = DayShape(sample);
    for (int index = 11; index <= 41; ++index) {
        store.StoreIndexedWord(index, Word(sample, day, index),
                               link::ScaleOf(ModelFamily::SinglePhase, 1, index));
    }
}

}  // namespace

void FillStore(store::CTestResult& store, base::CVirtualClock& clock, uint32_t samples,
               uint32_t stepMs) {
    for (uint32_t sample = 0; sample < samples; ++sample) {
        if (store.family() == ModelFamily::ThreePhase) {
            ThreePhaseCycle(store, sample);
        } else {
            SinglePhaseCycle(store, sample);
        }
        // The clock moves only after the cycle, so every word of one sample is stored under the
        // same clock reading.
        clock.Advance(stepMs);
    }
}

base::WorkbookRequest WholeStoreRequest(const std::string& path, int interval, int protocolType) {
    base::WorkbookRequest request;
    request.outputPath = path;
    request.fromMinute = 0;
    // Two days of minutes: 65530 samples at 1 s span about 18.2 hours, and 17280 samples at 5 s
    // span exactly one day, so both lie inside the range.
    request.toMinute = 1440 * 2;
    request.intervalMinutes = interval;
    request.startTime = 1750000000;
    request.protocolType = protocolType;
    return request;
}

}  // namespace pelorane::bench
