#include "controller/DisplayNumbers.h"

#include <cstdio>

#include "link/RegisterMap.h"

namespace pelorane::controller {
namespace {

bool UsesModelCode(link::ModelFamily family, int protocolType) {
    return family == link::ModelFamily::ThreePhase || protocolType == 2;
}

}  // namespace

int GaugeFullScale(link::ModelFamily family, int protocolType, int modelWord) {
    if (UsesModelCode(family, protocolType)) {
        return link::RatedPowerOf(family, static_cast<uint16_t>(modelWord));
    }
    const int watts = modelWord * 100;
    if (watts == 5000) return 4900;
    if (watts == 3000) return 2800;
    return watts;
}

int ChartPowerTop(link::ModelFamily family, int protocolType, int modelWord) {
    if (UsesModelCode(family, protocolType)) {
        return link::RatedPowerOf(family, static_cast<uint16_t>(modelWord)) * 6 / 5;
    }
    return modelWord * 120;
}

int RatedPowerForFiles(link::ModelFamily family, int protocolType, int modelWord) {
    if (protocolType == 2) return link::RatedPowerOf(family, static_cast<uint16_t>(modelWord));
    return modelWord * 100;
}

int GaugePercent(float watts, int fullScale) {
    if (fullScale == 0) return 0;
    return static_cast<int>(watts * 100) / fullScale;
}

std::string PowerText(float watts) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%3.1f W", "Power  ", watts);
    return text;
}

std::string EnergyText(float todayKwh, float totalKwh) {
    char text[128];
    std::snprintf(text, sizeof text, "%s\t%3.1fkWh\n%s\t%3.1fkWh", "Today Energy", todayKwh,
                  "Total Energy", totalKwh);
    return text;
}

float Co2Kilograms(float totalKwh) { return totalKwh * 0.7f; }

}  // namespace pelorane::controller
