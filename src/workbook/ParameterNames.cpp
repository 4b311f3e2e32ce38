/*
 * Keeps two fixed lists of grid parameter names, one for the three-phase family and one for every
 * other family, and returns the list a family needs. The lists are namespace-scope constants
 * returned by reference, so a caller may keep the reference. A workbook row is matched only by an
 * identical name, so each entry must keep the workbook's exact spelling, case, spacing and unit in
 * parentheses, or that parameter never receives a value.
 */
#include "workbook/ParameterNames.h"

namespace pelorane::workbook {

namespace {

// Spellings ("Conecting", "controler") are those of the workbooks in the field.
const std::vector<std::string> kSinglePhase = {
    "Vpv-start(V)", "T-start(s)", "VacLow(V)", "VacLower(V)", "T-VacLow(ms)", "T-VacLower(ms)", "VacHigh(V)",
    "VacHigher(V)", "T-VacHigh(ms)", "T-VacHigher(ms)", "f-Low(Hz)", "f-Lower(Hz)", "T-f-Low(ms)", "T-f-Lower(ms)",
    "f-High(Hz)", "f-Higher(Hz)", "T-f-High(ms)", "T-f-Higher(ms)", "DCI-Limit", "DCI-shift", "language", "contrast",
    "display", "GFCI", "ISO", "STANDARD_CODE", "Active power reduction Rate(dP/dF)", "FacHigh(SPI2)", "FacLow(SPI2)",
    "TimeFacHigh(SPI2)", "TimeFacLow(SPI2)", "ConectingFacHigh", "ConectingFacLow"};

// The three-phase sheet writes time units as "(mS)" and "(S)" and spells "ConnectingFacHigh" with
// two n's, unlike the single-phase list. An entry copied from one list to the other would
// therefore no longer match.
const std::vector<std::string> kThreePhase = {
    "Vpv1StartVoltage(V)", "Vpv2StartVoltage(V)", "Ppv1StopPower(W)", "Ppv2StopPower(W)", "StartWaitTime(S)",
    "ON/OFF function enable", "ON/OFF controler", "ON/OFF register", "Standard code", "VacLow(V)", "VacLower(V)",
    "TimeVacLow(mS)", "TimeVacLower(mS)", "VacHigh(V)", "VacHigher(V)", "TimeVacHigh(mS)", "TimeVacHigher(mS)",
    "FacLow(Hz)", "FacLower(Hz)", "TimeFacLow(mS)", "TimeFacLower(mS)", "FacHigh(Hz)", "FacHigher(Hz)",
    "TimeFacHigh(mS)", "TimeFacHigher(mS)", "Language", "Active power reduction function enable",
    "Active power reduction Controler", "Active power reduction register", "Active power reduction frequency(Hz)",
    "Active power reduction Rate (dP/dF)(Pf/Hz)", "Active power back rate(dP/dS)(Pn/S)",
    "Reactive power provision enable", "Reactive power provision controler", "Power factor register",
    "Power factor 1", "Output power 1", "Power factor 2", "Output power 2", "Power factor 3", "Output power 3",
    "Power factor 4", "Output power 4", "Power factor 5", "Output power 5", "Power factor 6", "Time 1(hh:mm)",
    "Power factor 7", "Time 2(hh:mm)", "Power factor 8", "Time 3(hh:mm)", "Power factor 9", "Time 4(hh:mm)",
    "Power factor 10", "Time 5(hh:mm)", "GFCiEnable", "IsoCheckEnable", "Anti-islanding disturbances Enable",
    "ConnectingFacHigh", "ConnectingFacLow", "ConnectingPowerIncRate", "GridFaultReconnectingTime",
    "GridFaultReconnectingPowerIncRate", "DCIProtectEnable", "DCILimit(mA)", "TimeDCILimit", "DCILimit2",
    "TimeDCILimit2", "ReactivePowerControlEnable(Voltage)", "ReactivePowerControlStartVoltage",
    "ReactivePowerControlStopVoltage", "AverageVoltageProtectEnable", "AverageVoltageProtectValue",
    "FanControlRule"};

}  // namespace

// Any family value other than ThreePhase gets the single-phase list; there is no empty or error
// result.
const std::vector<std::string>& ParameterNamesOf(base::ModelFamily family) {
    return family == base::ModelFamily::ThreePhase ? kThreePhase : kSinglePhase;
}

}  // namespace pelorane::workbook
