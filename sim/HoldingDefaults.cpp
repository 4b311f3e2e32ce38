#include "sim/HoldingDefaults.h"

#include <string_view>

#include "link/RegisterBlocks.h"
#include "link/RegisterMap.h"
#include "sim/ModelIdentity.h"

namespace pelorane::sim {
namespace {

struct Setting {
    int reg;
    double value;  // in the unit the register's scale gives
};

// A setting of the single-phase inverter in both numberings: its index (types 0 and 1) and
// its register (type 2), 0 where a numbering lacks it. Each value differs from the others
// and from the program's own defaults, so a reader can tell which register it came from.
struct SinglePhaseSetting {
    int index;
    int reg;
    double value;
};

// clang-format off
constexpr SinglePhaseSetting kSinglePhaseSettings[] = {
    {92, 40101, 152.5},  // start voltage
    {93, 40105, 63},     // start delay, s
    {94, 40202, 204.5},  // grid voltage: low, ultra low, their trip times in ms
    {95, 40203, 181},
    {96, 40204, 520},
    {97, 40205, 110},
    {98, 40206, 265.5},  // high, ultra high, their trip times
    {99, 40207, 287},
    {100, 40208, 530},
    {101, 40209, 120},
    {102, 40210, 47.8},  // grid frequency: low, ultra low, times
    {103, 40211, 47.2},
    {104, 40212, 540},
    {105, 40213, 130},
    {106, 40214, 51.6},  // high, ultra high, times
    {107, 40215, 52.4},
    {108, 40216, 550},
    {109, 40217, 140},
    {110, 40218, 2900},  // DC injection limit and zero shift
    {111, 41065, 1990},
    {112, 40305, 2},     // language
    {113, 0, 4},         // display contrast
    {120, 41107, 1},     // ground-fault monitor on
    {121, 41108, 0},     // insulation check off
    {122, 41008, -1.2},  // calibration pairs: offset, gain
    {123, 41007, 101.5},
    {124, 41020, 0.8},
    {125, 41019, 99.2},
    {126, 0, 0.5},
    {127, 0, 100.3},
    {128, 0, 0.6},
    {129, 0, 100.6},
    {130, 0, 0.7},
    {131, 0, 100.9},
    {132, 41016, -0.9},
    {133, 41015, 102.1},
    {134, 41026, 1.5},
    {135, 41025, 98.4},
    {136, 41048, -2.1},
    {137, 41047, 100.8},
    {139, 40201, 3},  // grid standard code
    {141, 40403, 100},  // power limit, %: below 100 it would cut the day's curve
    {0, 40405, 0.79},   // power reduction rate over frequency
    {0, 40502, 50.4},   // second-stage frequency limits and times
    {0, 40503, 49.6},
    {0, 40504, 160},
    {0, 40505, 170},
    {0, 40506, 50.15},  // reconnection frequency window
    {0, 40507, 49.8},
    {0, 41031, 99.7},   // the second processor's view of the grid voltage channel
    {0, 41032, -3},
};
// clang-format on

constexpr std::string_view kSinglePhaseStandard = "G83         ";
constexpr std::string_view kThreePhaseStandard = "AS4777      ";

// The three-phase settings of both parameter pages, each numeric value apart from the others
// and from the program's own defaults, and inside the range the page accepts, so that what
// the page loads into its editors can be sent back unchanged.
// clang-format off
constexpr Setting kThreePhaseSettings[] = {
    {40101, 320.5}, {40102, 330},  // start voltages of the two strings
    {40103, 40},    {40104, 35},   // stop powers, W
    {40105, 75},                   // start delay, s
    {40107, 0},    {40108, 1},     // remote on/off: not under remote control, switched on
    {40202, 207.5}, {40203, 185},  {40204, 520}, {40205, 110},  // grid voltage: low, ultra low, ms
    {40206, 265.5}, {40207, 285},  {40208, 530}, {40209, 120},  // high, ultra high, ms
    {40210, 47.8},  {40211, 47.2}, {40212, 540}, {40213, 130},  // grid frequency: low, ultra low
    {40214, 51.6},  {40215, 52.4}, {40216, 550}, {40217, 140},  // high, ultra high
    {40218, 2900},                  // DC injection limit, mA
    {40305, 2},                     // language
    {40402, 1},                     // active power reduction: mode, limit %, frequency, ramps
    {40403, 100},  {40404, 50.3},  {40405, 0.45}, {40406, 0.06},
    {40408, 1},    {40409, 0.98},  // reactive power: mode, fixed power factor
    {40410, 1},    {40411, 10},    {40412, 0.99}, {40413, 30},  {40414, 0.97},  // power factor
    {40415, 50},   {40416, 0.95},  {40417, 70},   {40418, 0.93}, {40419, 90},   // over power %
    {40420, 1.02}, {40422, 1.01},  {40424, 0.96}, {40426, 0.94}, {40428, 0.92},  // schedule
    {40502, 50.5}, {40503, 49.5},  {40504, 100},  {40505, 100},  // second stage, not shown
    {40506, 50.15}, {40507, 49.85}, {40508, 6},   // reconnection window and ramp
    {40509, 320},  {40510, 90},    // after a grid fault: wait s, ramp
    {40511, 1},    {40512, 310},   {40513, 25},   {40514, 560},  // DC injection, second stage
    {40516, 245},  {40517, 228},   // voltage-dependent reactive power
    {40518, 1},    {40519, 255},   // average voltage protection
    {40520, 1},                    // fan rule
};
// clang-format on

class CDefaults {
public:
    explicit CDefaults(base::ModelFamily family) : family_(family) {}

