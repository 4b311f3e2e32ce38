/*
 * Checks RkNumberOf against each hand-worked RK number of the edge table and, where there is one,
 * checks that ValueOfRkNumber gives the double back bit for bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>

#include "RkEdgeCases.h"
#include "recording/RkNumber.h"

namespace pelorane::recording {
namespace {

using testing::RkEdgeCases;

std::string Hex(uint64_t bits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(bits));
    return text;
}

TEST(RkNumber, EdgesOfEachForm) {
    for (const auto& c : RkEdgeCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RkNumberOf(c.value), c.rk);
        if (c.rk) {
            // Comparing the bits as hex makes -0.0 and 0.0 differ.
            EXPECT_EQ(Hex(std::bit_cast<uint64_t>(ValueOfRkNumber(*c.rk))),
                      Hex(std::bit_cast<uint64_t>(c.value)));
        }
    }
}

}  // namespace
}  // namespace pelorane::recording
