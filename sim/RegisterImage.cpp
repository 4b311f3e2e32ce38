/*
 * Answers reads and applies writes for one simulated inverter's registers. It uses index numbering
 * with protocol types 0 and 1, and 3xxxx/4xxxx numbering with type 2; the three-phase family also
 * uses register numbering with any type. A read tries, in order, a pinned word, the identity and
 * clock state, the live words that Refresh copied from the day model, and last the holding cell a
 * write filled. A write request is meant to pass CheckWrite whole before Write applies it. Write
 * sets the model's clock first, then stores each word or runs its command, then refreshes the live
 * copy so later reads see the change.
 */
#include "sim/RegisterImage.h"

#include <algorithm>

#include "link/RegisterBlocks.h"
#include "link/RegisterMap.h"
#include "sim/HoldingDefaults.h"
#include "sim/LiveWords.h"
#include "sim/ModelIdentity.h"

namespace pelorane::sim {
namespace {

// The four clock words hold seconds and weekday, hour and minute, month and day, and the full
// year. 40306 is the command word: its top two bits clear the energy and start a self-test.
constexpr int kClockFirst = 40301;
constexpr int kClockLast = 40304;
constexpr int kCommandRegister = 40306;
constexpr int kWriteEnableRegister = 40011;
constexpr uint16_t kSelfTestBit = 0x4000;
constexpr uint16_t kClearEnergyBit = 0x8000;

// Linear search over the block table; nullptr means the register is in no block, which IsKnown
// treats as unknown in register numbering.
const link::RegisterBlock* BlockOf(int reg) {
    for (const link::RegisterBlock& block : link::kRegisterBlocks) {
        if (block.Contains(reg)) return &block;
    }
    return nullptr;
}

bool IsInputRegister(int reg) {
    const link::RegisterBlock* block = BlockOf(reg);
    // Input blocks sit first in kRegisterBlocks, so a block whose position is below
    // kInputBlockRows holds registers that cannot be written.
    return block != nullptr && block - link::kRegisterBlocks.data() < link::kInputBlockRows;
}

// Checks the fields directly, then lets timegm normalise a copy and gmtime_r turn it back. A day
// past the month's end rolls into the next month, so the day or month no longer match: 30 February
// comes back as a March date and is refused. Years run from 1970 (tm_year 70) to 2099 (199), and
// the weekday is not checked.
bool IsValidClock(const std::tm& t) {
    if (t.tm_sec > 59 || t.tm_min > 59 || t.tm_hour > 23) return false;
    if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_year < 70 || t.tm_year > 199) {
        return false;
    }
    std::tm normalised = t;
    const std::time_t seconds = timegm(&normalised);
    gmtime_r(&seconds, &normalised);
    return normalised.tm_mday == t.tm_mday && normalised.tm_mon == t.tm_mon;
}

}  // namespace

CRegisterImage::CRegisterImage(const SimConfig& config, CDayModel& model)
    : config_(config),
      model_(model),
      holding_(HoldingDefaults(config)),
      slaveAddress_(config.slaveAddress) {
    // The twelve digits split into three groups of four, and BcdWord turns each group into one
    // word: 123456789012 gives 1234, 5678 and 9012.
    const uint64_t serial = config.serialNumber;
    serialWords_ = {BcdWord(static_cast<int>(serial / 100000000 % 10000)),
                    BcdWord(static_cast<int>(serial / 10000 % 10000)),
                    BcdWord(static_cast<int>(serial % 10000))};
    // Loads the live words now, so reads made before any write already show the model's values.
    Refresh();
}

void CRegisterImage::Refresh() {
    live_ = model_.Live();
}

bool CRegisterImage::UsesIndexes() const {
    return config_.protocolType != 2;
}

// The three-phase family reads its measurements in register numbering with every type.
bool CRegisterImage::UsesRegisters() const {
    return config_.protocolType == 2 || config_.family == base::ModelFamily::ThreePhase;
}

bool CRegisterImage::IsKnown(int reg) const {
    // Numbers from 30001 up belong to register numbering and must lie in a block. Lower numbers
    // are indexes, known only with types 0 and 1: up to 142 for single-phase and up to 259 for
    // three-phase.
    if (reg >= 30001) return UsesRegisters() && BlockOf(reg) != nullptr;
    if (!UsesIndexes()) return false;
    const int last = config_.family == base::ModelFamily::SinglePhase ? 142 : 259;
    return reg >= 1 && reg <= last;
}

bool CRegisterImage::IsWritable(int reg) const {
    if (!IsKnown(reg)) return false;
    // In register numbering, every known register outside the input blocks is writable. Among
    // indexes the settings start at 82 for single-phase and at 60 for three-phase.
    if (reg >= 30001) return !IsInputRegister(reg);
    return reg >= (config_.family == base::ModelFamily::SinglePhase ? 82 : 60);
}

