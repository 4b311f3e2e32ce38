#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "base/SerialBytes.h"
#include "sim/DayModel.h"
#include "sim/SimConfig.h"

namespace pelorane::sim {

// Modbus exception codes the inverter answers with.
enum ExceptionCode : uint8_t {
    kIllegalFunction = 1,
    kIllegalAddress = 2,
    kIllegalValue = 3,
    kDeviceFailure = 4,
};

struct RegisterWrite {
    int reg;
    uint16_t value;
};

// What a copy of the image holds: every register, or only those the inverter keeps as
// they were written (no measurements, identity words, clock or command register).
enum class ImagePart { All, Settings };

// Every register the program reads or writes, in the numbering of the configured protocol
// type: measurements come from the day model, settings are kept as written, identity and
// clock are answered from their own state. Not thread-safe; the owner serialises calls.
class CRegisterImage {
public:
    CRegisterImage(const SimConfig& config, CDayModel& model);

    // Takes the day model's present values for the reads that follow.
    void Refresh();

    bool IsKnown(int reg) const;
    bool IsWritable(int reg) const;
    std::optional<uint16_t> Read(int reg) const;
    // Every known register of the part with the word a read would give now.
    std::map<int, uint16_t> Copy(ImagePart part) const;
    // Makes the register read the value, without the checks of a write. A kept register
    // takes it as if written; a register the inverter works out (measurements, identity,
    // clock) is pinned to it for good. False for an unknown register, or a slave address
    // above 255.
    bool Set(int reg, uint16_t value);

    // A write request is checked whole before any of it is applied: 0 when it may go
    // ahead, else the exception code.
    uint8_t CheckWrite(std::span<const RegisterWrite> writes) const;
    void Write(std::span<const RegisterWrite> writes);

    base::SerialBytes SerialBytes() const;
    uint8_t SlaveAddress() const { return slaveAddress_; }
    bool WriteEnabled() const { return writeEnabled_; }

private:
    bool UsesIndexes() const;
    bool UsesRegisters() const;
    bool IsProtected(int reg) const;
    std::vector<int> KnownRegisters() const;
    int CellOf(int reg) const;
    bool IsWorkedOut(int reg) const;
    std::optional<uint16_t> ReadIdentity(int reg) const;
    std::optional<uint16_t> ReadLive(int reg) const;
    int SerialWriteIndex() const;
    std::optional<int> SerialWordOf(int reg) const;
    bool IsSlaveAddress(int reg) const;
    uint16_t ClockWord(int reg) const;
    std::optional<std::tm> ClockAfter(std::span<const RegisterWrite> writes) const;
    bool WritesClock(std::span<const RegisterWrite> writes) const;
    void WriteOne(const RegisterWrite& write);
    void RunCommand(uint16_t word);

    const SimConfig config_;
    CDayModel& model_;
    std::map<int, uint16_t> holding_;
    std::map<int, uint16_t> pinned_;
    std::array<uint16_t, 3> serialWords_{};
    uint8_t slaveAddress_;
    bool writeEnabled_ = false;
    LiveValues live_;
};

}  // namespace pelorane::sim
