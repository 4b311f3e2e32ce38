/*
 * Answers Modbus frames as one inverter. Accepts decides whether a frame is meant for it. Handle
 * catches the day model and register image up to the clock, then dispatches on the function byte
 * to the read, multi-register write or coil handler, each of which returns a full frame with
 * checksum or an exception reply. Register numbers are mapped per protocol type and family before
 * the image is touched. The public calls that touch the model or image share one mutex.
 */
#include "sim/InverterSim.h"

#include <algorithm>

#include "link/Crc16Modbus.h"
#include "sim/ModelIdentity.h"
#include "sim/WireMap.h"

namespace pelorane::sim {
namespace {

constexpr uint8_t kReadHolding = 3;
constexpr uint8_t kReadInput = 4;
constexpr uint8_t kWriteCoil = 5;
constexpr uint8_t kWriteMultiple = 16;
// These limits keep the byte count within one byte: 125 read words make 250 bytes, and 123 written
// words make 246.
constexpr int kMaxReadCount = 125;
constexpr int kMaxWriteCount = 123;
constexpr uint16_t kCoilOn = 0xFF00;

int Be16(std::span<const uint8_t> frame, size_t at) {
    return frame[at] << 8 | frame[at + 1];
}

void PutBe16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

// The checksum goes out low byte first.
std::vector<uint8_t> Finish(std::vector<uint8_t> frame) {
    const uint16_t crc = link::Crc16Modbus(frame);
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    return frame;
}

}  // namespace

// image_ is built from model_, so model_ has to be declared, and therefore constructed, before it.
CInverterSim::CInverterSim(const SimConfig& config, const base::Clock& clock)
    : config_(config), model_(config, RatedPowerOf(config), clock), image_(config, model_) {}

// Type 0 frames open with the six serial bytes, the others with a one-byte slave address; every
// field offset below counts from this length.
int CInverterSim::AddressLength() const {
    return config_.protocolType == 0 ? 6 : 1;
}

// The model goes first, then the image, so the refreshed words carry the time just reached.
void CInverterSim::Catch() {
    model_.Advance();
    image_.Refresh();
}

std::vector<uint8_t> CInverterSim::OwnAddress() const {
    if (config_.protocolType != 0) return {image_.SlaveAddress()};
    const base::SerialBytes serial = image_.SerialBytes();
    return {serial.begin(), serial.end()};
}

bool CInverterSim::IsDiscoveryRead(std::span<const uint8_t> frame) const {
    const size_t a = static_cast<size_t>(AddressLength());
    // A read frame is the address, the function, a start and a count of two bytes each, and the
    // checksum: a + 7 bytes. Each type probes with its own first byte, register and count.
    if (frame.size() != a + 7) return false;
    const uint8_t function = frame[a];
    const auto reg =
        ReadRegisterAt(config_.protocolType, config_.family, function, Be16(frame, a + 1));
    const int count = Be16(frame, a + 3);
    switch (config_.protocolType) {
        case 0:
            return frame[0] == 0x99 && reg == 1 && count >= 1 && count <= 3;
        case 1:
            return frame[0] == 0xFF && reg == 142 && count == 1;
        default:
            return frame[0] == 0x00 && reg == 40012 && count == 1;
    }
}

bool CInverterSim::Accepts(std::span<const uint8_t> frame) {
    std::lock_guard lock(mutex_);
    const size_t a = static_cast<size_t>(AddressLength());
    if (frame.size() < a + 3) return false;
    const std::vector<uint8_t> own = OwnAddress();
    if (std::equal(own.begin(), own.end(), frame.begin())) return true;
    // A frame for another inverter's address is refused, but one whose address bytes all equal the
    // first is a probe, accepted only when it is this type's discovery read.
    const bool probeAddress = std::all_of(frame.begin(), frame.begin() + static_cast<long>(a),
                                          [&](uint8_t b) { return b == frame[0]; });
    return probeAddress && IsDiscoveryRead(frame);
}

std::vector<uint8_t> CInverterSim::ExceptionReply(std::span<const uint8_t> frame,
                                                  uint8_t code) const {
    const size_t a = static_cast<size_t>(AddressLength());
    std::vector<uint8_t> reply(frame.begin(), frame.begin() + static_cast<long>(a));
    // The reply keeps the request's address and sets the high bit of its function, so 3 becomes
    // 0x83.
    reply.push_back(static_cast<uint8_t>(frame[a] | 0x80));
    reply.push_back(code);
    return Finish(std::move(reply));
}

std::vector<uint8_t> CInverterSim::Handle(std::span<const uint8_t> frame) {
    std::lock_guard lock(mutex_);
    // Every request first brings the day and the register image up to the clock's present.
    Catch();
    switch (frame[static_cast<size_t>(AddressLength())]) {
        case kReadHolding:
        case kReadInput:
            return HandleRead(frame);
        case kWriteMultiple:
            return HandleWrite(frame);
        case kWriteCoil:
            return HandleCoil(frame);
        default:
            return ExceptionReply(frame, kIllegalFunction);
    }
}

std::vector<uint8_t> CInverterSim::HandleRead(std::span<const uint8_t> frame) {
    const size_t a = static_cast<size_t>(AddressLength());
    if (frame.size() != a + 7) return ExceptionReply(frame, kIllegalValue);
    const uint8_t function = frame[a];
    const int start = Be16(frame, a + 1);
    const int count = Be16(frame, a + 3);
    if (count < 1 || count > kMaxReadCount) return ExceptionReply(frame, kIllegalValue);
    // The reply keeps the request's address and function, and its byte count is 2 × count: 10
    // words give 20.
    std::vector<uint8_t> reply(frame.begin(), frame.begin() + static_cast<long>(a) + 1);
    reply.push_back(static_cast<uint8_t>(2 * count));
    for (int i = 0; i < count; ++i) {
        const auto reg = ReadRegisterAt(config_.protocolType, config_.family, function, start + i);
        const auto word = reg && start + i <= 0xFFFF ? image_.Read(*reg) : std::nullopt;
        // One unmapped or unreadable register fails the whole read, so no partial data goes out.
        if (!word) return ExceptionReply(frame, kIllegalAddress);
        PutBe16(reply, *word);
    }
    return Finish(std::move(reply));
}

std::vector<uint8_t> CInverterSim::HandleWrite(std::span<const uint8_t> frame) {
    const size_t a = static_cast<size_t>(AddressLength());
    // The fields are read only when the header is complete; otherwise count stays 0 and the check
    // below refuses the frame. Two words need byte count 4 and a + 12 bytes in all.
    const int start = frame.size() >= a + 6 ? Be16(frame, a + 1) : 0;
    const int count = frame.size() >= a + 6 ? Be16(frame, a + 3) : 0;
    const size_t bytes = frame.size() >= a + 6 ? frame[a + 5] : 0;
    if (count < 1 || count > kMaxWriteCount || bytes != 2 * static_cast<size_t>(count) ||
        frame.size() != a + 6 + bytes + 2) {
        return ExceptionReply(frame, kIllegalValue);
    }
    std::vector<RegisterWrite> writes;
    for (int i = 0; i < count; ++i) {
        const auto reg = WriteRegisterAt(config_.protocolType, config_.family, start + i);
        if (!reg || start + i > 0xFFFF) return ExceptionReply(frame, kIllegalAddress);
        writes.push_back({*reg, static_cast<uint16_t>(Be16(frame, a + 6 + 2 * i))});
    }
    // Every register is mapped and the whole batch is checked before anything is written, so a
    // refused write changes no register.
    if (const uint8_t code = image_.CheckWrite(writes)) return ExceptionReply(frame, code);
    // A new serial number or slave address answers this very write: the program switches
    // to the new address as soon as the request has left.
    const std::vector<uint8_t> before = OwnAddress();
    const bool toOwnAddress = std::equal(before.begin(), before.end(), frame.begin());
    image_.Write(writes);
    std::vector<uint8_t> reply =
        toOwnAddress ? OwnAddress()
                     : std::vector<uint8_t>(frame.begin(), frame.begin() + static_cast<long>(a));
    reply.push_back(kWriteMultiple);
    PutBe16(reply, start);
    PutBe16(reply, count);
    return Finish(std::move(reply));
}

// Coils exist with the index numbering only: clear energy and self-test.
std::vector<uint8_t> CInverterSim::HandleCoil(std::span<const uint8_t> frame) {
    const size_t a = static_cast<size_t>(AddressLength());
    if (config_.protocolType == 2) return ExceptionReply(frame, kIllegalFunction);
    if (frame.size() != a + 7) return ExceptionReply(frame, kIllegalValue);
    const int coil = Be16(frame, a + 1);
    const int value = Be16(frame, a + 3);
    if (value != kCoilOn && value != 0) return ExceptionReply(frame, kIllegalValue);
    // Type 0 numbers the coils 1 and 2, type 1 numbers them 0 and 1; a value of 0 is accepted and
    // does nothing.
    const int clearCoil = config_.protocolType == 0 ? 1 : 0;
    const int selfTestCoil = clearCoil + 1;
    if (coil != clearCoil && coil != selfTestCoil) return ExceptionReply(frame, kIllegalAddress);
    if (value == kCoilOn && coil == clearCoil) model_.ClearEnergy();
    if (value == kCoilOn && coil == selfTestCoil) model_.StartSelfTest(config_.selfTestMs);
    image_.Refresh();
    // The answer repeats the address, function, coil and value, with a fresh checksum.
    return Finish({frame.begin(), frame.begin() + static_cast<long>(a) + 5});
}

std::optional<uint16_t> CInverterSim::ReadRegister(int reg) {
    std::lock_guard lock(mutex_);
    // These accessors catch up first, so a value read outside a request is as current as one read
    // inside it.
    Catch();
    return image_.Read(reg);
}

std::map<int, uint16_t> CInverterSim::Image(ImagePart part) {
    std::lock_guard lock(mutex_);
    Catch();
    return image_.Copy(part);
}

bool CInverterSim::SetRegister(int reg, uint16_t value) {
    std::lock_guard lock(mutex_);
    Catch();
    return image_.Set(reg, value);
}

std::optional<int> CInverterSim::LastRegisterOf(std::span<const uint8_t> frame) const {
    const size_t a = static_cast<size_t>(AddressLength());
    if (frame.size() < a + 5) return std::nullopt;
    const uint8_t function = frame[a];
    // A count of 0 is taken as 1: start 100 with count 10 ends at 109, which is then mapped like
    // the request's registers. Past 0xFFFF there is no register, and Ignores then answers false.
    const int last = Be16(frame, a + 1) + std::max(Be16(frame, a + 3), 1) - 1;
    if (last > 0xFFFF) return std::nullopt;
    if (function == kWriteMultiple)
        return WriteRegisterAt(config_.protocolType, config_.family, last);
    return ReadRegisterAt(config_.protocolType, config_.family, function, last);
}

LiveValues CInverterSim::Live() {
    std::lock_guard lock(mutex_);
    // Only the model is advanced, because these values come from the model and not from the image.
    model_.Advance();
    return model_.Live();
}

std::tm CInverterSim::InverterClock() {
    std::lock_guard lock(mutex_);
    model_.Advance();
    return model_.InverterClock();
}

base::SerialBytes CInverterSim::SerialBytes() {
    std::lock_guard lock(mutex_);
    return image_.SerialBytes();
}

uint8_t CInverterSim::SlaveAddress() {
    std::lock_guard lock(mutex_);
    return image_.SlaveAddress();
}

void CInverterSim::SetFaultWords(uint32_t fault1, uint16_t fault2) {
    std::lock_guard lock(mutex_);
    // The catch-up before the change and the refresh after it make image reads show the new words
    // at the present time.
    model_.Advance();
    model_.SetFaultWords(fault1, fault2);
    image_.Refresh();
}

}  // namespace pelorane::sim
