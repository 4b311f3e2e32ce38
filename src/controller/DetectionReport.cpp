/*
 * Turns the outcome of each port in a detection search into a line for the list, and counts each
 * outcome by kind so that Advice can pick one closing sentence. OpenFailed sorts errno values into
 * missing, busy, denied or failed, NoAnswer counts silence, and Found formats an answering port
 * without counting it. Clear starts the counts afresh for a new search.
 */
#include "controller/DetectionReport.h"

#include <cerrno>
#include <cstring>

namespace pelorane::controller {

// Assigning a default-constructed report sets all five counters back to 0 in one step.
void CDetectionReport::Clear() {
    *this = CDetectionReport();
}

std::string CDetectionReport::OpenFailed(const std::string& portName, int errorCode) {
    // ENOENT, ENODEV and ENXIO count as missing; EACCES and EPERM as denied; ENOTTY and every
    // other code as failed, the rest named by strerror.
    switch (errorCode) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            ++missing_;
            return portName + ": cannot open: no such device";
        case EBUSY:
            ++busy_;
            return portName + ": busy";
        case EACCES:
        case EPERM:
            ++denied_;
            return portName + ": permission denied: the user needs the dialout group";
        case ENOTTY:
            ++failed_;
            return portName + ": cannot open: not a serial port";
        default:
            ++failed_;
            return portName + ": cannot open: " + std::strerror(errorCode);
    }
}

std::string CDetectionReport::NoAnswer(const std::string& portName) {
    ++noAnswer_;
    return portName + ": no answer";
}

// Static and counts nothing, so a port that answered leaves the counts Advice reads unchanged.
std::string CDetectionReport::Found(const std::string& portName, int protocolType, int address) {
    std::string text = portName + ": found protocol type " + std::to_string(protocolType);
    // The index protocol addresses no slave.
    if (protocolType != 0) text += ", address " + std::to_string(address);
    return text;
}

// The outcome a user can act on first: a refused port hides whatever is behind it, a busy
// one too; silence asks for a look at the inverter and the cable.
std::string CDetectionReport::Advice() const {
    const std::string again = " Then press \"Com...\" to search again.";
    if (denied_ > 0) {
        return "No inverter found. This user may not open a serial port: add it to the dialout "
               "group (sudo usermod -aG dialout $USER) and log in again." +
               again;
    }
    if (busy_ > 0) {
        return "No inverter found. Another program holds a serial port open: close it." + again;
    }
    if (noAnswer_ > 0) {
        return "No inverter found. Check that the inverter is on (without daylight on its "
               "panels it is off and does not answer), that the cable is plugged in at both ends "
               "and that an RS-485 "
               "adapter has A and B the right way round." +
               again;
    }
    // Checked after no answer, so one missing port plus one silent port gives the advice to check
    // the inverter.
    if (missing_ + failed_ > 0) {
        return "No inverter found. No serial port could be opened: plug in the cable or adapter." +
               again;
    }
    // Reached only with every counter still at 0, when no port was opened or probed since Clear.
    return "No inverter found. This computer has no serial port: plug in the cable or adapter." +
           again;
}

}  // namespace pelorane::controller