// Identity, calibration, the standard name and the switches need the write-enable word
// first. The three-phase inverter takes its GFCI, insulation and island switches without
// it: its service page flips each with a single request and sends the word only ahead of
// the identity and the standard name, so guarding them would refuse a click in the page.
bool CRegisterImage::IsProtected(int reg) const {
    if (reg >= 40001 && reg <= 40012) return reg != kWriteEnableRegister;
    const bool threePhaseSwitch =
        config_.family == base::ModelFamily::ThreePhase && reg >= 41107 && reg <= 41109;
    // Index-numbered registers fall through to false and are never protected. From 41001 up every
    // register is protected except the three-phase switches 41107 to 41109.
    return reg >= 41001 && !threePhaseSwitch;
}

// The serial number is read at indexes 1 to 3 and written at index 82; in the three-phase
// family index 82 reaches the cells of read indexes 60 to 62 with type 1.
int CRegisterImage::SerialWriteIndex() const {
    const bool threePhaseTypeOne =
        config_.family == base::ModelFamily::ThreePhase && config_.protocolType == 1;
    // Example: with three-phase and type 1, index 61 is the second serial word; in every other
    // case the serial is written at 82 to 84.
    return threePhaseTypeOne ? 60 : 82;
}

std::optional<int> CRegisterImage::SerialWordOf(int reg) const {
    // The read indexes 1 to 3, the write indexes from SerialWriteIndex and registers 40007 to
    // 40009 all map onto the same three words, so a write at one shows at the others.
    if (UsesIndexes() && reg >= 1 && reg <= 3) return reg - 1;
    const int written = SerialWriteIndex();
    if (UsesIndexes() && reg >= written && reg < written + 3) return reg - written;
    if (reg >= 40007 && reg <= 40009) return reg - 40007;
    return std::nullopt;
}

bool CRegisterImage::IsSlaveAddress(int reg) const {
    return (UsesIndexes() && reg == 142) || reg == 40012;
}

uint16_t CRegisterImage::ClockWord(int reg) const {
    const std::tm t = model_.InverterClock();
    // Sunday, which is 0 in std::tm, is reported as 7, so weekdays run 1 to 7 from Monday.
    // Example: 14:05:09 on a Wednesday gives 40301 = 9 << 8 | 3 = 2307 and 40302 = 14 << 8 | 5 =
    // 3589.
    const int weekday = t.tm_wday == 0 ? 7 : t.tm_wday;
    switch (reg) {
        case 40301:
            return static_cast<uint16_t>(t.tm_sec << 8 | weekday);
        case 40302:
            return static_cast<uint16_t>(t.tm_hour << 8 | t.tm_min);
        case 40303:
            return static_cast<uint16_t>((t.tm_mon + 1) << 8 | t.tm_mday);
        default:
            return static_cast<uint16_t>(t.tm_year + 1900);
    }
}

std::optional<uint16_t> CRegisterImage::ReadIdentity(int reg) const {
    // Serial and slave address are tried before the fixed words, so they answer from their own
    // state.
    if (const auto word = SerialWordOf(reg)) return serialWords_[*word];
    if (IsSlaveAddress(reg)) return slaveAddress_;
    if (UsesIndexes() && reg == 44) {
        // A configured model word wins; -1 falls back to the word derived from the configuration.
        return config_.modelWord >= 0 ? static_cast<uint16_t>(config_.modelWord)
                                      : LegacyModelWordOf(config_);
    }
    if (UsesIndexes() && reg == 45) return static_cast<uint16_t>(config_.firmware);
    switch (reg) {
        case 40001:
            return 0;
        case 40002:
            return config_.modelWord >= 0 ? static_cast<uint16_t>(config_.modelWord)
                                          : ModelCodeOf(config_);
        case 40003:
            return BcdWord(config_.firmware);
        // The command word reads back as 0; a write to it is run by RunCommand and not stored.
        case kCommandRegister:
            return 0;
        default:
            break;
    }
    if (reg >= kClockFirst && reg <= kClockLast) return ClockWord(reg);
    return std::nullopt;
}

