/*
 * Adapts the program's single inverter connection to the ExchangeLink interface that the parameter
 * pages talk to. Each override passes its arguments unchanged to the wrapped CInverterCom and
 * returns that call's result, so state, requests and addressing all live in the one shared
 * connection.
 */
#pragma once

#include "link/InverterCom.h"
#include "params/ExchangeLink.h"

namespace pelorane::params {

// The pages' view of the program's one inverter link.
class CInverterComLink final : public ExchangeLink {
public:
    explicit CInverterComLink(link::CInverterCom& com) : com_(com) {}

    int protocolType() const override { return com_.protocolType(); }
    std::string firmwareText() override { return com_.firmwareText(); }

    int exchangeState() const override { return com_.exchangeState(); }
    void SetExchangeState(int state) override { com_.SetExchangeState(state); }
    link::ExchangeRecord record() const override { return com_.record(); }
    void ResetReceiver() override { com_.ResetReceiver(); }

    bool RequestRead(int reg, int count) override { return com_.RequestRead(reg, count); }
    bool RequestWrite(int reg, std::span<const uint16_t> values) override {
        return com_.RequestWrite(reg, values);
    }
    bool RequestSelfTest() override { return com_.RequestSelfTest(); }
    bool RequestClearEnergy() override { return com_.RequestClearEnergy(); }
    bool WriteSerialNumber(uint64_t number) override { return com_.WriteSerialNumber(number); }
    bool SetGfciFunction(bool on) override { return com_.SetGfciFunction(on); }
    bool SetIsoFunction(bool on) override { return com_.SetIsoFunction(on); }
    bool SetIslandTest(bool flag) override { return com_.SetIslandTest(flag); }
    void SetSlaveAddress(uint8_t address) override { com_.SetSlaveAddress(address); }
    void FollowSerialNumber(uint64_t number) override { com_.FollowSerialNumber(number); }

private:
    // Held by reference and not owned: the CInverterCom must outlive this adapter, and every page
    // built on it shares the same connection state.
    link::CInverterCom& com_;
};

}  // namespace pelorane::params
