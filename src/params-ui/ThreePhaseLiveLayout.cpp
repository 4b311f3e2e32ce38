/*
 * Describes the three-phase live page as constexpr tables of display ids: three columns of titled
 * groups, the command cells, and the buttons with their captions. Layout builds its PageLayout
 * once, on the first call, as a function-local static. It does so because the hidden controls come
 * from a call into the three-phase table. This page has no label pairings.
 */
#include "params-ui/ThreePhaseLiveLayout.h"

#include <array>

#include "params-ui/RowCells.h"
#include "params/ThreePhaseLiveTable.h"

namespace pelorane::params_ui::mp1 {
namespace {

constexpr auto kStrings = std::to_array<int>({1070, 1079, 1160, 1082, 1087});
constexpr auto kEnergy = std::to_array<int>({1074, 1075, 1076, 1077});
constexpr auto kTemperatures = std::to_array<int>({1078, 1101, 1102, 1103, 1104});
// Phases A, B and C side by side.
constexpr auto kPhases = std::to_array<int>({
    1071, 1092, 1097,  // voltage
    1004, 1095, 1100,  // current
    1072, 1093, 1098,  // frequency
    1080, 1091, 1005,  // DCI
    1081, 1090, kGap,  // power factor, AC power
});
constexpr auto kSlaveCpu = std::to_array<int>({
    1113, 1117, 1121,  // voltage
    1111, 1115, 1119,  // current
    1112, 1116, 1120,  // frequency
    1109, 1114, 1118,  // bus, mid-point, leakage
});
constexpr auto kBus = std::to_array<int>({1159, 1083, 1088, 1105, 1174, 1106, 1107});
constexpr auto kState = std::to_array<int>({1156, 1110});
constexpr auto kIdentity = std::to_array<int>({1084, 1085, 1108, 1126, 1124, 1182});
// These buttons sit under the identity group, and each one has its caption in kExtras.
constexpr auto kIdentityButtons = std::to_array<int>({1011, 1002, 1012});
constexpr auto kCommands = std::to_array<int>({1009, 1010, 2});

constexpr auto kLeft = std::to_array<Group>({
    {"PV input", 1, kStrings},
    {"Energy and run time", 1, kEnergy},
    {"Temperatures", 1, kTemperatures},
});
constexpr auto kMiddle = std::to_array<Group>({
    {"Grid", 3, kPhases},
    {"Slave CPU", 3, kSlaveCpu},
});
constexpr auto kRight = std::to_array<Group>({
    {"Bus, leakage and insulation", 1, kBus},
    {"State and faults", 1, kState},
    {"Identity", 1, kIdentity, kIdentityButtons},
});
constexpr auto kColumns = std::to_array<std::span<const Group>>({kLeft, kMiddle, kRight});

constexpr auto kExtras = std::to_array<ExtraControl>({
    {1011, "Set", Extra::Button},
    {1002, "Clear energy", Extra::Button},
    {1012, "Self test", Extra::Button},
    {1009, "Default Pars", Extra::Button},
    {1010, "Button4", Extra::Button},
    {2, "Cancel", Extra::Button},
});

// A number, a text that needs more, a serial number.
constexpr CellWidths kWidths{.number = 7, .text = 12, .serial = 13, .version = 7, .clock = 7};

std::optional<RowCell> RowOf(int display) {
    return FindRowCell(params::mp1::Rows(), display, kWidths);
}

}  // namespace

const PageLayout& Layout() {
    // The empty braces mean the page has no label pairings.
    static const PageLayout layout{kColumns,
                                   kCommands,
                                   kExtras,
                                   {},
                                   params::mp1::HiddenControls(),
                                   RowOf,
                                   params::mp1::kStateIcon};
    return layout;
}

}  // namespace pelorane::params_ui::mp1
