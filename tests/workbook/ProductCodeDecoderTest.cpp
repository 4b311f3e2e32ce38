#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbook/ProductCodeDecoder.h"

namespace pelorane::workbook {
namespace {

TEST(OldStyleModelName, FromVariantSizeAndSeries) {
    struct Case {
        const char* code;  // c0 c1 c3
        const char* name;
    };
    const Case cases[] = {
        {"A3S", "R2.8K(A)"}, {"V1S", "R1.5K(V)"},         {"X4S", "R4K"},   {"A9S", "R(A)"},
        {"x2C", "QDR 2K"},   {"x4C", "QDR 4K"},           {"x2A", "T2330"}, {"x5A", "T5200"},
        {"x0A", "T"},        {"x5I", "Brevant Solar 5K"}, {"A1Z", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OldStyleModelName(c.code[0], c.code[1], c.code[2]), c.name) << c.code;
    }
}

TEST(ProductionWeek, WeeksAndWeekdays) {
    struct Case {
        int year, month, day;
        int week, weekdayDigit;
    };
    const Case cases[] = {
        {2011, 1, 3, 1, 1},  // 1 January 2011 is a Saturday: d = 2, (2 + 6) / 7
        {2011, 1, 1, 0, 6},
        {2011, 1, 2, 1, 7},   // (1 + 6) / 7: the count starts its weeks on
                              // Sunday
        {2010, 3, 1, 9, 1},   // 1 January 2010 is a Friday: d = 59, (59 + 5) / 7
        {2010, 2, 29, 9, 1},  // rolls into 1 March in a year without 29 February
        {2018, 1, 1, 1, 1},   // a year that starts on a Monday counts from week 1
        {2018, 1, 7, 1, 7},
        {2018, 1, 8, 2, 1},
        {2011, 12, 31, 52, 6},  // d = 364, (364 + 6) / 7
    };
    for (const auto& c : cases) {
        const ProductionWeek week = ProductionWeekOf(c.year, c.month, c.day);
        EXPECT_EQ(week.week, c.week) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(week.weekdayDigit, c.weekdayDigit) << c.year << "-" << c.month << "-" << c.day;
    }
}

struct DecodeCase {
    const char* code;
    const char* serial;  // the text afterwards, on success or failure
    int year;
    bool ok;
    const char* lookedUp;  // what the model code was asked for
};

TEST(DecodeProductCode, Table) {
    const DecodeCase cases[] = {
        // New style (c2 = lead digit), 3 January 2011, sequence 45.
        {"Q32X103045", "201211011045", 2011, true, "Q3"},
        // November has 30 days: day 31 becomes 1 November 2011 (a Tuesday, d = 304).
        {"Q31XB31001", "101211442001", 2011, true, "Q3"},
        // New style February has 28 days: 29 February becomes 1 February (a Tuesday, d = 31).
        {"Q31X229001", "101211052001", 2011, true, "Q3"},
        // Old style February has 29 days: kept, and 29 February 2010 is 1 March.
        {"X20C229001", "101210091001", 2010, true, "QDR 2K"},
        {"A30S1017ab", "101210005007", 2010, true,
         "R2.8K(A)"},  // 1 January; sequence from its leading digit
        {"A30SC05abc", "101210497000", 2010, true,
         "R2.8K(A)"},  // month C: 5 December 2010, a Sunday
        {"A30SZ05001", "101210012001", 2010, true, "R2.8K(A)"},  // unknown month letter: January
        {"A30S15x001", "101210012001", 2010, true, "R2.8K(A)"},  // day from its leading digit: 5
        {"Z90Z101001", "199910005001", 2010, true, ""},          // unknown model: code 999
        {"Q32X100045", "2012", 2011, false, "Q3"},               // day 0
        {"Q32X1ab045", "2012", 2011, false, "Q3"},               // no day digits
        {"Q32X10", "Q32X10", 0, false, nullptr},                 // not 10 characters
    };
    for (const auto& c : cases) {
        std::string asked = "(not asked)";
        const auto lookup = [&](std::string_view text, int) {
            asked = std::string(text);
            return text == "Q3" ? 12 : text == "QDR 2K" ? 12 : text == "R2.8K(A)" ? 12 : 999;
        };
        std::string code = c.code;
        const ProductCodeResult result = DecodeProductCode(code, lookup);
        EXPECT_EQ(result.ok(), c.ok) << c.code << ": " << result.error;
        EXPECT_EQ(result.schemeYear, c.year) << c.code;
        EXPECT_EQ(code, c.serial) << c.code;
        EXPECT_EQ(asked, c.lookedUp ? c.lookedUp : "(not asked)") << c.code;
    }
}

TEST(DecodeProductCode, AModelCodeBeyondThreeDigitsFails) {
    for (const int modelCode : {1000, -1}) {
        std::string code = "Q32X103045";
        const ProductCodeResult result =
            DecodeProductCode(code, [&](std::string_view, int) { return modelCode; });
        EXPECT_FALSE(result.ok()) << modelCode;
    }
}

}  // namespace
}  // namespace pelorane::workbook
