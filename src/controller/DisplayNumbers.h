#pragma once

#include <string>

#include "link/ModelFamily.h"

namespace pelorane::controller {

// Numbers and texts of the Power view derived from the model word and the latest sample.
// Register numbering (protocol type 2, or the three-phase family) takes the rated power
// from the model code; index numbering carries it in hundreds of watts.
int GaugeFullScale(link::ModelFamily family, int protocolType, int modelWord);
int ChartPowerTop(link::ModelFamily family, int protocolType, int modelWord);
// Rated power as named in history files and workbook headers (no gauge corrections).
int RatedPowerForFiles(link::ModelFamily family, int protocolType, int modelWord);
int GaugePercent(float watts, int fullScale);
std::string PowerText(float watts);
std::string EnergyText(float todayKwh, float totalKwh);
float Co2Kilograms(float totalKwh);

}  // namespace pelorane::controller
