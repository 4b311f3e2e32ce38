/*
 * Reassembles a reply byte by byte through the address, header and body phases, and each Feed call
 * dispatches on rxPhase_. rxPosition_ counts address bytes, then restarts and runs on through
 * header and body, so the body ends at header + data + 2 checksum bytes. The returned data view
 * points into rxBuffer_.
 */
#include "link/ReplyParser.h"

#include "link/Crc16Modbus.h"

namespace pelorane::link {

std::optional<std::span<const uint8_t>> CReplyParser::Feed(uint8_t byte,
                                                           std::span<const uint8_t> address) {
    // frameBegan_ describes only the current byte, so it is cleared before each dispatch.
    frameBegan_ = false;
    if (address.size() != rxAddressLength_) {
        Reset();
        rxAddressLength_ = address.size();
    }
    const int addressLength = static_cast<int>(address.size());
    switch (rxPhase_) {
        case kAddress:
            MatchAddress(byte, address);
            return std::nullopt;
        case kHeader:
            ReadHeader(byte, addressLength);
            return std::nullopt;
        default:
            return ReadBody(byte, addressLength);
    }
}

void CReplyParser::Reset() {
    rxPosition_ = 0;
    rxPhase_ = kAddress;
}

void CReplyParser::MatchAddress(uint8_t byte, std::span<const uint8_t> address) {
    if (byte == address[rxPosition_]) {
        frameBegan_ = rxPosition_ == 0;
        rxBuffer_[rxPosition_++] = byte;
        if (rxPosition_ == static_cast<int>(address.size())) {
            rxPhase_ = kHeader;
            rxPosition_ = 0;
        }
        return;
    }
    // A byte equal to the first address byte may start the address again.
    rxPosition_ = 0;
    if (byte != address[0]) return;
    frameBegan_ = true;
    rxBuffer_[rxPosition_++] = byte;
}

bool CReplyParser::IsWriteException(int function) {
    return function == (0x80 | 5) || function == (0x80 | 6) || function == (0x80 | 16);
}

void CReplyParser::ReadHeader(uint8_t byte, int addressLength) {
    rxBuffer_[addressLength + rxPosition_++] = byte;
    if (rxPosition_ == 1) {
        rxFunction_ = byte;
        if (rxFunction_ == 5 || rxFunction_ == 6 || rxFunction_ == 16) {
            rxHeaderLength_ = 1;
            // A write reply carries 4 bytes after the function code.
            rxDataLength_ = 4;
            rxPhase_ = kBody;
        } else if (IsWriteException(rxFunction_)) {
            // A refused write says so in one byte: the user must hear "refused", not "no answer".
            rxHeaderLength_ = 1;
            rxDataLength_ = 1;
            rxPhase_ = kBody;
        } else if (rxFunction_ != 3 && rxFunction_ != 4) {
            Reset();  // read exceptions and unknown functions: the request times out
        }
        return;
    }
    rxHeaderLength_ = 2;
    // For functions 3 and 4 this byte is the data count. With a 6-byte address, a count of 247
    // needs 6 + 2 + 247 + 2 = 257 bytes and is dropped.
    rxDataLength_ = byte;
    if (addressLength + rxHeaderLength_ + rxDataLength_ + 2 > kBufferSize) {
        Reset();  // no request of ours asks for so much; the frame cannot be stored
        return;
    }
    rxPhase_ = kBody;
}

std::optional<std::span<const uint8_t>> CReplyParser::ReadBody(uint8_t byte, int addressLength) {
    rxBuffer_[addressLength + rxPosition_++] = byte;
    // Example: one address byte, function 3, count 4: the frame ends when rxPosition_ reaches 2 +
    // 4 + 2 = 8, 9 bytes in all.
    if (rxPosition_ < rxHeaderLength_ + rxDataLength_ + 2) return std::nullopt;

    const int length = addressLength + rxPosition_;
    // Reset comes before the checksum test, so a bad frame too leaves the parser hunting for an
    // address; the buffer still holds the frame behind the returned span.
    Reset();
    const uint16_t received =
        static_cast<uint16_t>(rxBuffer_[length - 2] | (rxBuffer_[length - 1] << 8));
    const std::span<const uint8_t> frame(rxBuffer_.data(), static_cast<size_t>(length));
    if (Crc16Modbus(frame.first(length - 2)) != received) return std::nullopt;
    return frame.subspan(addressLength + rxHeaderLength_, rxDataLength_);
}

}  // namespace pelorane::link
