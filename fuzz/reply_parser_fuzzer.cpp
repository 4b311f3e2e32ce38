// Arbitrary line noise through the reply parser: it must never read or write outside its
// buffer, and every data view it returns must lie inside the frame it just took. The byte
// 0xF5 switches between a one-byte and a six-byte address, as discovery does between
// protocol types, possibly in the middle of a frame.
#include <array>
#include <cstddef>
#include <cstdint>

#include "link/ReplyParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::array<uint8_t, 6> kAddress{0x01, 0x99, 0x99, 0x99, 0x99, 0x99};
    size_t addressLength = size > 0 && data[0] & 1 ? 6 : 1;
    pelorane::link::CReplyParser parser;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0xF5) addressLength = addressLength == 1 ? 6 : 1;
        const auto reply = parser.Feed(data[i], std::span(kAddress.data(), addressLength));
        if (reply && reply->size() > pelorane::link::CReplyParser::kBufferSize) __builtin_trap();
    }
    return 0;
}
