#pragma once

#include <atomic>

#include "link/InverterCom.h"

namespace pelorane::controller {

// What is read after the probe answered and before monitoring starts: the serial number
// (types 1 and 2), or the firmware version (type 0, whose probe read the serial number).
// The user interface thread takes the replies; the poll thread asks again after a time-out.
class CIdentification {
public:
    enum class Step { None, SerialNumber, Firmware };

    explicit CIdentification(link::CInverterCom& link) : link_(link) {}

    // The whole reply to the probe was taken: asks what is still missing.
    void ProbeAnswered();
    // The whole reply to the read outstanding was taken: true when the inverter is identified.
    bool ReplyTaken(const link::InverterReply& reply);
    // The read outstanding timed out, or the line was reopened: asks it again.
    void AskAgain();
    void Cancel() { step_ = Step::None; }

    Step step() const { return step_; }

private:
    void AskSerialNumber();

    link::CInverterCom& link_;
    std::atomic<Step> step_{Step::None};
};

}  // namespace pelorane::controller
