#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pelorane::sim {

// Cuts the received byte stream into request frames with a good checksum. A frame's
// length follows from its function code; bytes that start no good frame are skipped one by
// one, and a tail that cannot complete is given up once the line has gone quiet.
class CRequestSplitter {
public:
    explicit CRequestSplitter(int addressLength) : addressLength_(addressLength) {}

    void Push(std::span<const uint8_t> bytes);
    // The complete frames now buffered, in order. With lineQuiet the bytes that wait for
    // more are judged as they are: a function without a known length ends with the buffer.
    std::vector<std::vector<uint8_t>> TakeFrames(bool lineQuiet);
    bool HasPending() const { return !buffer_.empty(); }
    void Clear() { buffer_.clear(); }

private:
    // Frame length from the header, 0 while too few bytes are there to tell, -1 when the
    // function has no known layout.
    long ExpectedLength() const;
    bool ChecksumOk(size_t length) const;

    const int addressLength_;
    std::vector<uint8_t> buffer_;
};

}  // namespace pelorane::sim
