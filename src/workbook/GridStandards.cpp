/*
 * Copies the family's fixed standard names into a vector: the three-phase list for ThreePhase,
 * otherwise the single-phase list.
 */
#include "workbook/GridStandards.h"

namespace pelorane::workbook {

std::vector<std::string> StandardNamesOf(base::ModelFamily family) {
    if (family == base::ModelFamily::ThreePhase) {
        return {kThreePhaseStandards.begin(), kThreePhaseStandards.end()};
    }
    return {kSinglePhaseStandards.begin(), kSinglePhaseStandards.end()};
}

}  // namespace pelorane::workbook
