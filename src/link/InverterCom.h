#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "base/Clock.h"
#include "base/ModelFamily.h"
#include "base/SerialBytes.h"
#include "link/EchoFilter.h"
#include "link/ExchangeRecord.h"
#include "link/ReplyParser.h"
#include "link/RequestFrames.h"
#include "link/SerialPort.h"

namespace pelorane::link {

// Receives each reply taken for the outstanding request, whole, on the port's worker thread.
// It must hand the reply on (post it to the user interface thread) and never block.
using ReplySink = std::function<void(const InverterReply& reply)>;

enum ExchangeState : int {
    kCommandPending = 1,
    kReadPending = 2,
    kWritePending = 3,
    kIdle = 4,
};

// The inverter link: builds the request frames of the three protocol types, parses the
// replies and hands every whole reply to the owner. One request is outstanding at a time;
// the consumer of the reply sets the exchange back to kIdle.
//
// Every request opens an exchange record. Only the first whole reply of the expected size
// that began after the request left is taken for it; a second reply (a late answer to a request
// that was sent again) and a reply when nothing is outstanding are dropped whole, so words are
// never counted twice.
//
// Every builder returns false and sends nothing when its arguments cannot be sent as
// asked (a count that does not fit a frame, a register with no address on the wire).
class CInverterCom : public CSerialPort {
public:
    CInverterCom(base::ModelFamily family, const base::Clock& clock, PortProvider ports,
                 PortErrorSink errors, ReplySink replies);
    ~CInverterCom() override;

    bool RequestRead(int reg, int count);
    bool RequestWrite(int reg, std::span<const uint16_t> values);
    bool RequestSerialNumber();
    bool RequestFirmwareVersion();
    bool RequestSelfTest();
    bool RequestClearEnergy();
    // Up to 12 decimal digits.
    bool WriteSerialNumber(uint64_t number);
    // The inverter took a new serial number (written by a request of its own): with
    // protocol type 0 it answers under that number from the reply of that request on.
    void FollowSerialNumber(uint64_t number);
    bool SetGfciFunction(bool on);
    bool SetIsoFunction(bool on);
    // Pages pass true when the island test box is not ticked.
    bool SetIslandTest(bool flag);

    base::ModelFamily family() const { return family_; }
    int protocolType() const { return protocolType_; }
    void SetProtocolType(int type) { protocolType_ = type; }
    // 6 bytes for type 0, the one slave address byte otherwise.
    int addressLength() const { return AddressLengthOf(protocolType_); }
    base::SerialBytes deviceAddress() const { return Unpack(deviceAddress_); }
    void SetDeviceAddress(const base::SerialBytes& address) { deviceAddress_ = Pack(address); }
    void SetSlaveAddress(uint8_t address);
    base::SerialBytes serialNumber() const { return Unpack(serialNumber_); }

    bool learnAddress() const { return learnAddress_; }
    void SetLearnAddress(bool on) { learnAddress_ = on; }
    bool serialCaptured() const { return serialCaptured_; }
    void SetSerialCaptured(bool captured) { serialCaptured_ = captured; }

    int exchangeState() const { return exchangeState_; }
    void SetExchangeState(int state) { exchangeState_ = state; }
    int expectedWords() const { return expectedWords_; }
    int replyTimeout() const { return replyTimeout_; }
    int requestRegister() const { return requestRegister_; }
    uint32_t requestTick() const { return requestTick_; }
    uint32_t lastReplyTick() const { return lastReplyTick_; }
    ExchangeRecord record() const;
    // Replies dropped because they answered no outstanding request.
    uint64_t repliesDropped() const { return repliesDropped_; }
    // The line handed a sent frame back (an adapter with local echo); the copies are skipped.
    bool echoSeen() const { return echoSeen_; }

    std::string firmwareText();
    void SetFirmwareText(std::string text);

    // Drops a partly received frame; takes effect before the next received byte.
    void ResetReceiver() { rxResetPending_ = true; }
    int receiverPhase() const;
    int receiverPosition() const { return rxResetPending_ ? 0 : rxPosition_.load(); }

    static constexpr base::SerialBytes kBroadcastSerial{0x99, 0x99, 0x99, 0x99, 0x99, 0x99};

protected:
    void ReceiveByte(uint8_t byte) override;

private:
    struct Outstanding {
        int state;
        int words;
        int timeoutMs;
        std::optional<int> reg;  // left as it was when empty
    };

    bool Send(const Frame& frame, const Outstanding& outstanding);
    bool SendCommand(Command command, int state);
    bool SwitchesByRegister() const;
    bool WriteSwitch(int indexRegister, int modbusRegister, uint16_t value);
    void TakeReply(int protocolType, std::span<const uint8_t> data);
    void TakeException(uint8_t function, std::span<const uint8_t> data);
    uint32_t NextSequence() const;
    void DescribeReply(const Frame& frame, ExchangeRecord& record) const;
    bool MatchReply(uint8_t function, std::span<const uint8_t> data, ExchangeRecord& matched);
    static bool Answers(const ExchangeRecord& record, uint8_t function,
                        std::span<const uint8_t> data);
    void Parse(uint8_t byte);
    std::span<const uint8_t> AddressBytes(int protocolType, base::SerialBytes& storage) const;
    static int AddressLengthOf(int protocolType) { return protocolType == 0 ? 6 : 1; }

    static uint64_t Pack(const base::SerialBytes& bytes);
    static base::SerialBytes Unpack(const std::atomic<uint64_t>& packed);

    const base::ModelFamily family_;
    const base::Clock& clock_;
    ReplySink replies_;

    std::atomic<uint64_t> deviceAddress_{Pack(kBroadcastSerial)};
    std::atomic<uint64_t> serialNumber_{0};
    std::atomic<int> protocolType_{0};
    std::atomic<int> exchangeState_{kIdle};
    std::atomic<int> expectedWords_{0};
    std::atomic<int> replyTimeout_{200};
    std::atomic<int> requestRegister_{0};
    std::atomic<uint32_t> requestTick_{0};
    std::atomic<uint32_t> lastReplyTick_{0};
    std::atomic<bool> learnAddress_{false};
    std::atomic<bool> serialCaptured_{true};
    std::atomic<uint64_t> repliesDropped_{0};
    mutable std::mutex recordLock_;
    ExchangeRecord record_;  // under recordLock_
    std::mutex firmwareLock_;
    std::string firmwareText_;  // under firmwareLock_

    // Owned by the worker thread; others only ask for a reset or read the phase.
    CReplyParser parser_;
    std::atomic<bool> rxResetPending_{false};
    std::atomic<int> rxPhase_{0};
    std::atomic<int> rxPosition_{0};
    uint32_t frameTag_ = 0;  // the frame that had left when the frame in progress began
    CEchoFilter echo_;
    uint32_t echoTag_ = 0;  // the sent frame the echo filter compares with
    std::atomic<bool> echoSeen_{false};
};

}  // namespace pelorane::link
