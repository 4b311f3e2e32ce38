/*
 * Builds the grid text: one line for each phase, with volts and amps to one decimal and hertz to
 * two.
 */
#include "controller/PhaseReadings.h"

#include "controller/DisplayNumbers.h"

namespace pelorane::controller {

std::string PhaseText(const PhaseReadings& phases) {
    std::string text;
    for (size_t i = 0; i < phases.size(); ++i) {
        const PhaseReading& p = phases[i];
        // Newlines go only between lines, so the text has no trailing newline.
        if (i > 0) text += '\n';
        text += "L" + std::to_string(i + 1) + "\t" + OneDecimal(p.volts) + " V  " +
                OneDecimal(p.amps) + " A  " + TwoDecimals(p.hertz) + " Hz";
    }
    return text;
}

}  // namespace pelorane::controller
