/*
 * Describes the three-phase live page in register numbering, with one row per shown value. Each
 * row ties a display control, an optional editor and field, a register span, how the words are
 * shown, and a group. The read cycle reads three blocks, 30001-30037, 31001-31021 and 40001-40012,
 * and RowOfRegister maps each replied register back to its row. Only the date, serial and address
 * rows carry an editor and field, so those are the only rows RowOfField can find. The command and
 * hidden control lists are fixed for the page.
 */
#include "params/ThreePhaseLiveTable.h"

#include <array>

namespace pelorane::params::mp1 {
namespace {

using S = Show;
// Editor value for rows that have no editor.
constexpr int kNone = -1;

// Group of the main-CPU values, which includes the DCI rows listed after the slave CPU rows.
constexpr const char* kMeasurements = "Measurements";
// The slave CPU measures the grid and the bus on its own.
constexpr const char* kSlaveCpu = "Slave CPU";
// Group of the model, versions, date, serial and address.
constexpr const char* kIdentity = "Identity";

// A row of register numbering only; the page writes none of its registers by row.
constexpr ParameterRow Live(int display, int editor, const char* label, const char* field,
                            int first, int words, Show show, const char* group) {
    // Only the named members are set; every other member of ParameterRow keeps its default
    // initializer. The reg span covers first through first + words - 1.
    return {.display = display,
            .editor = editor,
            .label = label,
            .field = field,
            .show = show,
            .reg = {first, words},
            .group = group};
}

// display, editor, label, field, first register, words, shown as, group
// clang-format off
constexpr auto kRows = std::to_array<ParameterRow>({
    Live(1070, kNone, "PV1 Vol.(V)", nullptr, 30001, 1, S::Number, kMeasurements),
    Live(1079, kNone, "PV1 current(A)", nullptr, 30002, 1, S::Number, kMeasurements),
    Live(1160, kNone, "PV2 Vol(V)", nullptr, 30003, 1, S::Number, kMeasurements),
    Live(1082, kNone, "PV2 Current(A)", nullptr, 30004, 1, S::Number, kMeasurements),
    Live(1087, kNone, "DC power(W)", nullptr, 30005, 2, S::Number, kMeasurements),
    Live(1071, kNone, "A phase Vol(V)", nullptr, 30007, 1, S::Number, kMeasurements),
    Live(1092, kNone, "B phase vol(V)", nullptr, 30008, 1, S::Number, kMeasurements),
    Live(1097, kNone, "C phase vol(V)", nullptr, 30009, 1, S::Number, kMeasurements),
    Live(1004, kNone, "A phase current(A)", nullptr, 30010, 1, S::Number, kMeasurements),
    Live(1095, kNone, "B phase current(A)", nullptr, 30011, 1, S::Number, kMeasurements),
    Live(1100, kNone, "C phase current(A)", nullptr, 30012, 1, S::Number, kMeasurements),
    Live(1072, kNone, "A phase freq(Hz)", nullptr, 30013, 1, S::Number, kMeasurements),
    Live(1093, kNone, "B phase freq.(Hz)", nullptr, 30014, 1, S::Number, kMeasurements),
    Live(1098, kNone, "C phase freq.(Hz)", nullptr, 30015, 1, S::Number, kMeasurements),
    Live(kPowerFactorBox, kNone, "Power factor ", nullptr, 30016, 1, S::PowerFactor, kMeasurements),
    Live(1090, kNone, "AC power(VA)", nullptr, 30018, 1, S::Number, kMeasurements),
    Live(1074, kNone, "today production(kWh)", nullptr, 30019, 2, S::Number, kMeasurements),
    Live(1075, kNone, "total production(kWh)", nullptr, 30021, 2, S::Number, kMeasurements),
    Live(1076, kNone, "today run(min)", nullptr, 30023, 1, S::Number, kMeasurements),
    Live(1077, kNone, "total run(h)", nullptr, 30024, 2, S::Number, kMeasurements),
    Live(kStateBox, kNone, "State", nullptr, 30026, 1, S::State, kMeasurements),
    Live(kFaultList, kNone, "current fault:", nullptr, 30027, 3, S::Faults, kMeasurements),
    Live(1078, kNone, "Environment(℃)", nullptr, 30032, 1, S::Number, kMeasurements),
    Live(1159, kNone, "Bus Vol(V)", nullptr, 30033, 1, S::Number, kMeasurements),
    Live(1105, kNone, "DC Leak(mA)", nullptr, 30034, 1, S::Number, kMeasurements),
    Live(1174, kNone, "AC Leam(mA)", nullptr, 30035, 1, S::Number, kMeasurements),
    Live(1106, kNone, "Insulating resistance 1(Kohm)", nullptr, 30036, 1, S::Number, kMeasurements),
    Live(1107, kNone, "Insulating resistance 2(Kohm)", nullptr, 30037, 1, S::Number, kMeasurements),
    Live(1101, kNone, "Boost module(℃)", nullptr, 31001, 1, S::Number, kMeasurements),
    Live(1102, kNone, "A phase module(℃)", nullptr, 31002, 1, S::Number, kMeasurements),
    Live(1103, kNone, "B phase module(℃)", nullptr, 31003, 1, S::Number, kMeasurements),
    Live(1104, kNone, "C phase module(℃)", nullptr, 31004, 1, S::Number, kMeasurements),
    Live(1083, kNone, "Bus vol diff(V)", nullptr, 31005, 1, S::Number, kMeasurements),
    Live(1088, kNone, "Mid vol(V)", nullptr, 31006, 1, S::Number, kMeasurements),
    Live(1113, kNone, "A phase vol(V)", nullptr, 31007, 1, S::Number, kSlaveCpu),
    Live(1117, kNone, "B phase vol(V)", nullptr, 31008, 1, S::Number, kSlaveCpu),
    Live(1121, kNone, "C phase vol(V)", nullptr, 31009, 1, S::Number, kSlaveCpu),
    Live(1111, kNone, "A phase current(A)", nullptr, 31010, 1, S::Number, kSlaveCpu),
    Live(1115, kNone, "B phase current(A)", nullptr, 31011, 1, S::Number, kSlaveCpu),
    Live(1119, kNone, "C phase current(A)", nullptr, 31012, 1, S::Number, kSlaveCpu),
    Live(1109, kNone, "Bus vol.(V)", nullptr, 31013, 1, S::Number, kSlaveCpu),
    Live(1114, kNone, "Mid. Vol(V)", nullptr, 31014, 1, S::Number, kSlaveCpu),
    Live(1118, kNone, "Leak current(mA)", nullptr, 31015, 1, S::Number, kSlaveCpu),
    Live(1112, kNone, "A phase freq(Hz)", nullptr, 31016, 1, S::Number, kSlaveCpu),
    Live(1116, kNone, "B phase freq(Hz)", nullptr, 31017, 1, S::Number, kSlaveCpu),
    Live(1120, kNone, "C phase freq(Hz)", nullptr, 31018, 1, S::Number, kSlaveCpu),
    Live(1080, kNone, "A phase DCI(mA)", nullptr, 31019, 1, S::Number, kMeasurements),
    Live(1091, kNone, "B phase DCI(mA)", nullptr, 31020, 1, S::Number, kMeasurements),
    Live(1005, kNone, "C phase DCI(mA)", nullptr, 31021, 1, S::Number, kMeasurements),
    // 40001 is the high word of the model value, 40010 and 40011 are read but not shown.
    Live(kModelBox, kNone, "model", nullptr, 40001, 2, S::Model, kIdentity),
    Live(kSoftVersionBox, kNone, "soft version", nullptr, 40003, 1, S::Version, kIdentity),
    Live(kHardwareVersionBox, kNone, "Hardware Ver.", nullptr, 40004, 1, S::Version, kIdentity),
    Live(kDateBox, kDateEditor, "Manufacture time", "date", 40005, 2, S::Date, kIdentity),
    Live(kSerialBox, kSerialEditor, "S.N.", "serial", 40007, 3, S::Serial, kIdentity),
    Live(kAddressBox, kAddressEditor, "Adr.", "address", 40012, 1, S::Number, kIdentity),
});
// clang-format on

constexpr auto kReadBlocks = std::to_array<ReadBlock>({{30001, 37}, {31001, 21}, {40001, 12}});
// The clear-energy, set and self-test buttons.
constexpr auto kCommandControls =
    std::to_array<int>({kClearEnergyButton, kSetButton, kSelfTestButton});
// Template buttons this page hides: cancel, defaults and spare.
constexpr auto kHiddenControls = std::to_array<int>({kDefaultsButton, kSpareButton, kCancelButton});

}  // namespace

std::span<const ParameterRow> Rows() {
    return kRows;
}

// Linear scan over half-open spans [first, first + words); for example, 30020 falls in today
// production (30019, 2 words). No two rows overlap, so the first hit is the only one. Registers
// that are read but held by no row, such as 30017, 30030, 30031, 40010 and 40011, give nullptr.
const ParameterRow* RowOfRegister(int reg) {
    for (const ParameterRow& row : kRows) {
        if (reg >= row.reg.first && reg < row.reg.first + row.reg.words) return &row;
    }
    return nullptr;
}

const ParameterRow* RowOfField(std::string_view field) {
    for (const ParameterRow& row : kRows) {
        // Rows without a field hold nullptr, which the first test skips before comparing; the
        // match must be exact.
        if (row.field && field == row.field) return &row;
    }
    return nullptr;
}

// The counts match the rows: 30001 plus 37 ends at 30037, 31001 plus 21 ends at 31021, and 40001
// plus 12 ends at the address at 40012.
std::span<const ReadBlock> ReadBlocks() {
    return kReadBlocks;
}
std::span<const int> CommandControls() {
    return kCommandControls;
}
std::span<const int> HiddenControls() {
    return kHiddenControls;
}

}  // namespace pelorane::params::mp1
