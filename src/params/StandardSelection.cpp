/*
 * Picks the combo entry for a standard name read from an inverter. Read names carry padding, so
 * the match is by prefix. IndexOfStandard instead needs an exact match, for a name chosen by hand.
 */
#include "params/StandardSelection.h"

#include "workbook/GridStandards.h"

namespace pelorane::params {

namespace {

// The inverter pads names with blanks, so an entry matches when it starts the name read.
bool StartsWithEntry(std::string_view nameRead, std::string_view entry) {
    // A read name shorter than the entry comes back whole from substr, so it does not match.
    return nameRead.substr(0, entry.size()) == entry;
}

}  // namespace

std::optional<int> SelectSinglePhaseStandard(std::string_view nameRead, int lastStandardCode) {
    // Standard codes 1 and 2 are returned directly as the combo indices of the two VDE entries.
    if ((lastStandardCode == 1 || lastStandardCode == 2) && StartsWithEntry(nameRead, "VDE")) {
        return lastStandardCode;
    }
    // The first entry that starts the name wins, so list order decides when one entry is a prefix
    // of another.
    for (std::size_t i = 0; i < workbook::kSinglePhaseStandards.size(); ++i) {
        if (StartsWithEntry(nameRead, workbook::kSinglePhaseStandards[i])) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

int SelectThreePhaseStandard(std::string_view nameRead,
                             const std::vector<std::string>& standardNames) {
    for (std::size_t i = 0; i < standardNames.size(); ++i) {
        if (StartsWithEntry(nameRead, standardNames[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int IndexOfStandard(std::string_view name, const std::vector<std::string>& standardNames) {
    for (std::size_t i = 0; i < standardNames.size(); ++i) {
        if (standardNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace pelorane::params
