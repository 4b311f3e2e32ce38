#pragma once

#include <span>
#include <string_view>

#include "params/ParameterRow.h"

namespace pelorane::params::p1 {

// Controls of the single-phase page that its logic addresses by name.
enum Control : int {
    kSetAllButton = 1000,
    kAutoTestButton = 1001,
    kClearEnergyButton = 1002,
    kDefaultsButton = 1009,
    kCompletionButton = 1010,
    kAcPowerBox = 1073,
    kModelBox = 1084,
    kStandardCombo = 1096,
    kStandardBox = 1098,
    kSerialBox = 1099,
    kFaultList = 1110,
    kSerialEditor = 1111,
    kStateBox = 1156,
    kGfciCheck = 1157,
    kIsoCheck = 1158,
    kStateIcon = 1173,
    kIslandCheck = 1175,
    kSiteCombo = 1180,
    kModbusCheck = 1181,
    kAddressEditor = 1183,
    kIsMinBox = 1083,
};

// State icons.
enum Icon : int { kInvertingIcon = 139, kWaitingIcon = 140, kFaultIcon = 141, kOtherIcon = 142 };

// Every register the page shows, with its editor where it has one.
std::span<const ParameterRow> Rows();

// The controls a protocol type hides, and those it disables.
std::span<const int> HiddenControls(int protocolType);
std::span<const int> DisabledEditors(int protocolType);
// Buttons, check boxes and the combo box that follow OperationDone.
std::span<const int> CommandControls();
// Editors of registers that models above "3K" do not have.
std::span<const int> SmallModelEditors();

// Editors in the order the page takes them into its fields, so that a bound taken from
// another field uses the value just taken. The standard combo box stands for the name.
std::span<const int> TransferOrder();
const ParameterRow* RowOfEditor(int editor);
const ParameterRow* RowOfField(std::string_view field);

// Where the model workbook's grid parameter p of a standard goes: the field, nullptr when
// the page does not use it; `whole` drops the fraction toward zero.
struct StandardParameter {
    const char* field;
    bool whole;
};
std::span<const StandardParameter> StandardParameters();

struct ReadBlock {
    int first;
    int count;
};
inline constexpr int kIndexBlocks = 5;
inline constexpr int kRegisterBlocks = 14;
int BlockCount(int protocolType);
// The block of the read cycle, index numbering with types 0 and 1. `largeModel`: the model
// text read is greater than "3K".
ReadBlock ReadBlockOf(int protocolType, int block, std::string_view firmwareText, bool largeModel);

// Models above "3K" have fewer registers; the texts compare code unit by code unit.
bool IsLargeModel(std::string_view modelText);

}  // namespace pelorane::params::p1
