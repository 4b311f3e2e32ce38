#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "link/InverterCom.h"
#include "params/ExchangeLink.h"
#include "support/FakeClock.h"

namespace pelorane::params::testing {

// A link without a port: it notes every request with the tick it left at and keeps the
// exchange record the way the real link does, so that a test answers with tagged words.
class FakeExchangeLink final : public ExchangeLink {
public:
    enum class Kind { Read, Write, SelfTest, ClearEnergy, Serial, Gfci, Iso, Island };
    struct Request {
        Kind kind;
        int reg = 0;
        int count = 0;
        std::vector<uint16_t> values;
        uint64_t number = 0;  // the serial number written
        uint32_t tick = 0;
        uint32_t sequence = 0;
    };

    explicit FakeExchangeLink(const support::FakeClock& clock, int protocolType = 2)
        : clock_(clock), protocolType_(protocolType) {}

    int protocolType() const override { return protocolType_; }
    std::string firmwareText() override { return firmware_; }
    int exchangeState() const override { return state_; }
    void SetExchangeState(int state) override { state_ = state; }
    link::ExchangeRecord record() const override { return record_; }
    void ResetReceiver() override { ++receiverResets; }

    bool RequestRead(int reg, int count) override {
        return Send({Kind::Read, reg, count, {}}, link::kReadPending, count);
    }
    bool RequestWrite(int reg, std::span<const uint16_t> values) override {
        return Send(
            {Kind::Write, reg, static_cast<int>(values.size()), {values.begin(), values.end()}},
            link::kWritePending, 2);
    }
    bool RequestSelfTest() override {
        return Send({Kind::SelfTest, 0, 0, {}}, link::kCommandPending, 2);
    }
    bool RequestClearEnergy() override {
        return Send({Kind::ClearEnergy, 0, 0, {}}, link::kWritePending, 2);
    }
    bool WriteSerialNumber(uint64_t number) override {
        return Send({Kind::Serial, 0, 0, {}, number}, link::kWritePending, 2);
    }
    bool SetGfciFunction(bool on) override { return Switch(Kind::Gfci, on); }
    bool SetIsoFunction(bool on) override { return Switch(Kind::Iso, on); }
    bool SetIslandTest(bool flag) override { return Switch(Kind::Island, flag); }
    void SetSlaveAddress(uint8_t address) override {
        slaveAddress = address;
        addressChangedAfter = requests.size();
    }
    void FollowSerialNumber(uint64_t number) override {
        followedSerial = number;
        addressChangedAfter = requests.size();
    }

    void SetProtocolType(int type) { protocolType_ = type; }
    void SetFirmwareText(std::string text) { firmware_ = std::move(text); }
    void RefuseSending(bool refuse) { refuse_ = refuse; }

    // The words of a whole reply to the request outstanding, tagged as the link tags them.
    std::vector<link::ReplyWord> ReplyWith(const std::vector<uint16_t>& values) const {
        std::vector<link::ReplyWord> words;
        const int count = static_cast<int>(values.size());
        for (int i = 0; i < count; ++i) words.push_back({values[i], record_.sequence, i, count});
        return words;
    }
    // A reply of the expected size whose word i is first + i.
    std::vector<link::ReplyWord> CountingReply(uint16_t first = 0) const {
        std::vector<uint16_t> values;
        for (int i = 0; i < record_.expectedWords; ++i)
            values.push_back(static_cast<uint16_t>(first + i));
        return ReplyWith(values);
    }

    // The whole reply of an inverter holding `image` to the request outstanding: the words
    // of a read (0 where it holds none), a plain acknowledgement of anything else.
    std::vector<link::ReplyWord> ReplyFrom(const std::map<int, uint16_t>& image) const {
        const Request& request = requests.back();
        if (request.kind != Kind::Read) return ReplyWith({0, 0});
        std::vector<uint16_t> values;
        for (int i = 0; i < request.count; ++i) {
            const auto it = image.find(request.reg + i);
            values.push_back(it == image.end() ? 0 : it->second);
        }
        return ReplyWith(values);
    }
    // What was sent after the first `before` requests, reads left out.
    std::vector<Request> SentSince(size_t before) const {
        std::vector<Request> sent;
        for (size_t i = before; i < requests.size(); ++i) {
            if (requests[i].kind != Kind::Read) sent.push_back(requests[i]);
        }
        return sent;
    }

    std::vector<Request> requests;
    int receiverResets = 0;
    int slaveAddress = -1;
    uint64_t followedSerial = 0;     // the serial number the link addresses with type 0
    size_t addressChangedAfter = 0;  // requests sent when the slave address last changed

private:
    bool Switch(Kind kind, bool value) {
        return Send({kind, 0, 1, {static_cast<uint16_t>(value ? 1 : 0)}}, link::kWritePending, 2);
    }
    bool Send(Request request, int state, int expectedWords) {
        if (refuse_) return false;
        request.tick = clock_.TickMs();
        request.sequence = record_.sequence + 1;
        link::ExchangeRecord next;
        next.sequence = request.sequence;
        next.state = state;
        // Like the single-phase link, a write keeps no register to place words at.
        next.firstRegister = request.kind == Kind::Read ? request.reg : -1;
        next.expectedWords = expectedWords;
        next.sentTick = request.tick;
        record_ = next;
        state_ = state;
        requests.push_back(std::move(request));
        return true;
    }

    const support::FakeClock& clock_;
    int protocolType_;
    std::string firmware_;
    int state_ = link::kIdle;
    link::ExchangeRecord record_;
    bool refuse_ = false;
};

}  // namespace pelorane::params::testing
