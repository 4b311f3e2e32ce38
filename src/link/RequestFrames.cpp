/*
 * Maps a caller's register number to a function code and 16-bit address field for the protocol
 * type, then builds request frames. Each frame is the address bytes, the function code, 16-bit
 * fields sent high byte first, and a CRC over all of it. TranslateRead and TranslateWrite give the
 * field that ReadFrame and WriteFrame write; CommandFrame needs no translation.
 */
#include "link/RequestFrames.h"

#include "link/Crc16Modbus.h"
#include "link/RegisterBlocks.h"

namespace pelorane::link {
namespace {

// The low order byte of the CRC comes first.
void AppendCrc(Frame& frame) {
    const uint16_t crc = Crc16Modbus(frame);
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
}

void AppendWord(Frame& frame, unsigned word) {
    frame.push_back(static_cast<uint8_t>((word >> 8) & 0xFF));
    frame.push_back(static_cast<uint8_t>(word & 0xFF));
}

Frame StartFrame(std::span<const uint8_t> address, uint8_t function) {
    Frame frame(address.begin(), address.end());
    frame.push_back(function);
    return frame;
}

// True as soon as reg lies below the end of one row in the range; a row's first register is not
// tested.
bool InBlocks(int reg, int firstRow, int lastRow) {
    for (int row = firstRow; row <= lastRow; ++row) {
        if (reg < kRegisterBlocks[row].end()) return true;
    }
    return false;
}

std::optional<WireRegister> Wire(uint8_t function, int field) {
    if (field < 0) return std::nullopt;
    return WireRegister{function, static_cast<uint16_t>(field & 0xFFFF)};
}

std::optional<WireRegister> TranslateIndexRead(int protocolType, base::ModelFamily family, int r) {
    // Type 0 example: index 5 reads input field 39995, index 100 holding field 40209.
    if (protocolType == 0) return r <= 81 ? Wire(4, r + 39990) : Wire(3, r + 40109);
    if (family == base::ModelFamily::SinglePhase) {
        // Index 0 gives field -1, which Wire turns into an empty result.
        if (r <= 81) return Wire(4, r - 1);
        if (r <= 142) return Wire(3, r - 82);
        return Wire(4, r);
    }
    // Three-phase type 1 has four bands: index 200, for instance, reads holding field 3089.
    if (r <= 59) return Wire(4, r - 1);
    if (r <= 110) return Wire(3, r - 60);
    if (r <= 212) return Wire(3, r + 2889);
    if (r <= 259) return Wire(3, r + 4787);
    return Wire(4, r);
}

}  // namespace

int MaxReadCount(int protocolType) {
    return protocolType == 0 ? 123 : 125;
}

std::optional<WireRegister> TranslateRead(int protocolType, base::ModelFamily family, int reg) {
    if (protocolType != 2) return TranslateIndexRead(protocolType, family, reg);
    if (InBlocks(reg, 0, kInputBlockRows - 1)) return Wire(4, reg - 30001);
    if (InBlocks(reg, kInputBlockRows, static_cast<int>(kRegisterBlocks.size()) - 1)) {
        return Wire(3, reg - 40001);
    }
    return Wire(4, reg);
}

std::optional<uint16_t> TranslateWrite(int protocolType, int reg) {
    int field = reg;
    if (protocolType == 0) {
        field = reg + 40109;
    } else if (protocolType == 1) {
        // Type 1 write bands: 142 maps to 60 and 252 to 50.
        if (reg <= 142)
            field = reg - 82;
        else if (reg <= 252)
            field = reg - 202;
        else if (reg <= 354)
            field = reg + 2747;
        else if (reg <= 401)
            field = reg + 4645;
        else
            field = reg - 1;
    } else if (InBlocks(reg, kInputBlockRows, static_cast<int>(kRegisterBlocks.size()) - 1)) {
        // A type 2 number outside the holding blocks is sent unchanged.
        field = reg - 40001;
    }
    if (field < 0) return std::nullopt;
    return static_cast<uint16_t>(field & 0xFFFF);
}

Frame ReadFrame(std::span<const uint8_t> address, WireRegister where, int count) {
    Frame frame = StartFrame(address, where.function);
    AppendWord(frame, where.address);
    // Counts stay within MaxReadCount, at most 125, so the masked low byte carries the whole
    // count.
    AppendWord(frame, static_cast<unsigned>(count) & 0xFF);  // the high byte is always 0
    AppendCrc(frame);
    return frame;
}

Frame WriteFrame(std::span<const uint8_t> address, uint16_t field,
                 std::span<const uint16_t> values) {
    Frame frame = StartFrame(address, 16);
    AppendWord(frame, field);
    AppendWord(frame, static_cast<unsigned>(values.size()));
    // Byte count of the data; kMaxWriteCount 93 keeps it at 186, inside one byte.
    frame.push_back(static_cast<uint8_t>(2 * values.size()));
    for (uint16_t value : values) AppendWord(frame, value);
    AppendCrc(frame);
    return frame;
}

Frame CommandFrame(int protocolType, std::span<const uint8_t> address, Command command) {
    const bool selfTest = command == Command::SelfTest;
    if (protocolType == 2) {
        // Type 2 has no coils: the command is a value written to register 40306.
        const uint16_t value = selfTest ? 0x4000 : 0x8000;
        return WriteFrame(address, 40306 - 40001, std::span<const uint16_t>(&value, 1));
    }
    // Function 5 writes one coil; FF 00 switches it on.
    const int coil = (selfTest ? 1 : 0) + (protocolType == 0 ? 1 : 0);
    Frame frame = StartFrame(address, 5);
    AppendWord(frame, static_cast<unsigned>(coil));
    AppendWord(frame, 0xFF00);
    AppendCrc(frame);
    return frame;
}

}  // namespace pelorane::link
