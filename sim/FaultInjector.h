#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pelorane::sim {

// What goes wrong with the inverter's answers. The cable is separate: it is pulled for a
// time rather than per reply.
enum class FaultKind {
    None,
    NoReply,     // the inverter ignores the request
    WrongCrc,    // the reply's checksum is spoiled
    Exception,   // a Modbus exception reply (device failure) instead of the answer
    Garbage,     // bytes that belong to no frame go out before the reply
    DropByte,    // one byte of the reply is lost on the way
    SlowBytes,   // the reply trickles out one byte at a time
    Late,        // the reply is held back and goes out just before the next one
};

std::string_view FaultName(FaultKind kind);
std::optional<FaultKind> FaultFromName(std::string_view name);

// The bytes of one reply as they go onto the wire, with a pause before each byte.
struct ReplyPlan {
    std::vector<uint8_t> bytes;
    uint32_t byteGapMs = 0;
};

// Spoils a good reply frame the way the fault says; addressLength tells where the address
// ends so that garbage never contains the first address byte.
ReplyPlan ShapeReply(FaultKind kind, std::span<const uint8_t> reply, int addressLength,
                     uint32_t slowByteMs);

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
    bool pulled_ = false;
    uint32_t pluggedAt_ = 0;
};

}  // namespace pelorane::sim
