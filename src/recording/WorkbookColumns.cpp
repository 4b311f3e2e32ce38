/*
 * Holds the two column layouts of the data workbook as static tables. Single-phase keeps typed
 * entries for the columns after "Time", and three-phase keeps only titles, "Time" included. The
 * accessors hand both out as spans.
 */
#include "recording/WorkbookColumns.h"

namespace pelorane::recording {
namespace {

using store::FloatSeries;
using store::IntegerSeries;

// Each entry gives a title, the float or integer series it shows, and the index whose scale sets
// the decimals.
const SinglePhaseColumn kSinglePhaseColumns[] = {
    {"Udc(V)", FloatSeries::Vpv1, 11},
    {"Uac(V)", FloatSeries::Vac1, 15},
    {"f(Hz)", FloatSeries::Fr, 21},
    {"Pac(W)", FloatSeries::Pac, 23},
    {"Etoday(kWh)", FloatSeries::Etoday, 24},
    {"Etotal(kWh)", FloatSeries::Etotal, 26},
    {"Ttoday(min)", IntegerSeries::TToday, 28},
    {"Ttotal(h)", IntegerSeries::TTotal, 30},
    {"T(°C)", FloatSeries::Tambt, 31},
    {"Iac-Shift", IntegerSeries::IacShift, 32},
    {"DCI(mA)", FloatSeries::DCIr, 35},
    {"State 1", IntegerSeries::FaultState1, 40},
    {"State 2", IntegerSeries::SystemState, 41},
};
// "Time" has no entry here, so the table holds one column fewer than the 14 of the sheet.
static_assert(std::size(kSinglePhaseColumns) == kSinglePhaseColumnCount - 1);

const char* const kThreePhaseTitles[] = {
    "Time",        "Vpv1(V)",     "Ipv1(A)",   "Vpv2(V)",     "Ipv2(A)",     "Pdc(W)",
    "Vac1(V)",     "Vac2(V)",     "Vac3(V)",   "Iac1(A)",     "Iac2(A)",     "Iac3(A)",
    "Fr(Hz)",      "Fs(Hz)",      "Ft(Hz)",    "Pfactor",     "Pac(W)",      "Etoday(kWh)",
    "Etotal(kWh)", "TToday(Min)", "TTotal(h)", "SystemState", "FaultState1", "FaultState2",
    "FaultState3", "Tambt(℃)",    "Vbus(V)",   "DCIl(mA)",    "ACIl(mA)",    "Riso1(Kohm)",
    "Riso2(Kohm)", "Tboost(℃)",   "Tr(℃)",     "Ts(℃)",       "Tt(℃)",       "Vmid(V)",
    "VbusDiff(V)", "Ur_i(V)",     "Us_i(V)",   "Ut_i(V)",     "Ir_i(A)",     "Is_i(A)",
    "It_i(A)",     "Vbus_i(V)",   "Vmid_i(V)", "Il_i(mA)",    "Fr_i(Hz)",    "Fs_i(Hz)",
    "Ft_i(Hz)",    "DCIr(mA)",    "DCIs(mA)",  "DCIt(mA)",
};
// Here "Time" is included: 52 titles fill the columns A to AZ (26 + 26).
static_assert(std::size(kThreePhaseTitles) == kThreePhaseColumnCount);

}  // namespace

// The spans view static arrays, so they stay valid for the whole run.
std::span<const SinglePhaseColumn> SinglePhaseValueColumns() {
    return kSinglePhaseColumns;
}

std::span<const char* const> ThreePhaseTitles() {
    return kThreePhaseTitles;
}

}  // namespace pelorane::recording
