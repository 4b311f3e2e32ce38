#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/ModelFamily.h"

namespace pelorane::workbook {

// The order is product data: the position of a name is the standard's column in the model
// workbook, and the single-phase page selects by this index.
inline constexpr std::array<const char*, 21> kSinglePhaseStandards = {
    "AS4777",    "VDE-OLD", "VDE-NEW", "G83",         "G59",      "DK5940",  "ETL-208",
    "ETL-240",   "ETL-277", "IEC",     "Island mode", "Belgium",  "French",  "Germany",
    "Amberline", "Brazil",  "EN50438", "Greece",      "CEI 0-21", "Ireland", "ETL-220"};

inline constexpr std::array<const char*, 8> kThreePhaseStandards = {
    "AS4777", "VDE-0126", "G59", "ENEL", "CGC", "VDE-4105", "Greece", "CEI0-21"};

// The built-in list of the family, in its fixed order.
std::vector<std::string> StandardNamesOf(base::ModelFamily family);

}  // namespace pelorane::workbook
