#pragma once

#include <span>
#include <string_view>

#include "params/ParameterRow.h"

namespace pelorane::params::mp1 {

// Controls of the three-phase live page that its logic addresses by name.
enum Control : int {
    kCancelButton = 2,
    kDateEditor = 991,
    kClearEnergyButton = 1002,
    kDefaultsButton = 1009,
    kSpareButton = 1010,
    kSetButton = 1011,
    kSelfTestButton = 1012,
    kPowerFactorBox = 1081,
    kModelBox = 1084,
    kSoftVersionBox = 1085,
    kHardwareVersionBox = 1108,
    kFaultList = 1110,
    kSerialBox = 1124,
    kSerialEditor = 1125,
    kDateBox = 1126,
    kStateBox = 1156,
    kStateIcon = 1173,
    kAddressBox = 1182,
    kAddressEditor = 1183,
};

// State icons.
enum Icon : int { kInvertingIcon = 139, kWaitingIcon = 140, kFaultIcon = 141, kOtherIcon = 142 };

std::span<const ParameterRow> Rows();
const ParameterRow* RowOfRegister(int reg);  // the row whose registers hold reg
const ParameterRow* RowOfField(std::string_view field);

struct ReadBlock {
    int first;
    int count;
};
// The read cycle: live values, the module temperatures and slave CPU values, identity.
std::span<const ReadBlock> ReadBlocks();
inline constexpr int kWriteCount = 2;

// Buttons that follow OperationDone, and the template's buttons the page hides.
std::span<const int> CommandControls();
std::span<const int> HiddenControls();

}  // namespace pelorane::params::mp1
