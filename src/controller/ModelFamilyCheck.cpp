/*
 * Tells when an inverter's model word or power shows that it belongs to the other model family
 * than this build, and gives the text that says which build fits it.
 */
#include "controller/ModelFamilyCheck.h"

namespace pelorane::controller {
namespace {

using base::ModelFamily;

constexpr int32_t kSmallestThreePhaseHundreds = 100;
constexpr int kFirstSinglePhaseOnlyClass = 5;
constexpr int kLastSinglePhaseClass = 8;

}  // namespace

std::optional<ModelFamily> ForeignFamilyOf(ModelFamily build, int protocolType, int32_t modelWord) {
    if (build == ModelFamily::SinglePhase) {
        // Type 2 words are not in hundreds of watts, so on this build they tell nothing.
        if (protocolType == 2) return std::nullopt;
        // A word of 100 or more in hundreds of watts means at least 10 kW, which is beyond any
        // single-phase model.
        if (modelWord >= kSmallestThreePhaseHundreds) return ModelFamily::ThreePhase;
        return std::nullopt;
    }
    // The power class sits in bits 12 to 15: a word of 0x5000 gives class 5, which is
    // single-phase.
    const int powerClass = (modelWord >> 12) & 0xF;
    if (powerClass >= kFirstSinglePhaseOnlyClass && powerClass <= kLastSinglePhaseClass) {
        return ModelFamily::SinglePhase;
    }
    return std::nullopt;
}

std::optional<ModelFamily> ForeignFamilyByPower(ModelFamily build, float watts) {
    constexpr float kBeyondSinglePhaseWatts = 6000;
    // More than 6000 W on the single-phase build means a three-phase inverter.
    if (build == ModelFamily::SinglePhase && watts > kBeyondSinglePhaseWatts)
        return ModelFamily::ThreePhase;
    return std::nullopt;
}

std::string WrongFamilyText(ModelFamily inverter) {
    if (inverter == ModelFamily::ThreePhase) {
        return "This inverter is a three-phase model, but this Pelorane is a single-phase build: "
               "its curve and gauge cannot show this inverter's power.\n"
               "Start Pelorane-mp1 instead (in Tavrolin choose \"6-20K\").\n"
               "Monitoring and the history files go on meanwhile.";
    }
    return "This inverter is a single-phase model, but this Pelorane is the three-phase build "
           "(Pelorane-mp1): its curve and gauge cannot show this inverter's power.\n"
           "Start Pelorane-sp2 instead (in Tavrolin choose \"1-5K\"), or Pelorane-sp1 for an "
           "inverter with firmware 5.04 or earlier.\n"
           "Monitoring and the history files go on meanwhile.";
}

}  // namespace pelorane::controller
