#pragma once

namespace pelorane::store {

// Measured quantities kept as 32-bit floats; NaN marks a missing value. The single-phase
// family reuses some of them: Vpv1 is its DC voltage, Vac1 its AC voltage, Fr its
// frequency, Tambt its temperature and DCIr its DC injection current.
// clang-format off
enum class FloatSeries : int {
    Vpv1, Ipv1, Vpv2, Ipv2,
    Vac1, Vac2, Vac3, Iac1, Iac2, Iac3, Fr, Fs, Ft, Pfactor,
    Pac, Etoday, Etotal,
    Tambt, Vbus, DCIl,
    Tboost, Tr, Ts, Tt, Vmid, VbusDiff,
    Ur_i, Us_i, Ut_i, Ir_i, Is_i, It_i, Vbus_i, Vmid_i,
    Fr_i, Fs_i, Ft_i, DCIr,
    Count
};
// clang-format on

// Measured quantities kept as unsigned 32-bit integers. FaultState1 holds a signed
// 32-bit state word in two's complement; the single-phase family keeps its state word 1
// there and its state word 2 in SystemState. kNotAvailable marks a missing value.
// clang-format off
enum class IntegerSeries : int {
    Pdc, TToday, TTotal, SystemState, FaultState1, FaultState2,
    ACIl, Riso1, Riso2, Il_i, DCIs, DCIt, IacShift,
    Count
};
// clang-format on

}  // namespace pelorane::store
