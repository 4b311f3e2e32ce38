#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "link/ExchangeRecord.h"

namespace pelorane::params {

// What the parameter pages need of the inverter link: the turn-taking state, the record of
// the request outstanding and the request builders. Small enough for tests to fake, so that
// every pacing rule runs without a port.
//
// Builders return false and send nothing when the request cannot be sent as asked.
class ExchangeLink {
public:
    virtual ~ExchangeLink() = default;

    virtual int protocolType() const = 0;
    virtual std::string firmwareText() = 0;

    virtual int exchangeState() const = 0;
    virtual void SetExchangeState(int state) = 0;
    virtual link::ExchangeRecord record() const = 0;
    // Drops a partly received frame.
    virtual void ResetReceiver() = 0;

    // Index numbering with protocol types 0 and 1, register numbering with type 2.
    virtual bool RequestRead(int reg, int count) = 0;
    virtual bool RequestWrite(int reg, std::span<const uint16_t> values) = 0;
    virtual bool RequestSelfTest() = 0;
    virtual bool RequestClearEnergy() = 0;
    virtual bool WriteSerialNumber(uint64_t number) = 0;
    virtual bool SetGfciFunction(bool on) = 0;
    virtual bool SetIsoFunction(bool on) = 0;
    // True when the island test box is not ticked.
    virtual bool SetIslandTest(bool flag) = 0;
    virtual void SetSlaveAddress(uint8_t address) = 0;
    // The inverter took a new serial number; protocol type 0 addresses it by it.
    virtual void FollowSerialNumber(uint64_t number) = 0;
};

}  // namespace pelorane::params
