/*
 * Formats the single-phase live readings as tab-separated rows for display.
 */
#include "controller/LiveReadings.h"

#include "controller/DisplayNumbers.h"
#include "store/NotAvailable.h"

namespace pelorane::controller {

std::string LiveText(const LiveReadings& readings, const std::string& stateText) {
    // The second DC input is shown only when its voltage is available.
    const bool secondInput = !store::IsNotAvailable(readings.dcVolts[1]);
    std::string text = "DC 1\t" + OneDecimal(readings.dcVolts[0]) + " V\tAC\t" +
                       OneDecimal(readings.acVolts) + " V\n";
    // A lone tab stands in for the missing DC 2 cell, so that Grid stays in the third column.
    text += (secondInput ? "DC 2\t" + OneDecimal(readings.dcVolts[1]) + " V" : std::string("\t")) +
            "\tGrid\t" + TwoDecimals(readings.hertz) + " Hz\n";
    text += "Temp.\t" + OneDecimal(readings.celsius) + " \u00b0C\tState\t" +
            (stateText.empty() ? std::string("-") : stateText);
    return text;
}

}  // namespace pelorane::controller
