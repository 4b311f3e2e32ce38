/*
 * Turns a fault kind into changed wire output and holds the switches that choose it. ShapeReply
 * takes the correct reply frame and returns a ReplyPlan: bytes removed, spoiled or prefixed, a gap
 * between bytes, an echo of the request, or, for read replies, a frame rebuilt by ShapeRead with a
 * fresh checksum. The name table maps kinds to their text both ways. CFaultInjector keeps the kind
 * with its countdown, the ignored-register threshold and the cable state under one mutex, and
 * TakeForRequest is the call that consumes the countdown.
 */
#include "sim/FaultInjector.h"

#include <algorithm>
#include <array>

#include "link/Crc16Modbus.h"

namespace pelorane::sim {
namespace {

struct NamedFault {
    FaultKind kind;
    std::string_view name;
};

// One row per kind in enum order; FaultNameList prints this order and both lookups scan it from
// the top.
constexpr std::array<NamedFault, 16> kNames{{
    {FaultKind::None, "off"},
    {FaultKind::NoReply, "no-reply"},
    {FaultKind::WrongCrc, "wrong-crc"},
    {FaultKind::Exception, "exception"},
    {FaultKind::Garbage, "garbage"},
    {FaultKind::DropByte, "drop-byte"},
    {FaultKind::SlowBytes, "slow-bytes"},
    {FaultKind::Late, "late"},
    {FaultKind::Echo, "echo"},
    {FaultKind::Doubled, "doubled"},
    {FaultKind::Tripled, "tripled"},
    {FaultKind::Short, "short"},
    {FaultKind::OddCount, "odd"},
    {FaultKind::OtherFunction, "other-function"},
    {FaultKind::AllOnes, "all-ones"},
    {FaultKind::All8000, "all-8000"},
}};

constexpr std::array<uint8_t, 5> kGarbage{0xA5, 0x3C, 0x00, 0xFF, 0x5A};
constexpr uint8_t kReadHolding = 3;
constexpr uint8_t kReadInput = 4;
// The byte count is one byte; 254 is the most that still holds whole words.
constexpr size_t kMaxDataBytes = 254;

// A normal answer to a read: address, function 3 or 4, byte count, data, checksum.
bool IsReadReply(std::span<const uint8_t> reply, size_t a) {
    // The byte count must match the length: one address byte and two words give 1 + 2 + 4 + 2 = 9
    // bytes. Exception replies (high bit set) and write replies (16) fail the function test.
    return reply.size() >= a + 4 && (reply[a] == kReadHolding || reply[a] == kReadInput) &&
           reply.size() == a + 2 + reply[a + 1] + 2;
}

std::vector<uint8_t> Repeated(const std::vector<uint8_t>& data, int times) {
    std::vector<uint8_t> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), data.begin(), data.end());
    // The cap keeps the count within one byte and even: 100 words doubled are 400 bytes, cut to
    // 254, which is 127 words.
    out.resize(std::min(out.size(), kMaxDataBytes));
    return out;
}

std::vector<uint8_t> FilledWords(size_t bytes, uint8_t high, uint8_t low) {
    std::vector<uint8_t> out(bytes);
    // Even positions take the high byte and odd positions the low byte, so each word reads high
    // byte first, as Modbus words do.
    for (size_t i = 0; i < bytes; ++i) out[i] = i % 2 ? low : high;
    return out;
}

// The read reply rebuilt with the fault's function and data, checksum made good again.
std::vector<uint8_t> ShapeRead(FaultKind kind, std::span<const uint8_t> reply, size_t a) {
    uint8_t function = reply[a];
    // The data lies between the byte count and the two checksum bytes; the old count byte is
    // dropped and a new one is taken from the shaped size.
    std::vector<uint8_t> data(reply.begin() + static_cast<long>(a) + 2, reply.end() - 2);
    switch (kind) {
        case FaultKind::Doubled:
            data = Repeated(data, 2);
            break;
        case FaultKind::Tripled:
            data = Repeated(data, 3);
            break;
        case FaultKind::Short:
            data.resize(data.size() >= 2 ? data.size() - 2 : 0);
            break;
        case FaultKind::OddCount:
            if (!data.empty()) data.pop_back();
            break;
        case FaultKind::OtherFunction:
            function = function == kReadHolding ? kReadInput : kReadHolding;
            break;
        case FaultKind::AllOnes:
            data = FilledWords(data.size(), 0xFF, 0xFF);
            break;
        case FaultKind::All8000:
            data = FilledWords(data.size(), 0x80, 0x00);
            break;
        default:
            break;
    }
    // The address bytes stay as they were; function, count and data are rebuilt and given a new
    // checksum, so the frame still passes a CRC check.
    std::vector<uint8_t> frame(reply.begin(), reply.begin() + static_cast<long>(a));
    frame.push_back(function);
    frame.push_back(static_cast<uint8_t>(data.size()));
    frame.insert(frame.end(), data.begin(), data.end());
    const uint16_t crc = link::Crc16Modbus(frame);
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    return frame;
}

}  // namespace

