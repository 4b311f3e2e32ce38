#include <gtest/gtest.h>

#include <cstdio>

#include "recording/CellName.h"
#include "recording/FormatByScale.h"

namespace pelorane::recording {
namespace {

TEST(CellName, ColumnLettersAndRow) {
    struct Case {
        unsigned column;
        unsigned row;
        const char* name;
    };
    const Case cases[] = {
        {0, 1, "A1"},   {1, 2, "B2"},           {25, 3, "Z3"},  {26, 2, "AA2"},
        {27, 3, "AB3"}, {51, 65532, "AZ65532"}, {52, 1, "BA1"}, {255, 1, "IV1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellName(c.column, c.row), c.name) << "column " << c.column;
    }
}

TEST(FormatByScale, DecimalsFollowTheScale) {
    struct Case {
        float scale;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {10.0f, 35.2, "35.2"},     // temperature
        {100.0f, 50.03, "50.03"},  // frequency
        {1.0f, 5.0, "  5"},        // a state word, width 3
        {0.1f, 1234.0, "1234"},    // a scale of 0.1 prints whole numbers too
        {10.0f, 0.0, "0.0"},
        {100.0f, -1.5, "-1.50"},
        {1.0f, 4294967295.0, "4294967295"},  // an unsigned 32-bit series at its top
        {9.6f, 2.26, "2.3"},                 // a scale that rounds to 10
        {1000.0f, 7.0, "  7"},               // no column has this scale: whole numbers
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatByScale(c.scale, c.value), c.text) << "scale " << c.scale;
    }
}

// The texts must stay those printf gives, rounding of halves and widths included.
TEST(FormatByScale, FixedTextIsPrintfs) {
    const double values[] = {0.0,   -0.0,   0.05,  0.15,   0.25,   2.675, 1.005,        -0.004,
                             -0.05, 9.995,  99.5,  999.95, 1e-300, 65535, 4294967295.0, 1e20,
                             -7.0,  0.125f, 35.2f, 50.03f, 1e300,  -1e300};
    for (const double value : values) {
        for (const int decimals : {0, 1, 2}) {
            char expected[512];
            std::snprintf(expected, sizeof expected, "%3.*f", decimals, value);
            EXPECT_EQ(FixedText(value, decimals), expected) << value << " with " << decimals;
        }
    }
}

}  // namespace
}  // namespace pelorane::recording
