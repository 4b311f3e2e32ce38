#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace pelorane::link {

// Reassembles reply frames one byte at a time: phase 0 matches the address, phase 1 reads
// the function (and byte count), phase 2 the data and checksum. There is no inter-byte
// time-out; the owner resets the parser when it repeats a request.
class CReplyParser {
public:
    static constexpr int kBufferSize = 256;

    enum Phase : int { kAddress = 0, kHeader = 1, kBody = 2 };

    // Returns the data bytes of a complete frame whose checksum matched; the view stays
    // valid until the next call: for an exception reply to a write, its one code byte.
    // Frames with a bad checksum, an unknown function code or an exception to a read, or a
    // byte count that would not fit the buffer are dropped.
    std::optional<std::span<const uint8_t>> Feed(uint8_t byte, std::span<const uint8_t> address);
    void Reset();

    int phase() const { return rxPhase_; }
    int position() const { return rxPosition_; }
    // The byte just fed may be the first of a frame (it matched the first address byte).
    bool frameBegan() const { return frameBegan_; }
    // The function code of the frame Feed returned last.
    uint8_t function() const { return static_cast<uint8_t>(rxFunction_); }
    // An exception reply to a write single coil, write register or write registers request.
    static bool IsWriteException(int function);

private:
    void MatchAddress(uint8_t byte, std::span<const uint8_t> address);
    void ReadHeader(uint8_t byte, int addressLength);
    std::optional<std::span<const uint8_t>> ReadBody(uint8_t byte, int addressLength);

    int rxPosition_ = 0;
    int rxPhase_ = kAddress;
    bool frameBegan_ = false;
    int rxDataLength_ = 0;
    int rxFunction_ = 0;
    int rxHeaderLength_ = 0;
    // Address length of the frame in progress; a change of protocol type drops the frame.
    size_t rxAddressLength_ = 0;
    std::array<uint8_t, kBufferSize> rxBuffer_{};
};

}  // namespace pelorane::link
