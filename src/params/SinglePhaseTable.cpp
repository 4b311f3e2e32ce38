/*
 * Holds the single-phase page's fixed data. This covers the row table, the controls hidden or
 * disabled per protocol type, the command controls, the order in which editors are transferred,
 * the parameters of a standard, and the read blocks of each numbering. Everything is a constexpr
 * array, returned as a span or found by a linear search. Returned spans and row pointers therefore
 * refer to static storage. ReadBlockOf adjusts some blocks according to the firmware text and the
 * model size.
 */
#include "params/SinglePhaseTable.h"

#include <array>

#include "link/RegisterMap.h"

namespace pelorane::params::p1 {
namespace {

using F = FieldType;
using S = Show;
// Marks a row with no editor, no write index or no also-read register.
constexpr int kNone = -1;

// lowerField names a field whose value, if it is above `low`, becomes the lower bound instead.
constexpr Range Whole(double low, double high, const char* lowerField = nullptr) {
    return {RangeKind::Whole, low, high, lowerField};
}
constexpr Range Real(double low, double high, const char* lowerField = nullptr) {
    return {RangeKind::Real, low, high, lowerField};
}
constexpr Range kNoRange{};
// Times in milliseconds, checked as whole numbers from 10 to 600000.
constexpr Range kTime = Whole(10, 600000);
// Gains are checked from 80 to 120 around their default of 100. Offsets are checked from -30 to 30
// around their default of 0.
constexpr Range kGain = Real(80, 120);
constexpr Range kOffset = Real(-30, 30);
// first is -1, so present() is false: the row has no address in that numbering.
constexpr Span kAbsent{};
// A bound below every value: the other field alone sets the lower limit.
constexpr double kFromField = -1e18;

// display, editor, label, field, type, show, index, write index, register, also read,
// register written, range, default
// clang-format off
constexpr std::array kRows = std::to_array<ParameterRow>({
    // Grid protection.
    {1086, 1100, "Vpv-start(V)", "vpvStart", F::Real, S::Number, {46}, 92, {40101}, kNone, true, Whole(150, 300), "150"},
    {1087, 1101, "T-start(s)", "tStart", F::Unsigned, S::Number, {47}, 93, {40105}, kNone, true, Whole(30, 6000), "60"},
    {1088, 1102, "Vac low-voltage(V)", "vacLow", F::Real, S::Number, {48}, 94, {40202}, kNone, true, Whole(kFromField, 277, "vacLower"), "203"},
    {1112, 1134, "Vac ultra low-voltage(V)", "vacLower", F::Real, S::Number, {49}, 95, {40203}, kNone, true, Whole(170, 277), "180"},
    {1113, 1135, "Time(ms)", "tVacLow", F::Unsigned, S::Number, {50}, 96, {40204}, kNone, true, kTime, "500"},
    {1114, 1136, "Time(ms)", "tVacLower", F::Unsigned, S::Number, {51}, 97, {40205}, kNone, true, kTime, "100"},
    {1090, 1103, "Vac high-voltage(V)", "vacHigh", F::Real, S::Number, {52}, 98, {40206}, kNone, true, Whole(208, 310, "vacLow"), "270"},
    {1115, 1137, "Vac ultra high-voltage(V)", "vacHigher", F::Real, S::Number, {53}, 99, {40207}, kNone, true, Whole(kFromField, 310, "vacHigh"), "290"},
    {1116, 1138, "Time(ms)", "tVacHigh", F::Unsigned, S::Number, {54}, 100, {40208}, kNone, true, kTime, "500"},
    {1117, 1139, "Time(ms)", "tVacHigher", F::Unsigned, S::Number, {55}, 101, {40209}, kNone, true, kTime, "100"},
    {1091, 1104, "Low-frequency(Hz)", "fLow", F::Real, S::Number, {56}, 102, {40210}, kNone, true, Real(kFromField, 60, "fLower"), "48"},
    {1118, 1140, "Ultra low-frequency(Hz)", "fLower", F::Real, S::Number, {57}, 103, {40211}, kNone, true, Real(45, 60), "45"},
    {1119, 1141, "Time(ms)", "tFLow", F::Unsigned, S::Number, {58}, 104, {40212}, kNone, true, kTime, "500"},
    {1120, 1142, "Time(ms)", "tFLower", F::Unsigned, S::Number, {59}, 105, {40213}, kNone, true, kTime, "100"},
    {1092, 1105, "High frequency(Hz)", "fHigh", F::Real, S::Number, {60}, 106, {40214}, kNone, true, Real(50, 65, "fLow"), "52"},
    {1121, 1143, "Ultra high-frequency(Hz)", "fHigher", F::Real, S::Number, {61}, 107, {40215}, kNone, true, kNoRange, "55"},
    {1122, 1144, "Time(ms)", "tFHigh", F::Unsigned, S::Number, {62}, 108, {40216}, kNone, true, kTime, "500"},
    {1123, 1145, "Time(ms)", "tFHigher", F::Unsigned, S::Number, {63}, 109, {40217}, kNone, true, kTime, "100"},
    {1093, 1106, "DCI-Limit", "dciLimit", F::Unsigned, S::Number, {64}, 110, {40218}, kNone, true, Whole(100, 5000), "3000"},
    {1094, 1107, "DCI-Shift", "dciShift", F::Unsigned, S::Number, {65}, 111, {41065}, kNone, true, Whole(1920, 2080), "2000"},
    {1095, 1108, "Language", "language", F::Int, S::Number, {66}, 112, {40305}, kNone, true, Whole(0, 3), "1"},
    {1097, 1109, "Contrast", "contrast", F::Int, S::Number, {67}, 113, kAbsent, kNone, false, Whole(0, 6), "3"},
    {1098, kStandardCombo, "Standard", "standardName", F::Text, S::StandardName, {68, 6}, 114, {41101, 6}, kNone, true, kNoRange, "AS4777"},
    {1187, kNone, "StandardCode", "standardCode", F::None, S::StandardCode, {139}, 139, {40201}, kNone, true, kNoRange, nullptr},
    {kGfciCheck, kNone, "GFCI function", nullptr, F::None, S::Check, {74}, 120, {41107}, kNone, true, kNoRange, nullptr},
    {kIsoCheck, kNone, "ISO function", nullptr, F::None, S::Check, {75}, 121, {41108}, kNone, true, kNoRange, nullptr},
    {kIslandCheck, kNone, "Island test switch", nullptr, F::None, S::IslandCheck, {138}, 138, {41109}, kNone, true, kNoRange, nullptr},
    {1177, 1179, "Full power limit(%)", "powerLimit", F::Real, S::Number, {81}, 141, {40403}, kNone, true, Real(0, 100), "100"},
    // Calibration.
    {1124, 1146, "Kpv_Offset_1(V)", "kpvOffset1", F::SignedReal, S::Signed, {122}, 122, {41008}, kNone, true, kOffset, "0"},
    {1125, 1147, "Kpv_Gain_1", "kpvGain1", F::Real, S::Number, {123}, 123, {41007}, kNone, true, kGain, "100"},
    {1126, 1148, "Kac_Offset_1(V)", "kacOffset1", F::SignedReal, S::Signed, {124}, 124, {41020}, kNone, true, kOffset, "0"},
    {1127, 1149, "Kac_Gain_1", "kacGain1", F::Real, S::Number, {125}, 125, {41019}, kNone, true, kGain, "100"},
    {1128, 1150, "Kpv_Offset_2", "kpvOffset2", F::Real, S::Number, {126}, 126, kAbsent, kNone, false, kNoRange, "0"},
    {1129, 1151, "Kpv_Gain_2", "kpvGain2", F::Real, S::Number, {127}, 127, kAbsent, kNone, false, kNoRange, "100"},
    {1130, 1152, "Kac_Offset_2", "kacOffset2", F::Real, S::Number, {128}, 128, kAbsent, kNone, false, kNoRange, "0"},
    {1131, 1153, "Kac_Gain_2", "kacGain2", F::Real, S::Number, {129}, 129, kAbsent, kNone, false, kNoRange, "100"},
    {1132, 1154, "Kac_Offset_3", "kacOffset3", F::Real, S::Number, {130}, 130, kAbsent, kNone, false, kNoRange, "0"},
    {1133, 1155, "Kac_Gain_3", "kacGain3", F::Real, S::Number, {131}, 131, kAbsent, kNone, false, kNoRange, "100"},
    {1161, 1163, "KA_BUS_Offset", "kaBusOffset", F::SignedReal, S::Signed, {132}, 132, {41016}, kNone, true, kOffset, "0"},
    {1162, 1164, "KA_BUS_Gain", "kaBusGain", F::Real, S::Number, {133}, 133, {41015}, kNone, true, kGain, "100"},
    {1165, 1167, "KA_CPUp_Offset", "kaCpupOffset", F::SignedReal, S::Signed, {134}, 134, {41026}, kNone, false, Real(-200, 200), "0"},
    {1166, 1168, "KA_CPUp_Gain", "kaCpupGain", F::Real, S::Number, {135}, 135, {41025}, kNone, false, kGain, "100"},
    {1169, 1171, "KB_CPUac_Offset", "kbCpuacOffset", F::SignedReal, S::Signed, {136}, 136, {41048}, 41032, true, kOffset, "0"},
    {1170, 1172, "KB_CPUac_Gain", "kbCpuacGain", F::Real, S::Number, {137}, 137, {41047}, 41031, true, kGain, "100"},
    // Identity and address.
    {1182, kAddressEditor, "Addr.", "modbusAddress", F::Int, S::Number, {142}, 142, {40012}, kNone, true, Whole(0, 255), nullptr},
    {kSerialBox, kSerialEditor, "SN", "serialValue", F::Serial, S::Serial, {1, 3}, kNone, {40007, 3}, kNone, true, Whole(0, 999999999999.0), nullptr},
    {1185, kNone, "Manufacure", nullptr, F::None, S::Manufacturer, kAbsent, kNone, {40005, 2}, kNone, false, kNoRange, nullptr},
    // Power reduction and connecting frequencies: register numbering only.
    {1190, 1191, "Active power reduction Rate(Pf/Hz)", "powerReductionRate", F::Real, S::Number, kAbsent, kNone, {40405}, kNone, true, Real(0.01, 10), "0.83"},
    {1192, 1193, "FacHigh SPI2(Hz)", "facHighSpi2", F::Real, S::Number, kAbsent, kNone, {40502}, kNone, true, Real(50, 65), "50.5"},
    {1194, 1195, "FacLow SPI2(Hz)", "facLowSpi2", F::Real, S::Number, kAbsent, kNone, {40503}, kNone, true, Real(45, 60), "49.5"},
    {1196, 1197, "Time(ms)", "timeFacHighSpi2", F::Real, S::Number, kAbsent, kNone, {40504}, kNone, true, Real(10, 630000), "100"},
    {1198, 1199, "Time(ms)", "timeFacLowSpi2", F::Real, S::Number, kAbsent, kNone, {40505}, kNone, true, Real(10, 630000), "100"},
    {1200, 1201, "Connecting FacHigh(Hz)", "connectingFacHigh", F::Real, S::Number, kAbsent, kNone, {40506}, kNone, true, Real(50, 61.5), "50.1"},
    {1202, 1203, "ConnectingFacLow(Hz)", "connectingFacLow", F::Real, S::Number, kAbsent, kNone, {40507}, kNone, true, Real(47.5, 60), "49.9"},
    // Shown only.
    {1070, kNone, "DC voltage1(V)", nullptr, F::None, S::Number, {11}, kNone, {30001}, kNone, false, kNoRange, nullptr},
    {1071, kNone, "AC voltage1(V)", nullptr, F::None, S::Number, {15}, kNone, {30007}, kNone, false, kNoRange, nullptr},
    {1072, kNone, "AC frequency(Hz)", nullptr, F::None, S::Number, {21}, kNone, {30013}, kNone, false, kNoRange, nullptr},
    {kAcPowerBox, kNone, "AC Power(W)", nullptr, F::None, S::Power, {22, 2}, kNone, {30017, 2}, kNone, false, kNoRange, nullptr},
    {1074, kNone, "Today(kWh)", nullptr, F::None, S::Number, {24}, kNone, {30019, 2}, kNone, false, kNoRange, nullptr},
    {1075, kNone, "Total(kWh)", nullptr, F::None, S::Number, {25, 2}, kNone, {30021, 2}, kNone, false, kNoRange, nullptr},
    {1076, kNone, "Today run(min)", nullptr, F::None, S::Number, {27, 2}, kNone, {30023}, kNone, false, kNoRange, nullptr},
    {1077, kNone, "Total run(h)", nullptr, F::None, S::Number, {29, 2}, kNone, {30024, 2}, kNone, false, kNoRange, nullptr},
    {1078, kNone, "Temperature", nullptr, F::None, S::Number, {31}, kNone, {30032}, kNone, false, kNoRange, nullptr},
    {1079, kNone, "Zero shift1(mA)", nullptr, F::None, S::Number, {32}, kNone, kAbsent, kNone, false, kNoRange, nullptr},
    {1080, kNone, "DCI1(mA)", nullptr, F::None, S::Signed, {35}, kNone, {31019}, kNone, false, kNoRange, nullptr},
    {kFaultList, kNone, "Fault:", nullptr, F::None, S::Faults, {39, 2}, kNone, {30027, 2}, kNone, false, kNoRange, nullptr},
    {kStateBox, kNone, "", nullptr, F::None, S::State, {41}, kNone, {30026}, kNone, false, kNoRange, nullptr},
    {1159, kNone, "B_CPU_AC_U", nullptr, F::None, S::Number, {42}, kNone, {31007}, kNone, false, kNoRange, nullptr},
    {1160, kNone, "A_CPU_BUS_U", nullptr, F::None, S::Number, {43}, kNone, {30033}, kNone, false, kNoRange, nullptr},
    {kModelBox, kNone, "model", nullptr, F::None, S::Model, {44}, kNone, {40001, 2}, kNone, false, kNoRange, nullptr},
    {1085, kNone, "Software version", nullptr, F::None, S::Version, {45}, kNone, {40003}, kNone, false, kNoRange, nullptr},
    {1212, kNone, "Hardware version", nullptr, F::None, S::Version, kAbsent, kNone, {40004}, kNone, false, kNoRange, nullptr},
    {1081, kNone, "Is sample", nullptr, F::None, S::Number, {76}, kNone, {30035}, kNone, false, kNoRange, nullptr},
    {1082, kNone, "Is max", nullptr, F::None, S::CurrentPair, {77}, kNone, kAbsent, kNone, false, kNoRange, nullptr},
    {1174, kNone, "ISO sample", nullptr, F::None, S::Number, {78}, kNone, {30036}, kNone, false, kNoRange, nullptr},
    {1184, kNone, "AC Current(A)", nullptr, F::None, S::Number, kAbsent, kNone, {30010}, kNone, false, kNoRange, nullptr},
});
// clang-format on

constexpr auto kHiddenAlways = std::to_array<int>({1020, kSiteCombo});
// Type 0 hides the hardware version (1212), AC current (1184) and manufacturer (1185) boxes, whose
// rows have no index. It also hides the Modbus check, the address box and the address editor,
// which type 1 keeps.
constexpr auto kHiddenType0 =
    std::to_array<int>({1020, kSiteCombo, 1018, 1212, 1021, 1184, 1019, 1185, 1186, kModbusCheck,
                        1022, 1182, kAddressEditor});
constexpr auto kHiddenType1 =
    std::to_array<int>({1020, kSiteCombo, 1018, 1212, 1021, 1184, 1019, 1185, 1186});
// Register numbering hides the zero-shift box 1079, the Is max pair with kIsMinBox, and the
// contrast box and editor 1097 and 1109. The rows of all these have no register.
constexpr auto kHiddenType2 = std::to_array<int>(
    {1020, kSiteCombo, 1025, 1079, 1026, 1082, 1027, kIsMinBox, 1028, 1097, 1109});
// Editors 1150 to 1155 belong to rows with no register. Editors 1167 and 1168 belong to the
// KA_CPUp rows, whose registers are read but not written.
constexpr auto kDisabledType2 =
    std::to_array<int>({1150, 1151, 1152, 1153, 1154, 1155, 1167, 1168});
// The three buttons, the three switch check boxes and the standard combo, listed together.
constexpr auto kCommandControls =
    std::to_array<int>({kSetAllButton, kAutoTestButton, kClearEnergyButton, kGfciCheck, kIsoCheck,
                        kIslandCheck, kStandardCombo});
// These are the editors of the power-reduction and connecting-frequency rows, which have addresses
// only in register numbering.
constexpr auto kSmallModelEditors = std::to_array<int>({1191, 1193, 1195, 1197, 1199, 1201, 1203});

// Each editor whose range takes its lower bound from another field comes after that field's
// editor. vacLower (1134) comes before vacLow (1102), which comes before vacHigh (1103). fLower
// (1140) comes before fLow (1104), which comes before fHigh (1105).
constexpr auto kTransferOrder = std::to_array<int>(
    {1100, 1101,           1134, 1102, 1103,           1137,          1140, 1104, 1105, 1143,
     1106, 1107,           1109, 1108, kStandardCombo, kSerialEditor, 1135, 1136, 1138, 1139,
     1141, 1142,           1144, 1145, 1146,           1147,          1148, 1149, 1150, 1151,
     1152, 1153,           1154, 1155, 1163,           1167,          1171, 1164, 1168, 1172,
     1179, kAddressEditor, 1191, 1193, 1195,           1197,          1199, 1201, 1203});

// Positions are fixed, and a nullptr field marks a position that no field of this page fills.
constexpr auto kStandardParameters = std::to_array<StandardParameter>({
    {"vpvStart", false},
    {"tStart", true},
    {"vacLow", false},
    {"vacLower", false},
    {"tVacLow", true},
    {"tVacLower", true},
    {"vacHigh", false},
    {"vacHigher", false},
    {"tVacHigh", true},
    {"tVacHigher", true},
    {"fLow", false},
    {"fLower", false},
    {"tFLow", true},
    {"tFLower", true},
    {"fHigh", false},
    {"fHigher", false},
    {"tFHigh", true},
    {"tFHigher", true},
    {"dciLimit", true},
    {nullptr, false},
    {"language", true},
    {"contrast", true},
    {nullptr, false},
    {nullptr, false},
    {nullptr, false},
    {"standardCode", true},
    {"powerReductionRate", false},
    {"facHighSpi2", false},
    {"facLowSpi2", false},
    {"timeFacHighSpi2", true},
    {"timeFacLowSpi2", true},
    {"connectingFacHigh", false},
    {"connectingFacLow", false},
});

// The first index and count of each read cover 11 to 34, 35 to 58, 120 to 142, 59 to 81 and 1 to
// 3. The blocks are not in address order, and the last one covers the serial number's three words.
constexpr std::array<ReadBlock, kIndexBlocks> kIndexReads{
    {{11, 24}, {35, 24}, {120, 23}, {59, 23}, {1, 3}}};
// Each register read is given by its first register and count. The last block, 40502 to 40507,
// covers the SPI2 and connecting-frequency registers. ReadBlockOf shortens blocks 8 and 13 for
// large models.
constexpr std::array<ReadBlock, kRegisterBlocks> kRegisterReads{{
    {30001, 20},
    {30021, 17},
    {31001, 20},
    {40001, 12},
    {40101, 9},
    {40201, 18},
    {40221, 2},
    {40301, 6},
    {40401, 20},
    {41001, 20},
    {41041, 20},
    {41061, 5},
    {41101, 20},
    {40502, 6},
}};

}  // namespace

// The table is a static constexpr array, so the span and any row pointer into it stay valid for
// the whole program.
std::span<const ParameterRow> Rows() {
    return kRows;
}

std::span<const int> HiddenControls(int protocolType) {
    // Any other protocol type hides only the two controls that every type hides.
    switch (protocolType) {
        case 0:
            return kHiddenType0;
        case 1:
            return kHiddenType1;
        case 2:
            return kHiddenType2;
        default:
            return kHiddenAlways;
    }
}

std::span<const int> DisabledEditors(int protocolType) {
    // Only register numbering disables editors; every other type gets an empty span.
    return protocolType == 2 ? std::span<const int>(kDisabledType2) : std::span<const int>();
}

std::span<const int> CommandControls() {
    return kCommandControls;
}
std::span<const int> SmallModelEditors() {
    return kSmallModelEditors;
}

std::span<const int> TransferOrder() {
    return kTransferOrder;
}

const ParameterRow* RowOfEditor(int editor) {
    // This is a linear search that returns the first match. An argument of -1 finds the first row
    // with no editor, which is the StandardCode row.
    for (const ParameterRow& row : kRows) {
        if (row.editor == editor) return &row;
    }
    return nullptr;
}

const ParameterRow* RowOfField(std::string_view field) {
    // Fields are compared by content, rows without a field are skipped, and the first match is
    // returned.
    for (const ParameterRow& row : kRows) {
        if (row.field && field == row.field) return &row;
    }
    return nullptr;
}

std::span<const StandardParameter> StandardParameters() {
    return kStandardParameters;
}

int BlockCount(int protocolType) {
    // Register numbering has its own block table; types 0 and 1 share the index table.
    return protocolType == 2 ? kRegisterBlocks : kIndexBlocks;
}

ReadBlock ReadBlockOf(int protocolType, int block, std::string_view firmwareText, bool largeModel) {
    if (protocolType != 2) {
        // at() throws std::out_of_range for a block number outside the table.
        const ReadBlock read = kIndexReads.at(static_cast<size_t>(block));
        // These releases end their register list at index 140.
        if (block == 2 && link::HasUnscaledRegister23(firmwareText)) return {120, 21};
        return read;
    }
    // For large models, block 8 reads only 40401 to 40404. Block 13 reads the single register
    // 40101 instead of 40502 to 40507, so IsRead then reports none of those six.
    if (block == 8 && largeModel) return {40401, 4};
    if (block == 13 && largeModel) return {40101, 1};
    return kRegisterReads.at(static_cast<size_t>(block));
}

bool IsLargeModel(std::string_view modelText) {
    // The texts are compared byte by byte, not as numbers: "5K" is above "3K", while "3K" itself
    // is not.
    return modelText > std::string_view("3K");
}

}  // namespace pelorane::params::p1
