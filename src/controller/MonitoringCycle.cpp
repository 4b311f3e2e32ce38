/*
 * Holds the monitoring cycle's step counter and maps each step to the register read it sends.
 * TakeStep records the step being sent, and Advance moves on once its reply is complete.
 */
#include "controller/MonitoringCycle.h"

namespace pelorane::controller {
namespace {

constexpr int kFirstMeasurementStep = 3;
constexpr int kLastStep = 5;

}  // namespace

bool CMonitoringCycle::IndexScheme(int protocolType) const {
    return family_ == base::ModelFamily::SinglePhase && protocolType != 2;
}

CMonitoringCycle::Request CMonitoringCycle::RequestOf(int step, int protocolType) const {
    if (IndexScheme(protocolType)) {
        if (step == 0) return {Kind::Read, kIndexModel};
        if (step == 1) return {Kind::Read, kIndexMeasurements};
        // Index-scheme steps other than 0 and 1 ask nothing.
        return {};
    }
    switch (step) {
        case 1:
            return {Kind::SerialNumber, {}};
        case 2:
            return {Kind::Read, kModel};
        case 3:
            return {Kind::Read, kPowerBlock};
        case 4:
            return {Kind::Read, kEnergyBlock};
        case 5:
            // The state and fault block has 21 registers on the three-phase family and 20
            // otherwise.
            return {Kind::Read, {kStateBlock, family_ == base::ModelFamily::ThreePhase ? 21 : 20}};
        default:
            return {};
    }
}

bool CMonitoringCycle::Advance(int protocolType) {
    if (IndexScheme(protocolType)) {
        step_ = 1;
        // After the model reply the cycle stays on step 1, and each measurement reply completes a
        // cycle.
        return outstanding_ == 1;
    }
    // After step 5 the cycle returns to step 3, so serial number and model are read only once.
    if (outstanding_ == kLastStep) {
        step_ = kFirstMeasurementStep;
        return true;
    }
    step_ = step_ + 1;
    return false;
}

void CMonitoringCycle::StartAfterSerialNumber(int protocolType) {
    // The index scheme keeps step 0, so its first read is the model word.
    if (!IndexScheme(protocolType)) step_ = 1;
}

}  // namespace pelorane::controller
