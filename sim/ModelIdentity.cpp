/*
 * Derives the rated power and model words from SimConfig. An explicit modelCode wins: it is
 * decoded through the link register map and accepted only if it gives one of the family's listed
 * powers, else the family default is used. Without a model code, ratedPower is used when positive.
 * ClassCode is a power's position in its family list, and ModelCodeOf puts it in the top nibble.
 */
#include "sim/ModelIdentity.h"

#include <iterator>

#include "link/RegisterMap.h"

namespace pelorane::sim {
namespace {

constexpr int kSinglePhaseWatts[] = {1500, 2000, 2500, 2800, 3000, 3600, 4000, 4600, 5000};
constexpr int kThreePhaseWatts[] = {10000, 12000, 15000, 17000, 20000};

int ClassCode(base::ModelFamily family, int watts) {
    const bool single = family == base::ModelFamily::SinglePhase;
    const int* first = single ? std::begin(kSinglePhaseWatts) : std::begin(kThreePhaseWatts);
    const int* last = single ? std::end(kSinglePhaseWatts) : std::end(kThreePhaseWatts);
    for (const int* w = first; w != last; ++w) {
        if (*w == watts) return static_cast<int>(w - first);
    }
    return -1;
}

int DefaultWatts(base::ModelFamily family) {
    return family == base::ModelFamily::SinglePhase ? 3000 : 10000;
}

}  // namespace

bool IsRatedPowerOfFamily(base::ModelFamily family, int watts) {
    return ClassCode(family, watts) >= 0;
}

int RatedPowerOf(const SimConfig& config) {
    if (config.modelCode >= 0) {
        const int watts =
            link::RatedPowerOf(config.family, static_cast<uint16_t>(config.modelCode));
        return IsRatedPowerOfFamily(config.family, watts) ? watts : DefaultWatts(config.family);
    }
    return config.ratedPower > 0 ? config.ratedPower : DefaultWatts(config.family);
}

uint16_t ModelCodeOf(const SimConfig& config) {
    if (config.modelCode >= 0) return static_cast<uint16_t>(config.modelCode);
    const int code = ClassCode(config.family, RatedPowerOf(config));
    // Single-phase 3600 W is position 5, giving 0x5000; a power not in the list, such as 3700,
    // gives 0x0000.
    return static_cast<uint16_t>((code < 0 ? 0 : code) << 12);
}

uint16_t LegacyModelWordOf(const SimConfig& config) {
    // 3600 W gives 36.
    return static_cast<uint16_t>(RatedPowerOf(config) / 100);
}

// Takes four decimal digits, lowest first; higher digits are dropped, so 12345 gives 0x2345.
uint16_t BcdWord(int value) {
    uint16_t word = 0;
    for (int shift = 0; shift < 16; shift += 4) {
        word = static_cast<uint16_t>(word | ((value % 10) << shift));
        value /= 10;
    }
    return word;
}

}  // namespace pelorane::sim
