/*
 * Builds the error text for a port whose device has disappeared.
 */
#include "controller/LinkLossText.h"

namespace pelorane::controller {

std::string LinkLossText(const std::string& portError, const std::string& device) {
    std::string text = portError;
    // Ensures the port's own text ends its line before the device line.
    if (!text.empty() && text.back() != '\n') text += '\n';
    if (!device.empty()) text += "Device: " + device + "\n";
    return text + "The device is gone; check the cable or adapter; Pelorane keeps trying.";
}

}  // namespace pelorane::controller
