#pragma once

#include <string>

#include "base/ModelFamily.h"

namespace pelorane::controller {

// Numbers and texts of the Power view derived from the model word and the latest sample.
// Register numbering (protocol type 2, or the three-phase family with every type) takes
// the rated power from the model code; the single-phase family's index numbering carries
// it in hundreds of watts. Results beyond the range of an int saturate.
int GaugeFullScale(base::ModelFamily family, int protocolType, int modelWord);
int ChartPowerTop(base::ModelFamily family, int protocolType, int modelWord);
// Rated power as named in history files and workbook headers (no gauge corrections).
int RatedPowerForFiles(base::ModelFamily family, int protocolType, int modelWord);
// trunc(watts x 100) / fullScale in integers; a power that is not a number gives 0, and
// values beyond the range of an int saturate. 0 while the full scale is 0.
int GaugePercent(float watts, int fullScale);
// A value with one decimal, or "-" for one the inverter marked as not available. The
// texts below put it where their number goes.
std::string OneDecimal(float value);
// The same with two decimals: the grid frequency moves in hundredths.
std::string TwoDecimals(float value);
std::string PowerText(float watts);
std::string EnergyText(float todayKwh, float totalKwh);
// Not available when the total is.
float Co2Kilograms(float totalKwh);

}  // namespace pelorane::controller
