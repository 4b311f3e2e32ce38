#include "controller/DisplayNumbers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "link/RegisterMap.h"
#include "store/NotAvailable.h"

namespace pelorane::controller {
namespace {

bool UsesModelCode(base::ModelFamily family, int protocolType) {
    return family == base::ModelFamily::ThreePhase || protocolType == 2;
}

// Held within the range of an int; NaN gives 0.
int Saturated(double value) {
    if (!(value == value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

int Saturated(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

int RatedPowerOfCode(base::ModelFamily family, int modelWord) {
    return link::RatedPowerOf(family, static_cast<uint16_t>(modelWord));
}

}  // namespace

int GaugeFullScale(base::ModelFamily family, int protocolType, int modelWord) {
    if (UsesModelCode(family, protocolType)) return RatedPowerOfCode(family, modelWord);
    const int watts = Saturated(int64_t{modelWord} * 100);
    if (watts == 5000) return 4900;
    if (watts == 3000) return 2800;
    return watts;
}

int ChartPowerTop(base::ModelFamily family, int protocolType, int modelWord) {
    if (UsesModelCode(family, protocolType)) return RatedPowerOfCode(family, modelWord) * 6 / 5;
    return Saturated(int64_t{modelWord} * 120);
}

// The three-phase family reports a model code with every protocol type: the files name
// the rated power of its class, as the gauge does.
int RatedPowerForFiles(base::ModelFamily family, int protocolType, int modelWord) {
    if (UsesModelCode(family, protocolType)) return RatedPowerOfCode(family, modelWord);
    return Saturated(int64_t{modelWord} * 100);
}

// trunc(watts x 100) as an int, then integer division. A power that is not a number gives
// 0; one beyond the range of an int, and the quotient of INT_MIN by -1, saturate.
int GaugePercent(float watts, int fullScale) {
    if (fullScale == 0) return 0;
    const int scaled = Saturated(std::trunc(static_cast<double>(watts * 100)));
    return Saturated(int64_t{scaled} / fullScale);
}

std::string OneDecimal(float value) {
    if (store::IsNotAvailable(value)) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%3.1f", static_cast<double>(value));
    return text;
}

std::string TwoDecimals(float value) {
    if (store::IsNotAvailable(value)) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

std::string PowerText(float watts) {
    return "Power  " + OneDecimal(watts) + " W";
}

std::string EnergyText(float todayKwh, float totalKwh) {
    return "Today Energy\t" + OneDecimal(todayKwh) + "kWh\nTotal Energy\t" + OneDecimal(totalKwh) +
           "kWh";
}

float Co2Kilograms(float totalKwh) {
    return totalKwh * 0.7f;
}

}  // namespace pelorane::controller
