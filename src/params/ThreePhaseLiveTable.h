#pragma once

#include <span>
#include <string_view>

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

// How the value of a row's registers is shown.
enum class LiveShow {
    Number,       // scaled by the first register's scale; two words: high word first
    PowerFactor,  // hundredths, "lagging" below 1 and "leading" above it
    Model,        // the model name of the 32-bit value
    Version,      // four BCD digits in hundredths
    Faults,       // one fault text per set bit of each word, into the list
    State,        // state text and icon
    Serial,       // twelve BCD digits in three words
    Date,         // eight BCD digits in two words: yyyy then mmdd
};

// Which part of the page a row belongs to; the slave CPU's own measurements stand apart.
enum class LiveGroup { Measurements, SlaveCpu, Identity };

// One value the page shows: its display box, the editor it also loads (-1 for none), the
// label beside it, its registers (the first the most significant) and how it is shown.
struct LiveRow {
    int display;
    int editor;
    const char* label;
    const char* field;  // the editor's field name, nullptr when there is none
    int first;
    int words;
    LiveShow show;
    LiveGroup group;
};

std::span<const LiveRow> Rows();
const LiveRow* RowOfRegister(int reg);  // the row whose registers hold reg
const LiveRow* RowOfField(std::string_view field);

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
