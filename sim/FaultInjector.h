#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelorane::sim {

// What goes wrong with the inverter's answers. The cable is separate: it is pulled for a
// time rather than per reply.
//
// The kinds from Echo on are a hostile RS-485 line: every frame they make carries a good
// checksum, as if something between the inverter and the program rewrote the reply and
// fixed the CRC. Echo applies to every frame, frames for other inverters included (those
// do not count down the requests). The data-shaping kinds (Doubled to All8000)
// change replies to reads (functions 3 and 4) only; replies to writes (5, 6, 16) and
// exception replies go out unchanged under them.
//
// A late answer to one chosen step is Late with count 1 after the requests before it:
// that reply goes out when the program has sent the request again, right before the
// answer to the repeat.
enum class FaultKind {
    None,
    NoReply,        // the inverter ignores the request
    WrongCrc,       // the reply's checksum is spoiled
    Exception,      // a Modbus exception reply (device failure) instead of the answer
    Garbage,        // bytes that belong to no frame go out before the reply
    DropByte,       // one byte of the reply is lost on the way
    SlowBytes,      // the reply trickles out one byte at a time
    Late,           // the reply is held back and goes out just before the next one
    Echo,           // the request comes back at once, as from an adapter with local echo
    Doubled,        // the words twice over, byte count to match
    Tripled,        // the words three times over
    Short,          // one word short
    OddCount,       // the last data byte missing: an odd byte count
    OtherFunction,  // function 4 where 3 was asked, 3 where 4 was
    AllOnes,        // every word 0xFFFF, the "not available" of many inverters
    All8000,        // every word 0x8000, the signed "not available"
};

std::string_view FaultName(FaultKind kind);
std::optional<FaultKind> FaultFromName(std::string_view name);
// Every name FaultFromName knows, in order, joined by the separator.
std::string FaultNameList(std::string_view separator);

// What goes onto the wire for one request: the echo at once, then the reply after the
// inverter's turnaround with a pause before each byte.
struct ReplyPlan {
    std::vector<uint8_t> echo;
    std::vector<uint8_t> bytes;
    uint32_t byteGapMs = 0;
};

// Spoils a good reply frame to the request the way the fault says; addressLength tells
// where the address ends so that garbage never contains the first address byte. A read
// reply has room for 127 words at most: Doubled and Tripled stop there.
ReplyPlan ShapeReply(FaultKind kind, std::span<const uint8_t> request,
                     std::span<const uint8_t> reply, int addressLength, uint32_t slowByteMs);

// The fault switches, set from any thread while the simulator serves.
class CFaultInjector {
public:
    // count 0: every reply until switched off; n: the next n requests only, after the
    // first `after` requests have been answered normally.
    void Set(FaultKind kind, int count = 0, int after = 0);
    void Clear() { Set(FaultKind::None); }
    void SetSlowByteMs(uint32_t ms);
    uint32_t slowByteMs() const;

    // The fault for the request being answered now; counts it down.
    FaultKind TakeForRequest();
    FaultKind current() const;
    // The fault the next request would take, without counting it down.
    FaultKind Upcoming() const;

    // From now on requests that read or write the register or any above it, in the
    // numbering of the protocol type, get no answer and change nothing: the inverter of a
    // time-out in the middle of a read cycle or a series of writes. Coils are no registers
    // and are still served.
    void IgnoreFrom(int reg);
    void StopIgnoring();
    std::optional<int> ignoredFrom() const;
    // True for a request whose highest register is ignored.
    bool Ignores(std::optional<int> lastRegister) const;

    // The line is dead, both ways, from now for the given time.
    void PullCable(uint32_t nowMs, uint32_t durationMs);
    void PlugCable();
    bool CablePulled(uint32_t nowMs) const;

private:
    mutable std::mutex mutex_;
    FaultKind kind_ = FaultKind::None;
    int remaining_ = 0;
    int spared_ = 0;
    uint32_t slowByteMs_ = 20;
    std::optional<int> ignoredFrom_;
    bool pulled_ = false;
    uint32_t pluggedAt_ = 0;
};

}  // namespace pelorane::sim
