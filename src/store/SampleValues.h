#pragma once

#include <array>
#include <cstdint>
#include <variant>

#include "store/NotAvailable.h"
#include "store/TestResult.h"

namespace pelorane::store {

// Every value of one sample at once, as a history file gives it back; a series the file
// does not hold stays not available.
struct SampleValues {
    std::array<float, static_cast<int>(FloatSeries::Count)> floats;
    std::array<uint32_t, static_cast<int>(IntegerSeries::Count)> integers;

    SampleValues() {
        floats.fill(kNotAvailableFloat);
        integers.fill(kNotAvailable);
    }
    float& operator[](FloatSeries s) { return floats[static_cast<int>(s)]; }
    uint32_t& operator[](IntegerSeries s) { return integers[static_cast<int>(s)]; }
};

}  // namespace pelorane::store
