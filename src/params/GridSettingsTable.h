#pragma once

#include <span>
#include <string_view>

#include "params/ParameterRow.h"

namespace pelorane::params::mp2 {

// Controls of the three-phase grid and power-control page that its logic addresses by name.
enum Control : int {
    kSetAllButton = 1000,
    kClockSetButton = 1001,
    kHiddenSetButton = 1002,
    kDatePicker = 991,
    kTimePicker = 992,
    kClockBox = 1093,
    kStandardCombo = 1096,
    kStandardBox = 1098,
    kStandardCodeBox = 1107,
    kStartTimeEditor = 1101,
    kLanguageEditor = 1108,
    kGfciCheck = 1157,
    kIsoCheck = 1158,
    kIslandCheck = 1175,
    kRemoteSwitchCheck = 1186,
    kRemoteEnableCheck = 1187,
    kActivePowerCheck = 1188,
    kReactivePowerCheck = 1196,
    kModeEditor = 1237,
    kVoltageControlCheck = 1242,
    kDciProtectCheck = 1247,
    kAverageVoltageCheck = 1248,
};

// The two fixed notes of the page.
inline constexpr const char* kGridTimeNote = "note：Grid time par value must be 10 ms unit";
inline constexpr const char* kTimeFormatNote = "Format for time input: xx:xx";

// Every register the page shows, in register order within each read block.
std::span<const ParameterRow> Rows();

const ParameterRow* RowOfEditor(int editor);
const ParameterRow* RowOfRegister(int reg);  // the row whose registers hold reg
const ParameterRow* RowOfWorkbookName(std::string_view name);
// By workbook name, then field name, then label (labels repeat: the first one wins).
const ParameterRow* RowOfName(std::string_view name);

struct ReadBlock {
    int first;
    int count;
};
// The read cycle; the clock block also takes the language at 40305.
std::span<const ReadBlock> ReadBlocks();
inline constexpr int kBlockCount = 8;
inline constexpr int kLastRegisterOfCycle = 40520;

// The requests of "Set All Pars" in order; a request of register 40011 carries the
// write-enable word.
std::span<const ReadBlock> WriteAllRequests();

// Editors in the order the page takes them into its fields, so that a bound taken from
// another field uses the value just taken. The combo box stands for the standard name,
// the pickers for the clock.
std::span<const int> TransferOrder();

// Buttons, check boxes and the combo box that follow OperationDone.
std::span<const int> CommandControls();
// Controls the page never shows.
std::span<const int> HiddenControls();

// What a click on a switch check box sends: a one-register write of its state.
struct SwitchWrite {
    int check;
    int operation;     // the page operation that sends it
    int subOperation;  // of a write sequence; 0 for a single exchange
    int reg;
};
std::span<const SwitchWrite> SwitchWrites();
const SwitchWrite* SwitchWriteOf(int check);

// Operations of the page beyond reading and writing: single exchanges of one switch.
enum GridOperation : int {
    kGfciSwitch = 3,
    kIsoSwitch = 4,
    kIslandSwitch = 5,
    kActivePowerSwitch = 7,
    kReactivePowerSwitch = 8,
    kRemoteEnableSwitch = 9,
    kRemoteSwitch = 10,
};

// What a write sequence writes.
enum GridWriteKind : int {
    kWriteAllKind = 0,
    kWriteClock = 1,
    kWriteStartAndLanguage = 2,
    kWriteVoltageControl = 3,
    kWriteDciProtect = 4,
    kWriteAverageVoltage = 5,
};

}  // namespace pelorane::params::mp2
