#include "sim/FaultInjector.h"

#include <algorithm>
#include <array>

namespace pelorane::sim {
namespace {

struct NamedFault {
    FaultKind kind;
    std::string_view name;
};

constexpr std::array<NamedFault, 8> kNames{{
    {FaultKind::None, "off"},
    {FaultKind::NoReply, "no-reply"},
    {FaultKind::WrongCrc, "wrong-crc"},
    {FaultKind::Exception, "exception"},
    {FaultKind::Garbage, "garbage"},
    {FaultKind::DropByte, "drop-byte"},
    {FaultKind::SlowBytes, "slow-bytes"},
    {FaultKind::Late, "late"},
}};

constexpr std::array<uint8_t, 5> kGarbage{0xA5, 0x3C, 0x00, 0xFF, 0x5A};

}  // namespace

std::string_view FaultName(FaultKind kind) {
    for (const NamedFault& f : kNames) {
        if (f.kind == kind) return f.name;
    }
    return "off";
}

std::optional<FaultKind> FaultFromName(std::string_view name) {
    for (const NamedFault& f : kNames) {
        if (f.name == name) return f.kind;
    }
    return std::nullopt;
}

ReplyPlan ShapeReply(FaultKind kind, std::span<const uint8_t> reply, int addressLength,
                     uint32_t slowByteMs) {
    ReplyPlan plan{{reply.begin(), reply.end()}, 0};
    switch (kind) {
        case FaultKind::NoReply:
            plan.bytes.clear();
            break;
        case FaultKind::WrongCrc:
            plan.bytes[plan.bytes.size() - 1] ^= 0x5A;
            break;
        case FaultKind::Garbage: {
            // A byte equal to the address would look like the start of a frame; noise
            // that happens to match is a different test.
            std::vector<uint8_t> noise;
            for (uint8_t b : kGarbage) {
                if (b != reply[0]) noise.push_back(b);
            }
            plan.bytes.insert(plan.bytes.begin(), noise.begin(), noise.end());
            break;
        }
        case FaultKind::DropByte: {
            // Lose a byte after the header, so the frame can still be recognised and
            // then never completes.
            const long at = std::min<long>(addressLength + 2, static_cast<long>(plan.bytes.size()) - 1);
            plan.bytes.erase(plan.bytes.begin() + at);
            break;
        }
        case FaultKind::SlowBytes:
            plan.byteGapMs = slowByteMs;
            break;
        case FaultKind::Late:
        case FaultKind::Exception:
        case FaultKind::None:
            break;
    }
    return plan;
}

void CFaultInjector::Set(FaultKind kind, int count, int after) {
    std::lock_guard lock(mutex_);
    kind_ = kind;
    remaining_ = count;
    spared_ = after;
}

void CFaultInjector::SetSlowByteMs(uint32_t ms) {
    std::lock_guard lock(mutex_);
    slowByteMs_ = ms;
}

uint32_t CFaultInjector::slowByteMs() const {
    std::lock_guard lock(mutex_);
    return slowByteMs_;
}

FaultKind CFaultInjector::TakeForRequest() {
    std::lock_guard lock(mutex_);
    if (spared_ > 0) {
        --spared_;
        return FaultKind::None;
    }
    const FaultKind kind = kind_;
    if (remaining_ > 0 && --remaining_ == 0) kind_ = FaultKind::None;
    return kind;
}

FaultKind CFaultInjector::current() const {
    std::lock_guard lock(mutex_);
    return kind_;
}

void CFaultInjector::PullCable(uint32_t nowMs, uint32_t durationMs) {
    std::lock_guard lock(mutex_);
    pulled_ = true;
    pluggedAt_ = nowMs + durationMs;
}

void CFaultInjector::PlugCable() {
    std::lock_guard lock(mutex_);
    pulled_ = false;
}

bool CFaultInjector::CablePulled(uint32_t nowMs) const {
    std::lock_guard lock(mutex_);
    return pulled_ && static_cast<int32_t>(nowMs - pluggedAt_) < 0;
}

}  // namespace pelorane::sim
