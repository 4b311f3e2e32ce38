/*
 * Builds the scale tables that say how a raw register word is shown, and turns words into text and
 * back. Index-numbered registers (protocol types 0 and 1, up to 142) use one flat table. Register
 * numbers use a per-family table laid out as the concatenated register blocks of rows 0 to 10 of
 * kRegisterBlocks, filled by layering range lists and generated patterns over a -1 default.
 * ScaleOf picks the table, builds each table once, and its result feeds FormatScaled,
 * DecimalsOfScale and ScaledToRaw. The other helpers decode the model, serial, ASCII, BCD and
 * firmware words.
 */
#include "link/RegisterMap.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "link/RegisterBlocks.h"

namespace pelorane::link {
namespace {

// An inclusive run first..last of numbers sharing one scale; a run with first above last sets
// nothing.
struct ScaleRange {
    int first;
    int last;
    float scale;
};

constexpr int kLastIndex = 142;
// Rows 1 to 11 of the block table carry scales; rows 12 and 13 have none.
constexpr int kScaledBlockRows = 11;

// The runs cover 0..142 without a gap, so MakeIndexTable leaves no -1 entry. No run may pass
// kLastIndex, because MakeIndexTable writes each index into the table without a bounds check.
const std::vector<ScaleRange> kIndexScales = {
    {0, 0, 0},        {1, 3, 1},       {4, 10, 0},       {11, 20, 10},    {21, 21, 100},
    {22, 26, 10},     {27, 30, 1},     {31, 31, 10},     {32, 41, 1},     {42, 44, 10},
    {45, 45, 100},    {46, 46, 10},    {47, 47, 1},      {48, 49, 10},    {50, 51, 0.1f},
    {52, 53, 10},     {54, 55, 0.1f},  {56, 57, 100},    {58, 59, 0.1f},  {60, 61, 100},
    {62, 63, 0.1f},   {64, 80, 1},     {81, 81, 10},     {82, 84, 1},     {85, 91, 0},
    {92, 92, 10},     {93, 93, 1},     {94, 95, 10},     {96, 97, 0.1f},  {98, 99, 10},
    {100, 101, 0.1f}, {102, 103, 100}, {104, 105, 0.1f}, {106, 107, 100}, {108, 109, 0.1f},
    {110, 121, 1},    {122, 137, 10},  {138, 139, 1},    {140, 140, 10},  {141, 142, 1},
};

// Registers on which both families agree.
const std::vector<ScaleRange> kCommonRegisterScales = {
    {30201, 30201, 1},    {40001, 40012, 1},    {40101, 40102, 10},   {40103, 40108, 1},
    {40109, 40109, 0},    {40201, 40201, 1},    {40202, 40203, 10},   {40204, 40205, 0.1f},
    {40206, 40207, 10},   {40208, 40209, 0.1f}, {40210, 40211, 100},  {40212, 40213, 0.1f},
    {40214, 40215, 100},  {40216, 40217, 0.1f}, {40218, 40218, 1},    {40219, 40222, 0},
    {40301, 40306, 1},    {40401, 40402, 1},    {40403, 40403, 10},   {40404, 40406, 100},
    {40407, 40408, 1},    {40409, 40410, 100},  {40430, 40440, 100},  {40501, 40501, 1},
    {40502, 40503, 100},  {40504, 40505, 0.1f}, {40506, 40508, 100},  {40509, 40509, 1},
    {40510, 40510, 100},  {40511, 40511, 1},    {40512, 40512, 0.1f}, {40513, 40513, 100},
    {40514, 40514, 0.1f}, {40515, 40515, 1},    {40518, 40518, 1},    {40520, 40520, 1},
};

// Single-phase only and applied last in MakeRegisterTable, so for a register also set by an
// earlier step this value wins.
const std::vector<ScaleRange> kSinglePhaseRegisterScales = {
    {30001, 30001, 10},   {30002, 30002, 100},  {30003, 30003, 10},   {30004, 30004, 100},
    {30005, 30006, 1},    {30007, 30007, 10},   {30008, 30009, 0},    {30010, 30010, 100},
    {30011, 30012, 0},    {30013, 30013, 100},  {30014, 30015, 0},    {30016, 30016, 100},
    {30017, 30018, 1},    {30019, 30022, 10},   {30023, 30031, 1},    {30032, 30033, 10},
    {30034, 30035, 1},    {30036, 30037, 0.1f}, {31001, 31001, 0},    {31002, 31002, 10},
    {31003, 31006, 0},    {31007, 31007, 10},   {31008, 31009, 0},    {31010, 31010, 100},
    {31011, 31014, 0},    {31015, 31015, 1},    {31016, 31016, 100},  {31017, 31018, 0},
    {31019, 31019, -1},   {31020, 31028, 0},    {40516, 40517, 100},  {40519, 40519, 100},
    {41001, 41001, 10},   {41002, 41002, -1},   {41003, 41006, 0},    {41007, 41007, 10},
    {41008, 41008, -10},  {41009, 41009, 10},   {41010, 41010, -100}, {41011, 41011, 10},
    {41012, 41012, -10},  {41013, 41013, 10},   {41014, 41014, -100}, {41015, 41015, 10},
    {41016, 41016, -10},  {41017, 41018, 0},    {41019, 41019, 10},   {41020, 41020, -10},
    {41021, 41024, 0},    {41025, 41025, 10},   {41026, 41026, -100}, {41027, 41030, 0},
    {41031, 41031, 10},   {41032, 41032, -1},   {41033, 41033, 10},   {41034, 41034, -10},
    {41035, 41035, 10},   {41036, 41036, -10},  {41037, 41037, 10},   {41038, 41038, -10},
    {41039, 41040, 0},    {41041, 41041, 10},   {41042, 41042, -10},  {41043, 41046, 0},
    {41047, 41047, 10},   {41048, 41048, -10},  {41049, 41052, 0},    {41053, 41053, 10},
    {41054, 41054, -100}, {41055, 41062, 0},    {41063, 41063, 10},   {41064, 41064, -1},
    {41065, 41065, 1},    {41101, 41109, 1},    {41110, 41111, 10},   {41112, 41112, 0},
    {41113, 41114, 1},    {41115, 41127, 0},
};

// Applied after ApplyThreePhasePowerControlScales, so it would override that pattern for any
// register both name.
const std::vector<ScaleRange> kThreePhaseRegisterScales = {
    {30001, 30001, 10}, {30002, 30002, 100},  {30003, 30003, 10},  {30004, 30004, 100},
    {30005, 30006, 1},  {30007, 30009, 10},   {30010, 30016, 100}, {30017, 30018, 1},
    {30019, 30022, 10}, {30023, 30031, 1},    {30032, 30032, -10}, {30033, 30033, 10},
    {30034, 30035, 1},  {30036, 30037, 0.1f}, {31001, 31009, 10},  {31010, 31012, 100},
    {31013, 31014, 10}, {31015, 31015, 1},    {31016, 31018, 100}, {31019, 31021, 1},
    {31022, 31028, 0},  {40516, 40517, 10},   {40519, 40519, 10},  {41065, 41065, 0},
    {41101, 41109, 1},  {41110, 41111, 10},   {41112, 41112, 0},   {41113, 41114, 1},
    {41115, 41115, 0},  {41116, 41126, 100},  {41127, 41127, 0},
};

// Length of the per-family table: the summed register counts of block rows 0 to 10.
int ScaledBlockSize() {
    int size = 0;
    for (int row = 0; row < kScaledBlockRows; ++row) size += kRegisterBlocks[row].count;
    return size;
}

// Position of a register in the concatenated scaled blocks, or -1.
int ScaledBlockOffset(int reg) {
    // offset counts the registers of rows already passed, so a register's position is that sum
    // plus its distance from its own row's first register.
    int offset = 0;
    for (int row = 0; row < kScaledBlockRows; ++row) {
        const RegisterBlock& block = kRegisterBlocks[row];
        if (block.Contains(reg)) return offset + (reg - block.first);
        offset += block.count;
    }
    return -1;
}

// Registers outside the scaled blocks are skipped without notice, so a range may span gaps between
// blocks.
void SetScale(std::vector<float>& table, int reg, float scale) {
    const int offset = ScaledBlockOffset(reg);
    if (offset >= 0) table[offset] = scale;
}

void ApplyRanges(std::vector<float>& table, const std::vector<ScaleRange>& ranges) {
    for (const ScaleRange& range : ranges) {
        for (int reg = range.first; reg <= range.last; ++reg) SetScale(table, reg, range.scale);
    }
}

// Five groups of 20 measurement registers of the same layout after 30201.
void ApplyGroupedInputScales(std::vector<float>& table) {
    // Scale by position within a group: 30223 is start 30222 plus 1 and takes kGroup[1], 100.
    constexpr float kGroup[20] = {10, 100, 100, 10,  100, 10, 100, 1, 1, 10,
                                  10, 10,  10,  100, 1,   1,  1,   1, 1, 1};
    // start takes 30202, 30222, 30242, 30262 and 30282, so the last register set is 30301.
    for (int start = 30202; start <= 30282; start += 20) {
        for (int i = 0; i < 20; ++i) SetScale(table, start + i, kGroup[i]);
    }
}

void ApplyAlternatingSettingScales(std::vector<float>& table) {
    // Odd registers get 1, even ones 100: 40411 is 1, 40412 is 100.
    for (int reg = 40411; reg <= 40429; ++reg) SetScale(table, reg, reg % 2 ? 1.0f : 100.0f);
}

// Odd registers are limits (scale 10), even ones their signed times.
void ApplyThreePhasePowerControlScales(std::vector<float>& table) {
    // Example: 41009 is odd, 10; 41010 is in the second case list, -100; 41012 falls to the
    // default, -10.
    for (int reg = 41001; reg <= 41064; ++reg) {
        float scale = 10;
        if (reg % 2 == 0) {
            switch (reg) {
                case 41002:
                case 41004:
                case 41006:
                case 41032:
                case 41064:
                    scale = -1;
                    break;
                case 41010:
                case 41014:
                case 41026:
                case 41028:
                case 41030:
                case 41054:
                case 41056:
                case 41058:
                    scale = -100;
                    break;
                default:
                    scale = -10;
            }
        }
        SetScale(table, reg, scale);
    }
}

std::vector<float> MakeRegisterTable(base::ModelFamily family) {
    // Registers no step names keep -1, the value ScaleOf returns outside the tables. Each step
    // overwrites earlier ones for the same register, so the family lists go last.
    std::vector<float> table(ScaledBlockSize(), -1.0f);
    ApplyRanges(table, kCommonRegisterScales);
    ApplyGroupedInputScales(table);
    ApplyAlternatingSettingScales(table);
    if (family == base::ModelFamily::SinglePhase) {
        ApplyRanges(table, kSinglePhaseRegisterScales);
    } else {
        ApplyThreePhasePowerControlScales(table);
        ApplyRanges(table, kThreePhaseRegisterScales);
    }
    return table;
}

std::vector<float> MakeIndexTable() {
    std::vector<float> table(kLastIndex + 1, -1.0f);
    for (const ScaleRange& range : kIndexScales) {
        for (int index = range.first; index <= range.last; ++index) table[index] = range.scale;
    }
    return table;
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
    // snprintf cuts output longer than 63 characters.
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// The watt and name arrays of a family line up entry for entry: code 3 is 2800 W and "2.8K" for
// single phase.
constexpr int kSinglePhaseWatts[] = {1500, 2000, 2500, 2800, 3000, 3600, 4000, 4600, 5000};
constexpr int kThreePhaseWatts[] = {10000, 12000, 15000, 17000, 20000};
constexpr const char* kSinglePhaseModels[] = {"1.5K", "2K", "2.5K", "2.8K", "3K",
                                              "3.6K", "4K", "4.6K", "5K"};
constexpr const char* kThreePhaseModels[] = {"10K", "12K", "15K", "17K", "20K"};

}  // namespace

// Types 0 and 1 with a number up to 142 read the index table, and a negative number lands there
// too and gets -1. Larger numbers, and every number with type 2, go to the family table at the
// register's block offset. Each static table is built once on first use, both family tables on the
// first register lookup.
float ScaleOf(base::ModelFamily family, int protocolType, int reg) {
    // The three-phase family reads its measurements by register number with every protocol
    // type: a register number has its scale whatever the type.
    if (protocolType != 2 && reg <= kLastIndex) {
        static const std::vector<float> indexTable = MakeIndexTable();
        return reg >= 0 && reg <= kLastIndex ? indexTable[reg] : -1.0f;
    }
    static const std::vector<float> singlePhase = MakeRegisterTable(base::ModelFamily::SinglePhase);
    static const std::vector<float> threePhase = MakeRegisterTable(base::ModelFamily::ThreePhase);
    const int offset = ScaledBlockOffset(reg);
    if (offset < 0) return -1.0f;
    return family == base::ModelFamily::SinglePhase ? singlePhase[offset] : threePhase[offset];
}

// Exact match against the text FirmwareText makes: word 805 gives "V8.05".
bool HasUnscaledRegister23(std::string_view firmwareText) {
    return firmwareText == "V5.00" || firmwareText == "V8.05" || firmwareText == "V8.11";
}

float ScaleWithFirmware(base::ModelFamily family, int protocolType, int reg,
                        std::string_view firmwareText) {
    // This check comes first and applies to number 23 for any family and protocol type.
    if (reg == 23 && HasUnscaledRegister23(firmwareText)) return 1.0f;
    return ScaleOf(family, protocolType, reg);
}

std::string FormatScaled(int word, float scale) {
    // A negative scale reads the low 16 bits as signed: word 0xFFFF with scale -10 is -1 and shows
    // "-0.1"; with scale 10 it stays 65535 and shows "6553.5".
    const int value = scale < 0 ? static_cast<int16_t>(word & 0xFFFF) : word;
    const long magnitude = std::lround(std::fabs(scale));
    if (magnitude == 10) return Format("%3.1f", value / 10.0);
    if (magnitude == 100) return Format("%3.2f", value / 100.0);
    if (magnitude == 1000) return Format("%3.3f", value / 1000.0);
    // lround(0.1) is 0, so scale 0.1 misses the checks above and is caught here. It multiplies
    // instead: word 5 shows "50".
    if (std::labs(std::lround(10 * scale)) == 1) return Format("%d", 10 * value);
    if (magnitude == 1) return Format("%d", value);
    // Scale 0 and every scale not matched above give an empty string.
    return {};
}

int DecimalsOfScale(float scale) {
    // Same cases as FormatScaled: 0.1 and 1 both print whole numbers, so 0; scale 0 gives -1.
    const long magnitude = std::lround(std::fabs(scale));
    if (magnitude == 10) return 1;
    if (magnitude == 100) return 2;
    if (magnitude == 1000) return 3;
    if (std::labs(std::lround(10 * scale)) == 1 || magnitude == 1) return 0;
    return -1;
}

uint16_t ScaledToRaw(base::ModelFamily family, int protocolType, int reg, float value) {
    // In float: 1.05 typed for a register of scale 10 is 10.5 there and goes out as 11.
    const double scaled = value * std::fabs(ScaleOf(family, protocolType, reg));
    if (!std::isfinite(scaled)) return 0;
    const double rounded = std::trunc(scaled > 0 ? scaled + 0.5 : scaled - 0.5);
    // Keep the low 16 bits of the two's complement value without overflowing an int.
    double low = std::fmod(rounded, 65536.0);
    if (low < 0) low += 65536.0;
    return static_cast<uint16_t>(low);
}

int RatedPowerOf(base::ModelFamily family, uint16_t modelWord) {
    // The shift leaves 0..15; a code past the table, such as 7 for three phase, comes back as the
    // number itself.
    const int code = modelWord >> 12;
    if (family == base::ModelFamily::SinglePhase) {
        return code < static_cast<int>(std::size(kSinglePhaseWatts)) ? kSinglePhaseWatts[code]
                                                                     : code;
    }
    return code < static_cast<int>(std::size(kThreePhaseWatts)) ? kThreePhaseWatts[code] : code;
}

std::string ModelText(base::ModelFamily family, uint16_t modelWord) {
    const size_t code = modelWord >> 12;
    if (family == base::ModelFamily::SinglePhase) {
        return code < std::size(kSinglePhaseModels) ? kSinglePhaseModels[code] : "";
    }
    return code < std::size(kThreePhaseModels) ? kThreePhaseModels[code] : "";
}

std::string SerialText(const base::SerialBytes& serial) {
    std::string text;
    // Each byte gives two characters, high nibble first, each '0' plus the nibble: byte 0x12 gives
    // "12".
    for (uint8_t byte : serial) {
        text += static_cast<char>('0' + (byte >> 4));
        text += static_cast<char>('0' + (byte & 0x0F));
    }
    return text;
}

std::string AsciiPairText(const std::array<uint16_t, 6>& words) {
    std::string text;
    for (uint16_t word : words) {
        // High byte first, 12 characters for six words; a zero byte is appended as a '\0'
        // character, not dropped.
        text += static_cast<char>(word >> 8);
        text += static_cast<char>(word & 0xFF);
    }
    return text;
}

std::string BcdWordText(uint16_t word) {
    std::string text;
    for (int shift = 12; shift >= 0; shift -= 4) {
        text += static_cast<char>('0' + ((word >> shift) & 0x0F));
    }
    return text;
}

uint16_t ToBcdWord(int16_t value) {
    // A negative value packs the digits of its magnitude: a nibble cannot hold a sign.
    int rest = std::abs(static_cast<int>(value)) % 10000;
    uint16_t packed = 0;
    for (int shift = 0; shift < 16; shift += 4) {
        packed = static_cast<uint16_t>(packed | ((rest % 10) << shift));
        rest /= 10;
    }
    return packed;
}

std::string FirmwareText(uint16_t word) {
    return Format("V%3.2f", word / 100.0);
}

}  // namespace pelorane::link
