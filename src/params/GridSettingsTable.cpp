/*
 * Describes the three-phase grid and power-control page as data. Each row ties a display control
 * and an editor control to a register span, a label, a workbook name, a field name, a type, a
 * range, default text and a group. The arrays beside the rows give the read cycle, the write-all
 * requests, the order editors are taken into fields, the controls that follow an operation, the
 * controls kept hidden and what each switch check box sends. Everything is constexpr with static
 * storage, so the spans the accessors return stay valid. Each lookup scans in table order and
 * returns the first match, or nullptr.
 */
#include "params/GridSettingsTable.h"

#include <array>

#include "params/InvComSet.h"
#include "params/WriteEnable.h"

namespace pelorane::params::mp2 {
namespace {

using F = FieldType;
using S = Show;
// Marks a row with no editor control. Grid then writes that row's register only when it is a check
// box or the clock, and RowOfEditor refuses negative numbers, so no editor lookup lands on such a
// row.
constexpr int kNone = -1;

// A range checked as whole numbers. When lowerField is set, the low bound is raised to that
// field's current value, as the vacHigh row does with vacLow, so the named field must come earlier
// in the transfer order.
constexpr Range Whole(double low, double high, const char* lowerField = nullptr) {
    return {RangeKind::Whole, low, high, lowerField};
}
// The same for ranges checked as real numbers, such as the frequency and power factor fields.
constexpr Range Real(double low, double high, const char* lowerField = nullptr) {
    return {RangeKind::Real, low, high, lowerField};
}
// Used by the check box, version, clock and standard rows, and by the schedule times, which are
// hh:mm text rather than numbers held to bounds.
constexpr Range kNoRange{};
// Shared by most grid protection times in milliseconds; timeFacLow has its own upper bound of
// 604000 instead.
constexpr Range kTime = Whole(10, 600000);
// Shared by the two DCI trip times at 40512 and 40514.
constexpr Range kDciTime = Whole(10, 630000);
// Shared by the power factor at 40409 and by every factor of the curve and the schedule.
constexpr Range kPowerFactor = Real(0.8, 1.2);
// A bound below every value: the other field alone sets the lower limit.
constexpr double kFromField = -1e18;

// Group titles for the rows. A group may take rows from several blocks: kStart also holds the
// language at 40305, and kDci holds dciLimit at 40218 beside the DCI protect rows at 40511 to
// 40514.
constexpr const char* kStart = "Start";
constexpr const char* kProtection = "Grid protection";
constexpr const char* kDci = "DCI";
constexpr const char* kClock = "Clock";
constexpr const char* kStandard = "Standard";
constexpr const char* kVersions = "Versions";
constexpr const char* kActive = "Active power";
constexpr const char* kReactive = "Reactive power";
constexpr const char* kCurve = "Power factor curve";
constexpr const char* kSchedule = "Power factor schedule";
constexpr const char* kConnection = "Connection";
constexpr const char* kVoltage = "Voltage control";
constexpr const char* kFan = "Fan";

// A row of register numbering only; every register with an editor or a switch is written.
constexpr ParameterRow Grid(int display, int editor, const char* label, const char* workbookName,
                            const char* field, FieldType type, Show show, int first, int words,
                            Range range, const char* initialText, const char* group,
                            bool editorHidden) {
    // regWritten follows the control kind. A row with an editor, a check box or the clock is
    // written, while a version word or the standard code with editor kNone is only read. For
    // example, the ON/OFF enable check at 40106 is written and DSP Soft at 41116 is not.
    return {.display = display,
            .editor = editor,
            .label = label,
            .field = field,
            .type = type,
            .show = show,
            .reg = {first, words},
            .regWritten = editor >= 0 || show == Show::Check || show == Show::Clock,
            .range = range,
            .defaultText = initialText,
            .workbookName = workbookName,
            .group = group,
            .editorHidden = editorHidden};
}

// display, editor, label, workbook name, field, type, show, register, words, range,
// initial text, group, editor hidden
// clang-format off
constexpr auto kRows = std::to_array<ParameterRow>({
    // Block 0: 40101, 8.
    Grid(1086, 1100, "PV1 Start(V)", "Vpv1StartVoltage(V)", "pv1Start", F::Real, S::Number, 40101, 1, Whole(250, 1000), "250", kStart, false),
    Grid(1004, 1125, "PV2 Start(V)", "Vpv2StartVoltage(V)", "pv2Start", F::Real, S::Number, 40102, 1, Whole(250, 1000), "250", kStart, false),
    Grid(1097, 1109, "PV1 Stop(W)", "Ppv1StopPower(W)", "pv1Stop", F::Unsigned, S::Number, 40103, 1, Whole(0, 5000), "0", kStart, false),
    Grid(1099, 1110, "PV2 Stop(W)", "Ppv2StopPower(W)", "pv2Stop", F::Unsigned, S::Number, 40104, 1, Whole(0, 5000), "0", kStart, false),
    Grid(1087, kStartTimeEditor, "Start time(s)", "StartWaitTime(S)", "startTime", F::Unsigned, S::Number, 40105, 1, Whole(0, 6000), "100", kStart, false),
    Grid(kRemoteEnableCheck, kNone, "ON/OFF function enable", "ON/OFF function enable", nullptr, F::None, S::Check, 40106, 1, kNoRange, nullptr, kStart, false),
    Grid(1236, kModeEditor, "mode", "ON/OFF controler", "onOffMode", F::Int, S::Number, 40107, 1, Whole(0, 2), "0", kStart, true),
    Grid(kRemoteSwitchCheck, kNone, "ON/OFF register", "ON/OFF register", nullptr, F::None, S::Check, 40108, 1, kNoRange, nullptr, kStart, true),
    // Block 1: 40201, 18.
    Grid(kStandardCodeBox, kNone, "STD Code", "Standard code", "standardCode", F::None, S::StandardCode, 40201, 1, kNoRange, nullptr, kStandard, false),
    Grid(1088, 1102, "VacLow(V)", "VacLow(V)", "vacLow", F::Real, S::Number, 40202, 1, Whole(kFromField, 277, "vacLower"), "203", kProtection, false),
    Grid(1112, 1134, "VacLower(V)", "VacLower(V)", "vacLower", F::Real, S::Number, 40203, 1, Whole(110, 277), "180", kProtection, false),
    Grid(1113, 1135, "Time(ms)", "TimeVacLow(mS)", "timeVacLow", F::Unsigned, S::Number, 40204, 1, kTime, "500", kProtection, false),
    Grid(1114, 1136, "Time(ms)", "TimeVacLower(mS)", "timeVacLower", F::Unsigned, S::Number, 40205, 1, kTime, "100", kProtection, false),
    Grid(1090, 1103, "VacHigh(V)", "VacHigh(V)", "vacHigh", F::Real, S::Number, 40206, 1, Whole(208, 310, "vacLow"), "270", kProtection, false),
    Grid(1115, 1137, "VacHigher(V)", "VacHigher(V)", "vacHigher", F::Real, S::Number, 40207, 1, Whole(kFromField, 310, "vacHigh"), "290", kProtection, false),
    Grid(1116, 1138, "Time(ms)", "TimeVacHigh(mS)", "timeVacHigh", F::Unsigned, S::Number, 40208, 1, kTime, "500", kProtection, false),
    Grid(1117, 1139, "Time(ms)", "TimeVacHigher(mS)", "timeVacHigher", F::Unsigned, S::Number, 40209, 1, kTime, "100", kProtection, false),
    Grid(1091, 1104, "FacLow(Hz)", "FacLow(Hz)", "facLow", F::Real, S::Number, 40210, 1, Real(kFromField, 60, "facLower"), "48", kProtection, false),
    Grid(1118, 1140, "FacLower(Hz)", "FacLower(Hz)", "facLower", F::Real, S::Number, 40211, 1, Real(45, 60), "45", kProtection, false),
    Grid(1119, 1141, "Time(ms)", "TimeFacLow(mS)", "timeFacLow", F::Unsigned, S::Number, 40212, 1, Whole(10, 604000), "500", kProtection, false),
    Grid(1120, 1142, "Time(ms)", "TimeFacLower(mS)", "timeFacLower", F::Unsigned, S::Number, 40213, 1, kTime, "100", kProtection, false),
    Grid(1092, 1105, "FacHigh(Hz)", "FacHigh(Hz)", "facHigh", F::Real, S::Number, 40214, 1, Real(50, 65, "facLow"), "52", kProtection, false),
    Grid(1121, 1143, "FacHigher(Hz)", "FacHigher(Hz)", "facHigher", F::Real, S::Number, 40215, 1, Whole(kFromField, 65, "facHigh"), "55", kProtection, false),
    Grid(1122, 1144, "Time(ms)", "TimeFacHigh(mS)", "timeFacHigh", F::Unsigned, S::Number, 40216, 1, kTime, "500", kProtection, false),
    Grid(1123, 1145, "Time(ms)", "TimeFacHigher(mS)", "timeFacHigher", F::Unsigned, S::Number, 40217, 1, kTime, "100", kProtection, false),
    Grid(1094, 1106, "DCI Limit1(mA)", "DCILimit(mA)", "dciLimit", F::Unsigned, S::Number, 40218, 1, Whole(100, 5000), "3000", kDci, false),
    // Block 2: 40301, 5.
    Grid(kClockBox, kNone, "Real time", nullptr, nullptr, F::None, S::Clock, 40301, 4, kNoRange, nullptr, kClock, false),
    Grid(1095, kLanguageEditor, "Language", "Language", "language", F::Int, S::Number, 40305, 1, Whole(0, 4), "1", kStart, false),
    // Block 3: 41101, 6.
    Grid(kStandardBox, kStandardCombo, "STD", nullptr, "standardName", F::Text, S::StandardName, 41101, 6, kNoRange, "AS4777", kStandard, false),
    // Block 4: 41107, 3.
    Grid(kGfciCheck, kNone, "GFCI Function", "GFCiEnable", nullptr, F::None, S::Check, 41107, 1, kNoRange, nullptr, kProtection, true),
    Grid(kIsoCheck, kNone, "ISO Function", "IsoCheckEnable", nullptr, F::None, S::Check, 41108, 1, kNoRange, nullptr, kProtection, true),
    Grid(kIslandCheck, kNone, "Island Switch", "Anti-islanding disturbances Enable", nullptr, F::None, S::Check, 41109, 1, kNoRange, nullptr, kProtection, false),
    // Block 5: 41116, 11.
    Grid(1111, kNone, "DSP Soft", nullptr, nullptr, F::None, S::Version, 41116, 1, kNoRange, nullptr, kVersions, false),
    Grid(1124, kNone, "Ens Soft", nullptr, nullptr, F::None, S::Version, 41117, 1, kNoRange, nullptr, kVersions, false),
    Grid(1126, kNone, "Display soft", nullptr, nullptr, F::None, S::Version, 41118, 1, kNoRange, nullptr, kVersions, false),
    Grid(1129, kNone, "CPLD Soft", nullptr, nullptr, F::None, S::Version, 41119, 1, kNoRange, nullptr, kVersions, false),
    Grid(1130, kNone, "MainBoard", nullptr, nullptr, F::None, S::Version, 41120, 1, kNoRange, nullptr, kVersions, false),
    Grid(1131, kNone, "EMC Board", nullptr, nullptr, F::None, S::Version, 41121, 1, kNoRange, nullptr, kVersions, false),
    Grid(1132, kNone, "Control Board", nullptr, nullptr, F::None, S::Version, 41122, 1, kNoRange, nullptr, kVersions, false),
    Grid(1133, kNone, "Comm. board", nullptr, nullptr, F::None, S::Version, 41123, 1, kNoRange, nullptr, kVersions, false),
    Grid(1146, kNone, "Capacitance Board", nullptr, nullptr, F::None, S::Version, 41124, 1, kNoRange, nullptr, kVersions, false),
    Grid(1147, kNone, "Display Board", nullptr, nullptr, F::None, S::Version, 41125, 1, kNoRange, nullptr, kVersions, false),
    Grid(1148, kNone, "Framework", nullptr, nullptr, F::None, S::Version, 41126, 1, kNoRange, nullptr, kVersions, false),
    // Block 6: 40401, 29.
    Grid(kActivePowerCheck, kNone, "Enable", "Active power reduction function enable", nullptr, F::None, S::Check, 40401, 1, kNoRange, nullptr, kActive, false),
    Grid(1189, 1197, "control mode", "Active power reduction Controler", "activePowerMode", F::Int, S::Number, 40402, 1, Whole(0, 1), "0", kActive, false),
    Grid(1177, 1179, "PowerLimit(%)", "Active power reduction register", "powerLimit", F::Real, S::Number, 40403, 1, Real(0, 110), "100", kActive, false),
    Grid(1192, 1193, "FacLimit(Hz)", "Active power reduction frequency(Hz)", "facLimit", F::Real, S::Number, 40404, 1, Real(50, 65), "50.2", kActive, false),
    Grid(1190, 1191, "Ratio(dP/dF)", "Active power reduction Rate (dP/dF)(Pf/Hz)", "ratioPerHertz", F::Real, S::Number, 40405, 1, Real(0.01, 10), "0.4", kActive, false),
    Grid(1194, 1195, "Ratio(dP%/dS)", "Active power back rate(dP/dS)(Pn/S)", "ratioPerSecond", F::Real, S::Number, 40406, 1, Real(0.01, 100), "0.04", kActive, false),
    Grid(kReactivePowerCheck, kNone, "Enable", "Reactive power provision enable", nullptr, F::None, S::Check, 40407, 1, kNoRange, nullptr, kReactive, false),
    Grid(1234, 1235, "control mode", "Reactive power provision controler", "reactivePowerMode", F::Int, S::Number, 40408, 1, Whole(0, 2), "0", kReactive, false),
    Grid(1180, 1181, "Power factor ", "Power factor register", "powerFactor", F::Real, S::Number, 40409, 1, kPowerFactor, "1", kReactive, false),
    Grid(1184, 1185, "Power factor 1", "Power factor 1", "curveFactor1", F::Real, S::Number, 40410, 1, kPowerFactor, "1", kCurve, false),
    Grid(1198, 1199, "Output power 1(%)", "Output power 1", "curvePower1", F::Unsigned, S::Number, 40411, 1, Whole(0, 120), "0", kCurve, false),
    Grid(1182, 1183, "Power factor 2", "Power factor 2", "curveFactor2", F::Real, S::Number, 40412, 1, kPowerFactor, "1", kCurve, false),
    Grid(1200, 1201, "Output power 2(%)", "Output power 2", "curvePower2", F::Unsigned, S::Number, 40413, 1, Whole(0, 120), "0", kCurve, false),
    Grid(1204, 1205, "Power factor 3", "Power factor 3", "curveFactor3", F::Real, S::Number, 40414, 1, kPowerFactor, "1", kCurve, false),
    Grid(1206, 1207, "Output power 3(%)", "Output power 3", "curvePower3", F::Unsigned, S::Number, 40415, 1, Whole(0, 120), "0", kCurve, false),
    Grid(1202, 1203, "Power factor 4", "Power factor 4", "curveFactor4", F::Real, S::Number, 40416, 1, kPowerFactor, "1", kCurve, false),
    Grid(1208, 1209, "Output power 4(%)", "Output power 4", "curvePower4", F::Unsigned, S::Number, 40417, 1, Whole(0, 120), "0", kCurve, false),
    Grid(1210, 1211, "Power factor 5", "Power factor 5", "curveFactor5", F::Real, S::Number, 40418, 1, kPowerFactor, "1", kCurve, false),
    Grid(1212, 1213, "Output power 5(%)", "Output power 5", "curvePower5", F::Unsigned, S::Number, 40419, 1, Whole(0, 120), "0", kCurve, false),
    Grid(1216, 1217, "Power factor 1", "Power factor 6", "scheduleFactor1", F::Real, S::Number, 40420, 1, kPowerFactor, "1", kSchedule, false),
    Grid(1218, 1219, "Time 1", "Time 1(hh:mm)", "scheduleTime1", F::Text, S::ScheduleTime, 40421, 1, kNoRange, "0:0", kSchedule, false),
    Grid(1214, 1215, "Power factor 2", "Power factor 7", "scheduleFactor2", F::Real, S::Number, 40422, 1, kPowerFactor, "1", kSchedule, false),
    Grid(1220, 1221, "Time 2", "Time 2(hh:mm)", "scheduleTime2", F::Text, S::ScheduleTime, 40423, 1, kNoRange, "0:0", kSchedule, false),
    Grid(1224, 1225, "Power factor 3", "Power factor 8", "scheduleFactor3", F::Real, S::Number, 40424, 1, kPowerFactor, "1", kSchedule, false),
    Grid(1226, 1227, "Time 3", "Time 3(hh:mm)", "scheduleTime3", F::Text, S::ScheduleTime, 40425, 1, kNoRange, "0:0", kSchedule, false),
    Grid(1222, 1223, "Power factor 4", "Power factor 9", "scheduleFactor4", F::Real, S::Number, 40426, 1, kPowerFactor, "1", kSchedule, false),
    Grid(1228, 1229, "Time 4", "Time 4(hh:mm)", "scheduleTime4", F::Text, S::ScheduleTime, 40427, 1, kNoRange, "0:0", kSchedule, false),
    Grid(1230, 1231, "Power factor 5", "Power factor 10", "scheduleFactor5", F::Real, S::Number, 40428, 1, kPowerFactor, "1", kSchedule, false),
    Grid(1232, 1233, "Time 5", "Time 5(hh:mm)", "scheduleTime5", F::Text, S::ScheduleTime, 40429, 1, kNoRange, "0:0", kSchedule, false),
    // Block 7: 40506, 15.
    Grid(1160, 1161, "ConnectingFacHigh(Hz)", "ConnectingFacHigh", "connectingFacHigh", F::Real, S::Number, 40506, 1, Real(50, 61.5), "50.1", kConnection, false),
    Grid(1166, 1171, "ConnectingFacLow(Hz)", "ConnectingFacLow", "connectingFacLow", F::Real, S::Number, 40507, 1, Real(47.5, 60), "49.9", kConnection, false),
    Grid(1167, 1172, "ConnectingPowerInc Rate(%Pn)", "ConnectingPowerIncRate", "connectingPowerIncRate", F::Real, S::Number, 40508, 1, Real(0, 100), "5", kConnection, false),
    Grid(1239, 1240, "GridFaultReconnecting Time(s)", "GridFaultReconnectingTime", "reconnectingTime", F::Unsigned, S::Number, 40509, 1, Whole(0, 6000), "300", kConnection, false),
    Grid(1168, 1173, "GridFaultReconnecting Power IncRate(%Pn)", "GridFaultReconnectingPowerIncRate", "reconnectingPowerIncRate", F::Real, S::Number, 40510, 1, Real(0, 100), "100", kConnection, false),
    Grid(kDciProtectCheck, kNone, "DCIProtect", "DCIProtectEnable", nullptr, F::None, S::Check, 40511, 1, kNoRange, nullptr, kDci, false),
    Grid(1162, 1169, "Time(ms)", "TimeDCILimit", "timeDciLimit", F::Unsigned, S::Number, 40512, 1, kDciTime, "0.3", kDci, false),
    Grid(1164, 1165, "DCI Limit2(mA)", "DCILimit2", "dciLimit2", F::Real, S::Number, 40513, 1, Real(0, 100), "200", kDci, false),
    Grid(1163, 1170, "Time(ms)", "TimeDCILimit2", "timeDciLimit2", F::Unsigned, S::Number, 40514, 1, kDciTime, "0.5", kDci, false),
    Grid(kVoltageControlCheck, kNone, "ReactivePowerControl", "ReactivePowerControlEnable(Voltage)", nullptr, F::None, S::Check, 40515, 1, kNoRange, nullptr, kVoltage, false),
    Grid(1243, 1244, "PowerControlStart(V)", "ReactivePowerControlStartVoltage", "voltageControlStart", F::Real, S::Number, 40516, 1, Real(200, 280), "242", kVoltage, false),
    Grid(1245, 1246, "PowerControl Stop(V)", "ReactivePowerControlStopVoltage", "voltageControlStop", F::Real, S::Number, 40517, 1, Real(180, 260), "230", kVoltage, false),
    Grid(kAverageVoltageCheck, kNone, "AverageVoltageProtect", "AverageVoltageProtectEnable", nullptr, F::None, S::Check, 40518, 1, kNoRange, nullptr, kVoltage, false),
    Grid(1238, 1174, "AverageVoltage Protect Value(V)", "AverageVoltageProtectValue", "averageVoltageLimit", F::Real, S::Number, 40519, 1, Real(180, 280), "253", kVoltage, false),
    Grid(1089, 1241, "FanControlRule", "FanControlRule", "fanControlRule", F::Int, S::Number, 40520, 1, Whole(0, 2), "2", kFan, false),
});
// clang-format on

constexpr auto kReadBlocks = std::to_array<ReadBlock>({
    {40101, 8},
    {40201, 18},
    {40301, 5},
    {41101, 6},
    {41107, 3},
    {41116, 11},
    {40401, 29},
    {40506, 15},
});

// Differs from the read cycle in four ways. The version block at 41116 is left out, and only the
// language word 40305 is sent from the clock block. The write-enable request follows block 1.
// Block 6 goes as 40401 for 19 words and 40420 for 10, which together still cover 40401 to 40429.
// Nine requests in all.
constexpr auto kWriteAllRequests = std::to_array<ReadBlock>({
    {40101, 8},
    {40201, 18},
    {kWriteEnableRegister, 1},
    {40305, 1},
    {41101, 6},
    {41107, 3},
    {40401, 19},
    {40420, 10},
    {40506, 15},
});

// Each field whose range names another field comes after that field: vacLower 1134 before vacLow
// 1102, then vacHigh 1103, then vacHigher 1137, and likewise facLower 1140, facLow 1104, facHigh
// 1105 and facHigher 1143. Swapping one of these pairs would check a bound against the other
// field's earlier value.
constexpr auto kTransferOrder = std::to_array<int>({
    1100,
    kStartTimeEditor,
    1134,
    1102,
    1103,
    1137,
    1140,
    1104,
    1105,
    1143,
    1106,
    1109,
    kLanguageEditor,
    kStandardCombo,
    1135,
    1136,
    1138,
    1139,
    1141,
    1142,
    1144,
    1145,
    1125,
    1110,
    1197,
    1179,
    1193,
    1191,
    1195,
    1235,
    1181,
    1185,
    1199,
    1183,
    1201,
    1205,
    1207,
    1203,
    1209,
    1211,
    1213,
    1217,
    1219,
    1215,
    1221,
    1225,
    1227,
    1223,
    1229,
    1231,
    1233,
    kDatePicker,
    kTimePicker,
    kModeEditor,
    1161,
    1171,
    1172,
    1240,
    1173,
    1169,
    1165,
    1170,
    1244,
    1246,
    1174,
    1241,
});

// The three set buttons, the standard combo box and eight switch check boxes.
constexpr auto kCommandControls = std::to_array<int>({
    kSetAllButton,
    kIslandCheck,
    kGfciCheck,
    kIsoCheck,
    kClockSetButton,
    kReactivePowerCheck,
    kActivePowerCheck,
    kHiddenSetButton,
    kVoltageControlCheck,
    kDciProtectCheck,
    kAverageVoltageCheck,
    kStandardCombo,
});

// The hidden set button plus the controls of the four rows built with editorHidden true, at 40107,
// 40108, 41107 and 41108; keep the flag and this list in step when hiding a row.
constexpr auto kHiddenControls = std::to_array<int>({
    kHiddenSetButton,
    kModeEditor,
    kRemoteSwitchCheck,
    kGfciCheck,
    kIsoCheck,
});

// The first seven entries are single exchanges, each with its own GridOperation and subOperation
// 0. The last three go through kWriteSet as a write sequence whose subOperation is a
// GridWriteKind. Each reg repeats the register of its check box's row, so moving a switch register
// means changing both places.
constexpr auto kSwitchWrites = std::to_array<SwitchWrite>({
    {kGfciCheck, kGfciSwitch, 0, 41107},
    {kIsoCheck, kIsoSwitch, 0, 41108},
    {kIslandCheck, kIslandSwitch, 0, 41109},
    {kActivePowerCheck, kActivePowerSwitch, 0, 40401},
    {kReactivePowerCheck, kReactivePowerSwitch, 0, 40407},
    {kRemoteEnableCheck, kRemoteEnableSwitch, 0, 40106},
    {kRemoteSwitchCheck, kRemoteSwitch, 0, 40108},
    {kVoltageControlCheck, kWriteSet, kWriteVoltageControl, 40515},
    {kDciProtectCheck, kWriteSet, kWriteDciProtect, 40511},
    {kAverageVoltageCheck, kWriteSet, kWriteAverageVoltage, 40518},
});

// Linear scan in table order; the first match wins, and nullptr means no row matched.
template <typename Match>
const ParameterRow* FindRow(Match match) {
    for (const ParameterRow& row : kRows) {
        if (match(row)) return &row;
    }
    return nullptr;
}

}  // namespace

// The span views the static array, so it needs no copy and outlives the call.
std::span<const ParameterRow> Rows() {
    return kRows;
}

const ParameterRow* RowOfEditor(int editor) {
    // Without this test, kNone would match the first row with no editor, the ON/OFF enable check
    // at 40106; with it, -1 gives nullptr.
    if (editor < 0) return nullptr;
    return FindRow([editor](const ParameterRow& row) { return row.editor == editor; });
}

// The span is half open. The clock row at 40301 with 4 words covers 40301 to 40304, so 40305 finds
// the Language row, and 40109, past block 0's last row at 40108, finds nothing.
const ParameterRow* RowOfRegister(int reg) {
    return FindRow([reg](const ParameterRow& row) {
        return reg >= row.reg.first && reg < row.reg.first + row.reg.words;
    });
}

// Rows with no workbook name, such as the versions, the clock and the standard name, hold nullptr,
// which must be skipped before any comparison as text.
const ParameterRow* RowOfWorkbookName(std::string_view name) {
    return FindRow(
        [name](const ParameterRow& row) { return row.workbookName && name == row.workbookName; });
}

// Workbook names are tried first, so "Power factor 1", which is the label of both curveFactor1 and
// scheduleFactor1, finds curveFactor1 at 40410 through its workbook name. A name that is only a
// label, such as "Time(ms)", goes to its first row, timeVacLow at 40204.
const ParameterRow* RowOfName(std::string_view name) {
    if (const ParameterRow* row = RowOfWorkbookName(name)) return row;
    // Check boxes, versions and the clock have no field name, so the null test comes first here
    // too.
    if (const ParameterRow* row =
            FindRow([name](const ParameterRow& r) { return r.field && name == r.field; }))
        return row;
    // Every row has a label, so this comparison needs no null test.
    return FindRow([name](const ParameterRow& row) { return name == row.label; });
}

// The eight blocks agree with kBlockCount, and the last ends at 40506 + 15 - 1 = 40520, which is
// kLastRegisterOfCycle. CInvComSet::Complete advances the block index modulo the block count after
// each answered read, so blocks go in this array's order, not in register order.
std::span<const ReadBlock> ReadBlocks() {
    return kReadBlocks;
}
// The requests of a full write, in the order they are to be sent.
std::span<const ReadBlock> WriteAllRequests() {
    return kWriteAllRequests;
}
// Editor numbers, with the combo box standing for the standard name and the two pickers for the
// clock.
std::span<const int> TransferOrder() {
    return kTransferOrder;
}
std::span<const int> CommandControls() {
    return kCommandControls;
}
std::span<const int> HiddenControls() {
    return kHiddenControls;
}
// The table SwitchWriteOf searches, in the same order.
std::span<const SwitchWrite> SwitchWrites() {
    return kSwitchWrites;
}

// Linear search by check box. A control with no entry, such as a set button, gives nullptr; no
// check box appears twice, so the first match is the only one.
const SwitchWrite* SwitchWriteOf(int check) {
    for (const SwitchWrite& write : kSwitchWrites) {
        if (write.check == check) return &write;
    }
    return nullptr;
}

}  // namespace pelorane::params::mp2
