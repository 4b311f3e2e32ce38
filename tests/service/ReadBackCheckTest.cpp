/*
 * Tests CReadBackCheck. SameValue compares two texts as numbers when both read as numbers, and
 * otherwise as texts, ignoring trailing spaces. Differences compares a page driven by GridPageRig
 * with the values shown for the inverter, so a typed value stays pending until the inverter
 * reports it.
 */
#include <gtest/gtest.h>

#include "params/GridPageRig.h"
#include "service/ReadBackCheck.h"

namespace pelorane::service {
namespace {

using params::testing::GridPageRig;

TEST(ReadBackCheck, NumbersCompareAsNumbersOtherTextsAsTexts) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"250.0", "250", true},   {"50.00", "50.0", true}, {"260.0", "250.0", false},
        {"0.95", "0.950", true},  {"-5", "-5.0", true},    {"06:00", "06:00", true},
        {"06:00", "6:00", false}, {"G59   ", "G59", true}, {"", "0", false},
        {"1e2", "100", true},     {"abc", "abd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CReadBackCheck::SameValue(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

class ReadBackOnGridPage : public GridPageRig {};

TEST_F(ReadBackOnGridPage, ATypedValueIsPendingUntilTheInverterReportsIt) {
    Load();
    // A freshly loaded page must match what is shown, and any difference is reported by name.
    for (const FieldDifference& d : CReadBackCheck::Differences(*page_, *view_)) {
        ADD_FAILURE() << d.field << ": editor " << d.editor << ", display " << d.inverter;
    }
    Type("VacHigh(V)", "260");
    const std::vector<FieldDifference> pending = CReadBackCheck::Differences(*page_, *view_);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].label, "VacHigh(V)");
    EXPECT_EQ(pending[0].editor, "260");
    EXPECT_EQ(pending[0].inverter, "270.0");
    // Limited to the field vacLow, the check leaves out the pending VacHigh difference.
    EXPECT_TRUE(CReadBackCheck::Differences(*page_, *view_, {"vacLow"}).empty());
    // An empty display text leaves nothing to compare, so no difference is reported.
    view_->texts[1090].clear();  // as a display this protocol type never reads
    EXPECT_TRUE(CReadBackCheck::Differences(*page_, *view_).empty())
        << "nothing reported, nothing pending";
    view_->texts[1090] = "270.0";

    // The fake inverter keeps what it had: after the write the value reads back otherwise.
    Click(params::mp2::kSetAllButton);
    // The write is sent and answered, but the fake inverter keeps 270.0, so the difference stays.
    for (int i = 0; i < 12; ++i) AnswerAndWait();
    EXPECT_EQ(CReadBackCheck::Differences(*page_, *view_).size(), 1u);
    // Putting 2600 in the fake inverter's register 40206 makes the next read-back match the typed
    // 260, which clears the difference.
    image_[40206] = 2600;
    for (int i = 0; i < 12; ++i) AnswerAndWait();
    EXPECT_TRUE(CReadBackCheck::Differences(*page_, *view_).empty());
}

}  // namespace
}  // namespace pelorane::service