    void Raw(int reg, uint16_t word) { cells_[reg] = word; }
    void Scaled(int reg, double value) {
        const int type = reg >= 30001 ? 2 : 0;
        cells_[reg] = link::ScaledToRaw(family_, type, reg, static_cast<float>(value));
    }
    void Scaled(std::initializer_list<Setting> settings) {
        for (const Setting& s : settings) Scaled(s.reg, s.value);
    }
    void Name(int first, std::string_view name) {
        for (int i = 0; i < 6; ++i) {
            const auto high = static_cast<uint8_t>(name[2 * i]);
            const auto low = static_cast<uint8_t>(name[2 * i + 1]);
            Raw(first + i, static_cast<uint16_t>(high << 8 | low));
        }
    }
    std::map<int, uint16_t> Take() { return std::move(cells_); }

private:
    base::ModelFamily family_;
    std::map<int, uint16_t> cells_;
};

void SinglePhaseSettings(CDefaults& d, const SimConfig& config) {
    for (int index = 85; index <= 141; ++index) d.Raw(index, 0);
    for (const SinglePhaseSetting& s : kSinglePhaseSettings) {
        if (s.index != 0) d.Scaled(s.index, s.value);
        if (s.reg != 0) d.Scaled(s.reg, s.value);
    }
    d.Scaled({{40102, 150}, {40103, 20}, {40104, 20}});
    d.Name(114, kSinglePhaseStandard);
    d.Name(41101, kSinglePhaseStandard);
    // The island test is on: the index holds 0 for on, the register 1.
    d.Raw(138, 0);
    d.Raw(41109, 1);
    d.Raw(140, static_cast<uint16_t>(config.protocolType));
}

void ThreePhaseSettings(CDefaults& d) {
    for (int index = 60; index <= 259; ++index) d.Raw(index, 0);
    for (const Setting& s : kThreePhaseSettings) d.Scaled(s.reg, s.value);
    d.Name(41101, kThreePhaseStandard);
    d.Raw(40201, 0);  // the code of AS4777
    d.Raw(41107, 1);
    d.Raw(41108, 1);
    d.Raw(41109, 1);
    // Power-factor schedule: 8:00, 10:30, 12:15, 14:45, 16:05 as BCD hhmm.
    const int times[] = {800, 1030, 1215, 1445, 1605};
    for (int i = 0; i < 5; ++i) d.Raw(40421 + 2 * i, BcdWord(times[i]));
    // Firmware of the boards: DSP, ENS, display, CPLD, then the hardware of the others.
    for (int i = 0; i < 11; ++i) d.Scaled(41116 + i, 2.10 + 0.01 * i);
}

void IdentityRegisters(CDefaults& d) {
    d.Raw(40004, BcdWord(100));
    // Production date, BCD: year, then month and day.
    d.Raw(40005, 0x2013);
    d.Raw(40006, 0x1015);
}

void SinglePhasePowerControl(CDefaults& d) {
    d.Scaled({{40404, 50.2}, {40406, 0.04}, {40409, 1}});
    for (int reg = 40410; reg <= 40428; reg += 2) d.Scaled(reg, 1);
    // Power-factor schedule: 8:00, 10:00, 12:00, 14:00, 16:00 as BCD hhmm.
    for (int i = 0; i < 5; ++i) d.Raw(40421 + 2 * i, BcdWord((8 + 2 * i) * 100));
    d.Scaled({{40508, 5},
              {40509, 300},
              {40510, 100},
              {40512, 300},
              {40513, 20},
              {40514, 500},
              {40516, 242},
              {40517, 230},
              {40519, 253},
              {40520, 2}});
}

}  // namespace

std::map<int, uint16_t> HoldingDefaults(const SimConfig& config) {
    CDefaults d(config.family);
    for (size_t row = link::kInputBlockRows; row < link::kRegisterBlocks.size(); ++row) {
        const link::RegisterBlock& block = link::kRegisterBlocks[row];
        for (int reg = block.first; reg < block.end(); ++reg) d.Raw(reg, 0);
    }
    IdentityRegisters(d);
    // Calibration gains at 100 %, offsets 0; the single-phase settings below refine some.
    for (int reg = 41001; reg <= 41063; reg += 2) d.Scaled(reg, 100);
    if (config.family == base::ModelFamily::SinglePhase) {
        SinglePhaseSettings(d, config);
        SinglePhasePowerControl(d);
    } else {
        ThreePhaseSettings(d);
    }
    return d.Take();
}

}  // namespace pelorane::sim
