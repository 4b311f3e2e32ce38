/*
 * Describes the single-phase page as constexpr tables of display ids. These are three columns of
 * titled groups, a row of command cells, extra controls with captions and kinds, label pairings,
 * and the ids hidden at start. Layout bundles them with RowOf, which turns a display id into its
 * cell through the single-phase register table. Every table has static storage, so the returned
 * reference and spans stay valid for the whole run.
 */
#include "params-ui/SinglePhaseLayout.h"

#include <array>

#include "params-ui/RowCells.h"
#include "params/SinglePhaseTable.h"

namespace pelorane::params_ui::p1 {
namespace {

// The boxes one numbering hides come last, so that the others stay side by side.
constexpr auto kRealTime = std::to_array<int>({
    1070,
    1071,
    1072,
    1073,
    1074,
    1075,
    1076,
    1077,
    1078,
    1159,
    1160,
    1081,
    1174,
    1184,
    1079,
    1082,
    1083,
});
constexpr auto kIdentity = std::to_array<int>({
    1085,
    1212,
    1084,
    1099,
    1180,
    1181,
    1182,
    1185,
    1186,
    1156,
    1110,
});
constexpr auto kDci = std::to_array<int>({1080, 1093, 1094});
// Each limit beside its trip time.
constexpr auto kGrid = std::to_array<int>({
    1086, 1087,  // start voltage and time
    1088, 1113, 1112, 1114, 1090, 1116, 1115, 1117, 1091, 1119, 1118, 1120, 1092, 1122,
    1121, 1123, 1192, 1196, 1194, 1198, 1200, 1202, 1098, 1187, 1095, 1097, 1190, 1177,
});
constexpr auto kCalibration = std::to_array<int>({
    1124,
    1125,
    1126,
    1127,
    1128,
    1129,
    1130,
    1131,
    1132,
    1133,
    1161,
    1162,
    1165,
    1166,
    1169,
    1170,
});
constexpr auto kCommands = std::to_array<int>({1157, 1158, 1175, 1000, 1001, 1002, 1009, 1010, 2});

// The number after each title matches how many ids sit side by side: 2 for the grid group's limit
// and trip-time pairs. The identity group has an empty title.
constexpr auto kLeft = std::to_array<Group>({{"Real time data", 2, kRealTime}, {"", 1, kIdentity}});
constexpr auto kMiddle = std::to_array<Group>({{"Grid parameter", 2, kGrid}});
constexpr auto kRight = std::to_array<Group>({{"Index revise", 1, kCalibration}, {"DCI", 1, kDci}});
constexpr auto kColumns = std::to_array<std::span<const Group>>({kLeft, kMiddle, kRight});

// The Button entries are the ids of kCommands in the same order, leaving out 1157, 1158 and 1175.
constexpr auto kExtras = std::to_array<ExtraControl>({
    {1083, "Is min", Extra::Display},
    {1186, "", Extra::Editor},
    {1180, "Made", Extra::Combo},
    {1181, "Modbus", Extra::CheckBox},
    {1000, "Set all pars", Extra::Button},
    {1001, "Equipment auto test", Extra::Button},
    {1002, "Clear kWh", Extra::Button},
    {1009, "Default par.", Extra::Button},
    {1010, "Button4", Extra::Button},
    {2, "Cancel", Extra::Button},
});

// The first two pairs, 1212 with 1018 and 1185 with 1019, have both halves in kHiddenAtStart, so
// neither half shows without the other.
constexpr auto kLabels = std::to_array<LabelOf>({
    {1212, 1018},
    {1185, 1019},
    {1180, 1020},
    {1184, 1021},
    {1182, 1022},
    {1079, 1025},
    {1082, 1026},
    {1083, 1027},
    {1097, 1028},
});

constexpr auto kHiddenAtStart = std::to_array<int>({1018, 1212, 1019, 1185, 1186, 1009, 1010});

// Every box as wide, but the serial number's.
constexpr CellWidths kWidths{.number = 8, .text = 8, .serial = 13, .version = 8, .clock = 8};

// Binds the single-phase table and its widths, so that the layout can hold a plain function.
std::optional<RowCell> RowOf(int display) {
    return FindRowCell(params::p1::Rows(), display, kWidths);
}

constexpr PageLayout kLayout{
    kColumns, kCommands, kExtras, kLabels, kHiddenAtStart, RowOf, params::p1::kStateIcon};

}  // namespace

const PageLayout& Layout() {
    return kLayout;
}
std::span<const std::span<const Group>> Columns() {
    return kColumns;
}
std::span<const int> CommandCells() {
    return kCommands;
}

}  // namespace pelorane::params_ui::p1
