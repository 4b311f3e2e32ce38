#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pelorane::link {

// RS-485 adapters with local echo hand every sent frame back before the reply. The bytes
// that follow a sent frame are held back while they repeat it: a whole copy is skipped, any
// other byte releases what was held, in order. The reply to a single write (functions 5
// and 6) is itself a copy of the request, so there the first copy is passed on as the reply.
class CEchoFilter {
public:
    // A frame left the port; the next bytes are compared with it.
    void FrameLeft(std::span<const uint8_t> frame);
    // The bytes to pass on after this one arrived: none while a copy may be under way.
    std::span<const uint8_t> Filter(uint8_t byte);
    // A whole copy of a frame was skipped at least once.
    bool echoSeen() const { return echoSeen_; }

private:
    std::vector<uint8_t> frame_;
    std::vector<uint8_t> released_;
    std::size_t matched_ = 0;
    bool comparing_ = false;
    bool copyIsReply_ = false;
    bool echoSeen_ = false;
};

}  // namespace pelorane::link
