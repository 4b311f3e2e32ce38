/*
 * Checks that PhaseText renders three phases as L1 to L3 lines of volts, amps and hertz, separated
 * by newlines with none after the last.
 */
#include <gtest/gtest.h>

#include "controller/PhaseReadings.h"
#include "store/NotAvailable.h"

namespace pelorane::controller {
namespace {

TEST(PhaseText, OneLinePerPhaseWithHundredthsOfAHertzAndADashForAMissingValue) {
    const PhaseReadings phases{{{230.14f, 14.46f, 50.004f},
                                {229.9f, store::kNotAvailableFloat, 49.98f},
                                {store::kNotAvailableFloat, 0.0f, store::kNotAvailableFloat}}};
    // A current of zero still prints 0.0. Only the not-available marker turns into a dash. 50.004
    // Hz rounds to 50.00 and 14.46 A rounds to 14.5.
    EXPECT_EQ(PhaseText(phases),
              "L1\t230.1 V  14.5 A  50.00 Hz\n"
              "L2\t229.9 V  - A  49.98 Hz\n"
              "L3\t- V  0.0 A  - Hz");
}

}  // namespace
}  // namespace pelorane::controller
