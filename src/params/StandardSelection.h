#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorane::params {

// Combo entry for a name read from a single-phase inverter. The register form cannot tell
// "VDE-OLD" from "VDE-NEW", so the last standard code read (1 or 2) decides for "VDE" names.
// An empty result leaves the combo's selection as it was.
std::optional<int> SelectSinglePhaseStandard(std::string_view nameRead, int lastStandardCode);

// Combo entry for a name read from a three-phase inverter, by position in the workbook's
// list; -1 clears the selection.
int SelectThreePhaseStandard(std::string_view nameRead,
                             const std::vector<std::string>& standardNames);

// Index of the first entry equal to a name chosen by hand, -1 when none is.
int IndexOfStandard(std::string_view name, const std::vector<std::string>& standardNames);

}  // namespace pelorane::params