std::optional<uint16_t> CRegisterImage::ReadLive(int reg) const {
    // The firmware text and both fault words go into the context that the live-word functions
    // read.
    const LiveContext context{config_.family,
                              link::FirmwareText(static_cast<uint16_t>(config_.firmware)),
                              model_.fault1(), model_.fault2()};
    // Every register from 30001 to 40000 yields a word, 0 when LiveRegisterWord has none. All of
    // them therefore count as worked out, and a write never stores them.
    if (reg >= 30001 && reg < 40001) return LiveRegisterWord(reg, live_, context).value_or(0);
    // Single-phase indexes up to 81 are measurements. When LiveIndexWord gives no word, Read falls
    // through to the holding cell.
    if (config_.family == base::ModelFamily::SinglePhase && reg <= 81) {
        return LiveIndexWord(reg, live_, context);
    }
    return std::nullopt;
}

std::optional<uint16_t> CRegisterImage::Read(int reg) const {
    if (!IsKnown(reg)) return std::nullopt;
    // A pinned word from Set comes before everything else, including the identity and live values.
    if (const auto pin = pinned_.find(reg); pin != pinned_.end()) return pin->second;
    if (const auto word = ReadIdentity(reg)) return word;
    if (const auto word = ReadLive(reg)) return word;
    // A cell that was never written reads 0. CellOf sends a single-phase echo index to the cell
    // its write filled.
    const auto found = holding_.find(CellOf(reg));
    const uint16_t word = found == holding_.end() ? 0 : found->second;
    // The power limit is written in percent at 141 and reported in tenths at 81.
    if (reg == 81 && CellOf(reg) == 141) return static_cast<uint16_t>(std::min(word * 10, 0xFFFF));
    return word;
}

// The single-phase inverter reports its settings again among the measurements: indexes 46
// to 75 and 81 read the cells written at 92 to 121 and 141.
int CRegisterImage::CellOf(int reg) const {
    if (config_.family != base::ModelFamily::SinglePhase || !UsesIndexes()) return reg;
    // Example: index 50 reads cell 96.
    if (reg >= 46 && reg <= 75) return reg + 46;
    if (reg == 81) return 141;
    return reg;
}

// Measurements, model, firmware, clock and command words come from the inverter's state,
// not from a cell a write fills.
bool CRegisterImage::IsWorkedOut(int reg) const {
    // ReadIdentity answers the serial and the slave address, but both hold written state. Treating
    // them as kept puts them in a Settings copy and lets Set write them instead of pinning them.
    if (SerialWordOf(reg) || IsSlaveAddress(reg)) return false;
    return ReadIdentity(reg).has_value() || ReadLive(reg).has_value();
}

std::vector<int> CRegisterImage::KnownRegisters() const {
    std::vector<int> regs;
    if (UsesIndexes()) {
        const int last = config_.family == base::ModelFamily::SinglePhase ? 142 : 259;
        // Indexes come first, then each block's registers from first up to end(), which is
        // exclusive; both numberings are listed when both apply.
        for (int index = 1; index <= last; ++index) regs.push_back(index);
    }
    if (UsesRegisters()) {
        for (const link::RegisterBlock& block : link::kRegisterBlocks) {
            for (int reg = block.first; reg < block.end(); ++reg) regs.push_back(reg);
        }
    }
    return regs;
}

std::map<int, uint16_t> CRegisterImage::Copy(ImagePart part) const {
    std::map<int, uint16_t> image;
    for (const int reg : KnownRegisters()) {
        // A Settings copy skips registers that a write cannot reach and those computed from state.
        if (part == ImagePart::Settings && (!IsWritable(reg) || IsWorkedOut(reg))) continue;
        image[reg] = Read(reg).value_or(0);
    }
    return image;
}

bool CRegisterImage::Set(int reg, uint16_t value) {
    // The limit matches the uint8_t the address is stored in, so unlike CheckWrite this accepts 0
    // and 248 to 255.
    if (!IsKnown(reg) || (IsSlaveAddress(reg) && value > 0xFF)) return false;
    if (IsWorkedOut(reg)) {
        // Read would answer a worked-out register from state and never look at a cell, so the
        // value goes to pinned_ instead. The clock and command registers land here too, so Set
        // neither moves the clock nor runs a command.
        pinned_[reg] = value;
    } else {
        // CellOf moves a single-phase echo index that is not worked out onto the cell it reports.
        // keptOnWrite and WriteOne's power-limit updates still apply.
        WriteOne({CellOf(reg), value});
    }
    return true;
}

bool CRegisterImage::WritesClock(std::span<const RegisterWrite> writes) const {
    return std::any_of(writes.begin(), writes.end(), [](const RegisterWrite& w) {
        return w.reg >= kClockFirst && w.reg <= kClockLast;
    });
}

