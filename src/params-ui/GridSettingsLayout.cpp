/*
 * Describes the grid page as data. Arrays of display numbers form titled frames, and the frames
 * form three columns. Date, time, note and button controls are keyed by display number in kExtras.
 * RowOf finds each number's row in the mp2 register table, and Layout builds everything once into
 * a static PageLayout. The kGap entries and the two note numbers stand between table rows in the
 * same arrays.
 */
#include "params-ui/GridSettingsLayout.h"

#include <array>

#include "params-ui/RowCells.h"
#include "params/GridSettingsTable.h"

namespace pelorane::params_ui::mp2 {
namespace {

constexpr auto kStart = std::to_array<int>({1086, 1004, 1097, 1099, 1087, 1095, 1236, 1187, 1186});
constexpr auto kStandard = std::to_array<int>({1098, 1107});
constexpr auto kClock = std::to_array<int>({1093, 991, 992});
constexpr auto kClockButtons = std::to_array<int>({1001});
constexpr auto kConnection = std::to_array<int>({1160, 1166, 1167, 1239, 1168});
constexpr auto kFan = std::to_array<int>({1089});
// Each limit beside its trip time.
constexpr auto kProtection = std::to_array<int>({
    1088, 1113, 1112, 1114, 1090, 1116, 1115, 1117, 1091, 1119,          1118,
    1120, 1092, 1122, 1121, 1123, 1175, kGap, 1157, 1158, kGridTimeNote, kGap,
});
// The kGap comes after 1247, before the remaining four rows.
constexpr auto kDci = std::to_array<int>({1247, kGap, 1094, 1162, 1164, 1163});
constexpr auto kVoltage = std::to_array<int>({1242, 1243, 1245, 1248, 1238});
constexpr auto kActive = std::to_array<int>({1188, 1189, 1177, 1192, 1190, 1194});
constexpr auto kReactive = std::to_array<int>({1196, 1234, 1180});
// Power factor beside output power, and beside the time of day it starts at.
constexpr auto kCurve = std::to_array<int>({
    1184,
    1198,
    1182,
    1200,
    1204,
    1206,
    1202,
    1208,
    1210,
    1212,
});
constexpr auto kSchedule = std::to_array<int>({
    1216,
    1218,
    1214,
    1220,
    1224,
    1226,
    1222,
    1228,
    1230,
    1232,
    kTimeFormatNote,
    kGap,
});
constexpr auto kVersions = std::to_array<int>({
    1111,
    1124,
    1126,
    1129,
    1130,
    1131,
    1132,
    1133,
    1146,
    1147,
    1148,
});
// 1000 is "Set All Pars" and 1002 a "Set" button, as kExtras names them.
constexpr auto kCommands = std::to_array<int>({1000, 1002});

// Only the Clock frame has a button list: 1001, a "Set" button.
constexpr auto kLeft = std::to_array<Group>({
    {"Start", 1, kStart},
    {"Standard", 1, kStandard},
    {"Clock", 1, kClock, kClockButtons},
    {"Connection", 1, kConnection},
    {"Fan", 1, kFan},
});
constexpr auto kMiddle = std::to_array<Group>({
    {"Grid protection", 2, kProtection},
    {"DCI", 2, kDci},
    {"Voltage control", 1, kVoltage},
});
constexpr auto kRight = std::to_array<Group>({
    {"Active power", 1, kActive},
    {"Reactive power", 1, kReactive},
    {"Power factor curve", 2, kCurve},
    {"Power factor schedule", 2, kSchedule},
    {"Versions", 2, kVersions},
});
// Spans over the constexpr arrays, left column first.
constexpr auto kColumns = std::to_array<std::span<const Group>>({kLeft, kMiddle, kRight});

// Every number here also appears in a frame, a button list or kCommands. 991 and 992 (Clock) get
// date and time editors, the notes take their text from params::mp2, and each button gets its
// caption.
constexpr auto kExtras = std::to_array<ExtraControl>({
    {991, "", Extra::Date},
    {992, "", Extra::Time},
    {kGridTimeNote, params::mp2::kGridTimeNote, Extra::Note},
    {kTimeFormatNote, params::mp2::kTimeFormatNote, Extra::Note},
    {1000, "Set All Pars", Extra::Button},
    {1001, "Set", Extra::Button},
    {1002, "Set", Extra::Button},
});

// Widths in digits: a setting, the standard's name, a firmware version, the clock's long text.
constexpr CellWidths kWidths{.number = 7, .text = 12, .serial = 13, .version = 5, .clock = 30};

// Looks a display number up in the mp2 row table, sized with kWidths.
std::optional<RowCell> RowOf(int display) {
    return FindRowCell(params::mp2::Rows(), display, kWidths);
}

}  // namespace

// A function-local static, built on the first call, which C++ makes thread-safe.
const PageLayout& Layout() {
    static const PageLayout layout{kColumns, kCommands, kExtras, {}, params::mp2::HiddenControls(),
                                   RowOf,    -1};
    return layout;
}

}  // namespace pelorane::params_ui::mp2
