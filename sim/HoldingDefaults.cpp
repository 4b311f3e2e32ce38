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

constexpr std::string_view kStandardName = "AS4777      ";

class CDefaults {
public:
    explicit CDefaults(link::ModelFamily family) : family_(family) {}

    void Raw(int reg, uint16_t word) { cells_[reg] = word; }
    void Scaled(int reg, double value) {
        const int type = reg >= 30001 ? 2 : 0;
        cells_[reg] = link::ScaledToRaw(family_, type, reg, static_cast<float>(value));
    }
    void Scaled(std::initializer_list<Setting> settings) {
        for (const Setting& s : settings) Scaled(s.reg, s.value);
    }
    void Name(int first) {
        for (int i = 0; i < 6; ++i) {
            const auto high = static_cast<uint8_t>(kStandardName[2 * i]);
            const auto low = static_cast<uint8_t>(kStandardName[2 * i + 1]);
            Raw(first + i, static_cast<uint16_t>(high << 8 | low));
        }
    }
    std::map<int, uint16_t> Take() { return std::move(cells_); }

private:
    link::ModelFamily family_;
    std::map<int, uint16_t> cells_;
};

void SinglePhaseIndexes(CDefaults& d, const SimConfig& config) {
    for (int index = 85; index <= 141; ++index) d.Raw(index, 0);
    d.Scaled({{92, 150}, {93, 60},   {94, 203},  {95, 180},  {96, 500},   {97, 100},
              {98, 270}, {99, 290},  {100, 500}, {101, 100}, {102, 48},   {103, 45},
              {104, 500}, {105, 100}, {106, 52},  {107, 55},  {108, 500}, {109, 100},
              {110, 3000}, {111, 2000}, {112, 1},  {113, 3},  {120, 1},    {121, 1},
              {141, 100}});
    d.Name(114);
    // Calibration pairs from 122: offset 0, gain 100 %.
    for (int index = 123; index <= 137; index += 2) d.Scaled(index, 100);
    d.Raw(140, static_cast<uint16_t>(config.protocolType));
}

void IdentityAndStartRegisters(CDefaults& d, const SimConfig& config) {
    const bool single = config.family == link::ModelFamily::SinglePhase;
    d.Raw(40004, BcdWord(100));
    // Production date, BCD: year, then month and day.
    d.Raw(40005, 0x2013);
    d.Raw(40006, 0x1015);
    d.Scaled({{40101, single ? 150.0 : 250.0}, {40102, single ? 150.0 : 250.0},
              {40103, 20}, {40104, 20}, {40105, 60}});
}

void GridRegisters(CDefaults& d) {
    d.Scaled({{40202, 203}, {40203, 180}, {40204, 500}, {40205, 100}, {40206, 270},
              {40207, 290}, {40208, 500}, {40209, 100}, {40210, 48},  {40211, 45},
              {40212, 500}, {40213, 100}, {40214, 52},  {40215, 55},  {40216, 500},
              {40217, 100}, {40218, 3000}, {40305, 1}});
}

void PowerControlRegisters(CDefaults& d, const SimConfig& config) {
    const bool single = config.family == link::ModelFamily::SinglePhase;
    d.Scaled({{40403, 100}, {40404, 50.2}, {40405, single ? 0.83 : 0.4}, {40406, 0.04},
              {40409, 1}});
    for (int reg = 40410; reg <= 40428; reg += 2) d.Scaled(reg, 1);
    // Power-factor schedule: 8:00, 10:00, 12:00, 14:00, 16:00 as BCD hhmm.
    for (int i = 0; i < 5; ++i) d.Raw(40421 + 2 * i, BcdWord((8 + 2 * i) * 100));
    d.Scaled({{40502, 50.5}, {40503, 49.5}, {40504, 100}, {40505, 100}, {40506, 50.1},
              {40507, 49.9}, {40508, 5},    {40509, 300}, {40510, 100}, {40512, 300},
              {40513, 20},   {40514, 500},  {40516, 242}, {40517, 230}, {40519, 253},
              {40520, 2}});
}

void CalibrationAndSwitchRegisters(CDefaults& d, const SimConfig& config) {
    for (int reg = 41001; reg <= 41063; reg += 2) d.Scaled(reg, 100);
    if (config.family == link::ModelFamily::SinglePhase) d.Raw(41065, 2000);
    d.Name(41101);
    d.Raw(41107, 1);
    d.Raw(41108, 1);
    d.Raw(41109, 1);
    if (config.family == link::ModelFamily::ThreePhase) {
        for (int reg = 41116; reg <= 41126; ++reg) d.Scaled(reg, 5.0);
    }
}

}  // namespace

std::map<int, uint16_t> HoldingDefaults(const SimConfig& config) {
    CDefaults d(config.family);
    for (size_t row = link::kInputBlockRows; row < link::kRegisterBlocks.size(); ++row) {
        const link::RegisterBlock& block = link::kRegisterBlocks[row];
        for (int reg = block.first; reg < block.end(); ++reg) d.Raw(reg, 0);
    }
    if (config.family == link::ModelFamily::SinglePhase) {
        SinglePhaseIndexes(d, config);
    } else {
        for (int index = 60; index <= 259; ++index) d.Raw(index, 0);
    }
    IdentityAndStartRegisters(d, config);
    GridRegisters(d);
    PowerControlRegisters(d, config);
    CalibrationAndSwitchRegisters(d, config);
    return d.Take();
}

}  // namespace pelorane::sim
