#include "controller/PhaseReadings.h"

#include <cstdio>

#include "controller/DisplayNumbers.h"
#include "store/NotAvailable.h"

namespace pelorane::controller {
namespace {

// The grid frequency moves in hundredths: one decimal would hide it.
std::string Hertz(float value) {
    if (store::IsNotAvailable(value)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

}  // namespace

std::string PhaseText(const PhaseReadings& phases) {
    std::string text;
    for (size_t i = 0; i < phases.size(); ++i) {
        const PhaseReading& p = phases[i];
        if (i > 0) text += '\n';
        text += "L" + std::to_string(i + 1) + "\t" + OneDecimal(p.volts) + " V  " +
                OneDecimal(p.amps) + " A  " + Hertz(p.hertz) + " Hz";
    }
    return text;
}

}  // namespace pelorane::controller
