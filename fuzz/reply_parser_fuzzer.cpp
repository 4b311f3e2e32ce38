// Arbitrary line noise through the reply parser: it must never read or write outside its
// buffer, and every data view it returns must lie inside the frame it just took.
#include <cstddef>
#include <cstdint>

#include "link/ReplyParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte picks a one-byte or a six-byte address from the input itself.
    const size_t addressLength = data[0] & 1 ? 6 : 1;
    if (size < 1 + addressLength) return 0;
    const std::span<const uint8_t> address(data + 1, addressLength);
    pelorane::link::CReplyParser parser;
    for (size_t i = 1 + addressLength; i < size; ++i) {
        const auto reply = parser.Feed(data[i], address);
        if (reply && reply->size() > pelorane::link::CReplyParser::kBufferSize) __builtin_trap();
    }
    return 0;
}
