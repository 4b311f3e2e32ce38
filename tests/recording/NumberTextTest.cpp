/*
 * Checks NumberOfText against a table of texts: which ones read as numbers, with what value and
 * how many decimals, and which stay text. The accepted cases have leading spaces, an optional
 * minus, digits and up to four decimals after a point. Exponents, a plus sign, trailing spaces, a
 * bare point at either end and five decimals are all rejected.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "recording/NumberText.h"

namespace pelorane::recording {
namespace {

TEST(NumberText, PrintedValuesAndWhatStaysText) {
    struct Case {
        const char* text;
        bool number;
        double value;
        int decimals;
    };
    const Case cases[] = {
        {"35.2", true, 35.2, 1},
        {"50.03", true, 50.03, 2},
        {"  5", true, 5, 0},  // "%3.0f" pads to three places
        {" -1", true, -1, 0},
        {"-0.10", true, -0.1, 2},
        {"-0.0", true, 0, 1},  // shown as 0.0, not -0.0
        {"4294967295", true, 4294967295.0, 0},
        {"7667830.00", true, 7667830, 2},
        {"1.2345", true, 1.2345, 4},
        {"1.23456", false, 0, 0},  // more decimals than a number cell shows
        {"nan", false, 0, 0},
        {"-nan", false, 0, 0},
        {"inf", false, 0, 0},
        {"1e5", false, 0, 0},
        {"12.", false, 0, 0},
        {".5", false, 0, 0},
        {"-", false, 0, 0},
        {"", false, 0, 0},
        {"   ", false, 0, 0},
        {"5 ", false, 0, 0},
        {"+5", false, 0, 0},
        {"2024-05-01 06-12-00", false, 0, 0},
        {"SN: 123456789012,Model: 2000", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto number = NumberOfText(c.text);
        ASSERT_EQ(number.has_value(), c.number);
        if (!number) continue;
        EXPECT_EQ(number->value, c.value);
        // No accepted text may give negative zero; "-0.0" must read as plus zero.
        EXPECT_FALSE(std::signbit(number->value) && number->value == 0);
        EXPECT_EQ(number->decimals, c.decimals);
    }
}

}  // namespace
}  // namespace pelorane::recording
