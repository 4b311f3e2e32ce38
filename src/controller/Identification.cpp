#include "controller/Identification.h"

#include "link/RegisterMap.h"

namespace pelorane::controller {

void CIdentification::ProbeAnswered() {
    if (link_.protocolType() != 0) {
        // The link has taken the slave address from the probe reply.
        link_.SetLearnAddress(false);
        step_ = Step::SerialNumber;
        AskSerialNumber();
        return;
    }
    step_ = Step::Firmware;
    link_.RequestFirmwareVersion();
}

bool CIdentification::ReplyTaken(const link::InverterReply& reply) {
    if (step_ == Step::None || reply.words.empty()) return false;
    if (step_ == Step::Firmware) link_.SetFirmwareText(link::FirmwareText(reply.words.back()));
    step_ = Step::None;
    link_.SetLearnAddress(false);
    return true;
}

void CIdentification::AskAgain() {
    if (step_ == Step::Firmware) {
        link_.RequestFirmwareVersion();
    } else if (step_ == Step::SerialNumber) {
        AskSerialNumber();
    }
}

// Types 1 and 2 only: type 0's probe read the serial number already.
void CIdentification::AskSerialNumber() {
    link_.RequestSerialNumber();
}

}  // namespace pelorane::controller
