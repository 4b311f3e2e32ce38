/*
 * Returns the standard names a model family offers as strings: the three-phase list for
 * ThreePhase, the single-phase list for any other family.
 */
#include "params/GridStandards.h"

namespace pelorane::params {

std::vector<std::string> StandardNamesOf(link::ModelFamily family) {
    if (family == link::ModelFamily::ThreePhase) {
        return {kThreePhaseStandards.begin(), kThreePhaseStandards.end()};
    }
    return {kSinglePhaseStandards.begin(), kSinglePhaseStandards.end()};
}

}  // namespace pelorane::params
