#pragma once

namespace pelorane::sim {

enum class OperatingState { Waiting, Connecting, Inverting, SelfTest, Fault };

// What the inverter measures at one moment, in physical units.
struct LiveValues {
    double pac = 0;      // W
    double pdc = 0;      // W
    double vpv[2] = {};  // V
    double ipv[2] = {};  // A
    double vac[3] = {};  // V, one per phase (the single-phase family uses the first)
    double iac[3] = {};  // A
    double fac[3] = {};  // Hz
    double powerFactor = 1;
    double etoday = 0;  // kWh
    double etotal = 0;  // kWh
    double runTodayMin = 0;
    double runTotalH = 0;
    double ambient = 0;  // degrees Celsius
    double heatsink = 0;
    double boostTemp = 0;
    double moduleTemp[3] = {};
    double vbus = 0;  // V
    double vmid = 0;
    double busDiff = 0;
    double dcLeak = 0;    // mA
    double acLeak = 0;    // mA
    double riso[2] = {};  // kilo-ohm
    double dci[3] = {};   // mA
    OperatingState state = OperatingState::Waiting;
};

}  // namespace pelorane::sim