// The clock the inverter would run from after the request: written words over the present.
std::optional<std::tm> CRegisterImage::ClockAfter(std::span<const RegisterWrite> writes) const {
    // Starts from the present clock words, so a request that writes one word keeps the others.
    std::array<uint16_t, 4> words{};
    for (int reg = kClockFirst; reg <= kClockLast; ++reg) words[reg - kClockFirst] = ClockWord(reg);
    for (const RegisterWrite& w : writes) {
        if (w.reg >= kClockFirst && w.reg <= kClockLast) words[w.reg - kClockFirst] = w.value;
    }
    std::tm t{};
    // The weekday byte in the low half of the first word is dropped and not checked.
    t.tm_sec = words[0] >> 8;
    t.tm_hour = words[1] >> 8;
    t.tm_min = words[1] & 0xFF;
    t.tm_mon = (words[2] >> 8) - 1;
    t.tm_mday = words[2] & 0xFF;
    // Example: writing 40303 = 542 (2 << 8 | 30) asks for 30 February; IsValidClock refuses it, so
    // CheckWrite answers kIllegalValue.
    t.tm_year = words[3] - 1900;
    if (!IsValidClock(t)) return std::nullopt;
    return t;
}

uint8_t CRegisterImage::CheckWrite(std::span<const RegisterWrite> writes) const {
    // The enable word may come in the same request as the protected writes, at any position,
    // because the whole request is checked before any part is applied.
    const bool enabled =
        writeEnabled_ || std::any_of(writes.begin(), writes.end(), [](const RegisterWrite& w) {
            return w.reg == kWriteEnableRegister && w.value == kWriteEnableWord;
        });
    for (const RegisterWrite& w : writes) {
        // Writes are checked in request order and the first failure decides the code, so an
        // unwritable register is reported before a missing enable word.
        if (!IsWritable(w.reg)) return kIllegalAddress;
        if (IsProtected(w.reg) && !enabled) return kIllegalFunction;
        // Addresses 0 and above 247 are refused here, though Set accepts up to 255.
        if (IsSlaveAddress(w.reg) && (w.value < 1 || w.value > 247)) return kIllegalValue;
    }
    // The clock is judged once for the whole request, from all its clock words taken together.
    if (WritesClock(writes) && !ClockAfter(writes)) return kIllegalValue;
    return 0;
}

void CRegisterImage::Write(std::span<const RegisterWrite> writes) {
    // The clock goes to the model before the words are stored. WriteOne skips the clock registers,
    // so they never enter holding_.
    if (WritesClock(writes)) {
        if (const auto clock = ClockAfter(writes)) model_.SetInverterClock(*clock);
    }
    for (const RegisterWrite& w : writes) WriteOne(w);
    // Takes fresh live words, so reads after the write show whatever the commands or the power
    // limit changed in the model.
    Refresh();
}

void CRegisterImage::WriteOne(const RegisterWrite& w) {
    // Serial, slave address, clock and command words have their own state or action, and each
    // returns before holding_ is touched.
    if (const auto word = SerialWordOf(w.reg)) {
        serialWords_[*word] = w.value;
        return;
    }
    if (IsSlaveAddress(w.reg)) {
        slaveAddress_ = static_cast<uint8_t>(w.value);
        return;
    }
    if (w.reg >= kClockFirst && w.reg <= kClockLast) return;
    if (w.reg == kCommandRegister) {
        RunCommand(w.value);
        return;
    }
    // Any other value turns protected writes off again; the word is also stored in holding_.
    if (w.reg == kWriteEnableRegister) writeEnabled_ = w.value == kWriteEnableWord;
    const auto kept = config_.keptOnWrite.find(w.reg);
    // A configured kept value replaces the written one in the cell, while the write itself still
    // succeeds.
    holding_[w.reg] = kept == config_.keptOnWrite.end() ? w.value : kept->second;
    const bool singlePhaseIndex = config_.family == base::ModelFamily::SinglePhase && UsesIndexes();
    // Index 141 carries percent directly; 40403 carries tenths, so 505 gives 50.5 %.
    if (singlePhaseIndex && w.reg == 141) model_.SetPowerLimitPercent(w.value);
    if (w.reg == 40403) model_.SetPowerLimitPercent(w.value / 10.0);
}

void CRegisterImage::RunCommand(uint16_t word) {
    // Both bits may be set in one word; the energy is cleared before the self-test starts.
    if (word & kClearEnergyBit) model_.ClearEnergy();
    if (word & kSelfTestBit) model_.StartSelfTest(config_.selfTestMs);
}

base::SerialBytes CRegisterImage::SerialBytes() const {
    // Each word goes out high byte first: 0x1234 becomes 0x12, 0x34.
    base::SerialBytes bytes{};
    for (size_t i = 0; i < serialWords_.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(serialWords_[i] >> 8);
        bytes[2 * i + 1] = static_cast<uint8_t>(serialWords_[i] & 0xFF);
    }
    return bytes;
}

}  // namespace pelorane::sim
