#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelorane::link {

// One request on the line and what became of it. A reply is matched to the record that is
// outstanding, never by comparing times, so the 32-bit tick may wrap anywhere: elapsed time
// is always an unsigned difference from the record's own send tick.
struct ExchangeRecord {
    uint32_t sequence = 0;  // 0: nothing was ever sent
    int state = 0;          // the exchange state the request set
    int firstRegister = 0;
    int expectedWords = 0;
    uint8_t function = 0;  // the reply must carry the same function code
    // Writes: the reply repeats these four bytes of the request (register and count, or
    // coil and value).
    std::array<uint8_t, 4> writeEcho{};
    uint32_t sentTick = 0;
    int repeats = 0;        // how often this request was sent again before this copy
    bool answered = false;  // a whole reply was taken for it
    uint32_t answeredTick = 0;

    uint32_t SinceSent(uint32_t now) const { return now - sentTick; }
    uint32_t SinceAnswered(uint32_t now) const { return now - answeredTick; }
};

// One data word of a reply, tagged with the record it answers and its place in the reply,
// so that the consumer never has to count words across replies.
struct ReplyWord {
    uint16_t value = 0;
    uint32_t sequence = 0;
    int index = 0;
    int count = 0;
    // The inverter refused the write or command: `value` is the Modbus exception code, and
    // the reply has no other word.
    bool exception = false;

    bool last() const { return index + 1 == count; }
};

// A whole reply taken for the request outstanding: it is consumed or dropped as one, so a
// request sent again in between can never leave half a reply in the store.
struct InverterReply {
    uint32_t sequence = 0;  // of the record it answers
    int firstRegister = 0;  // the register of words[0]
    std::vector<uint16_t> words;
    // The inverter refused the write or command: words holds the Modbus exception code.
    bool exception = false;

    int RegisterOf(size_t i) const { return firstRegister + static_cast<int>(i); }
};

// The reply word by word, for consumers that take one word at a time.
inline std::vector<ReplyWord> WordsOf(const InverterReply& reply) {
    std::vector<ReplyWord> words;
    const int count = static_cast<int>(reply.words.size());
    for (int i = 0; i < count; ++i) {
        words.push_back(
            {reply.words[static_cast<size_t>(i)], reply.sequence, i, count, reply.exception});
    }
    return words;
}

}  // namespace pelorane::link
