/*
 * Buffers received bytes and returns complete frames whose Modbus CRC checks out, dropping bytes
 * one at a time until the buffer starts with a good frame.
 */
#include "sim/RequestSplitter.h"

#include "link/Crc16Modbus.h"

namespace pelorane::sim {
namespace {

constexpr size_t kMaxBuffer = 512;

}  // namespace

void CRequestSplitter::Push(std::span<const uint8_t> bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    // A flood without any frame in it must not grow without bound.
    if (buffer_.size() > kMaxBuffer) buffer_.erase(buffer_.begin(), buffer_.end() - kMaxBuffer);
}

long CRequestSplitter::ExpectedLength() const {
    const size_t a = static_cast<size_t>(addressLength_);
    if (buffer_.size() <= a) return 0;
    switch (buffer_[a]) {
        case 3:
        case 4:
        case 5:
        case 6:
            // Reads and single writes are the function byte, four bytes and the CRC: a one-byte
            // address gives 8.
            return static_cast<long>(a + 7);
        case 16:
            if (buffer_.size() <= a + 5) return 0;
            // Six header bytes, the data the byte count announces, then the CRC: a one-byte
            // address and a count of 4 give 13.
            return static_cast<long>(a + 6 + buffer_[a + 5] + 2);
        default:
            return -1;
    }
}

bool CRequestSplitter::ChecksumOk(size_t length) const {
    if (length < 4 || length > buffer_.size()) return false;
    const uint16_t crc = link::Crc16Modbus(std::span(buffer_.data(), length - 2));
    // The CRC travels low byte first.
    return buffer_[length - 2] == (crc & 0xFF) && buffer_[length - 1] == (crc >> 8);
}

std::vector<std::vector<uint8_t>> CRequestSplitter::TakeFrames(bool lineQuiet) {
    std::vector<std::vector<uint8_t>> frames;
    while (!buffer_.empty()) {
        const long expected = ExpectedLength();
        size_t length = 0;
        // While the line is busy, a short or unknown frame waits for more bytes. Once it is quiet,
        // an unknown function is tried as the whole buffer, and a frame still too short to size
        // loses its first byte.
        if (expected > 0 && buffer_.size() >= static_cast<size_t>(expected)) {
            length = static_cast<size_t>(expected);
        } else if (!lineQuiet) {
            break;
        } else if (expected < 0) {
            length = buffer_.size();
        }
        if (length > 0 && ChecksumOk(length)) {
            frames.emplace_back(buffer_.begin(), buffer_.begin() + static_cast<long>(length));
            buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(length));
        } else {
            buffer_.erase(buffer_.begin());
        }
    }
    return frames;
}

}  // namespace pelorane::sim