std::string_view FaultName(FaultKind kind) {
    for (const NamedFault& f : kNames) {
        if (f.kind == kind) return f.name;
    }
    return "off";
}

std::string FaultNameList(std::string_view separator) {
    std::string list;
    for (const NamedFault& f : kNames) {
        if (!list.empty()) list += separator;
        list += f.name;
    }
    return list;
}

std::optional<FaultKind> FaultFromName(std::string_view name) {
    for (const NamedFault& f : kNames) {
        // Only an exact, case-sensitive match counts; "off" yields None, and an unknown name
        // yields no value.
        if (f.name == name) return f.kind;
    }
    return std::nullopt;
}

ReplyPlan ShapeReply(FaultKind kind, std::span<const uint8_t> request,
                     std::span<const uint8_t> reply, int addressLength, uint32_t slowByteMs) {
    // The plan starts as the unchanged reply with no echo and no gap; Late, Exception and None
    // return it as is.
    ReplyPlan plan{{}, {reply.begin(), reply.end()}, 0};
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
            const long at =
                std::min<long>(addressLength + 2, static_cast<long>(plan.bytes.size()) - 1);
            plan.bytes.erase(plan.bytes.begin() + at);
            break;
        }
        case FaultKind::SlowBytes:
            plan.byteGapMs = slowByteMs;
            break;
        case FaultKind::Echo:
            plan.echo.assign(request.begin(), request.end());
            break;
        case FaultKind::Doubled:
        case FaultKind::Tripled:
        case FaultKind::Short:
        case FaultKind::OddCount:
        case FaultKind::OtherFunction:
        case FaultKind::AllOnes:
        case FaultKind::All8000:
            // Anything but a well-formed read reply keeps its original bytes.
            if (IsReadReply(reply, static_cast<size_t>(addressLength))) {
                plan.bytes = ShapeRead(kind, reply, static_cast<size_t>(addressLength));
            }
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
    // Example: Set(Late, 1, 3) makes three calls return None, and the fourth returns Late and
    // drops remaining to 0, which switches the kind off. With count 0 the kind stays until
    // cleared.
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

FaultKind CFaultInjector::Upcoming() const {
    std::lock_guard lock(mutex_);
    return spared_ > 0 ? FaultKind::None : kind_;
}

void CFaultInjector::IgnoreFrom(int reg) {
    std::lock_guard lock(mutex_);
    ignoredFrom_ = reg;
}

void CFaultInjector::StopIgnoring() {
    std::lock_guard lock(mutex_);
    ignoredFrom_.reset();
}

std::optional<int> CFaultInjector::ignoredFrom() const {
    std::lock_guard lock(mutex_);
    return ignoredFrom_;
}

bool CFaultInjector::Ignores(std::optional<int> lastRegister) const {
    std::lock_guard lock(mutex_);
    // Both values must exist: when ignoring starts at 40200, a request ending at 40210 is ignored,
    // while one ending at 40199 or with no last register is not.
    return ignoredFrom_ && lastRegister && *lastRegister >= *ignoredFrom_;
}

void CFaultInjector::PullCable(uint32_t nowMs, uint32_t durationMs) {
    std::lock_guard lock(mutex_);
    pulled_ = true;
    // The end time may wrap past the 32-bit millisecond range, so CablePulled compares by signed
    // difference.
    pluggedAt_ = nowMs + durationMs;
}

void CFaultInjector::PlugCable() {
    std::lock_guard lock(mutex_);
    pulled_ = false;
}

bool CFaultInjector::CablePulled(uint32_t nowMs) const {
    std::lock_guard lock(mutex_);
    // With the end at 100, now 50 gives -50 (pulled) and now 150 gives 50 (plugged), even though
    // pulled stays set; PlugCable ends it at once.
    return pulled_ && static_cast<int32_t>(nowMs - pluggedAt_) < 0;
}

}  // namespace pelorane::sim
