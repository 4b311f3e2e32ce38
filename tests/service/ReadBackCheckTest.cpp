#include "service/ReadBackCheck.h"

#include <gtest/gtest.h>

#include "params/GridPageRig.h"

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
    for (const Case& c : cases) EXPECT_EQ(CReadBackCheck::SameValue(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(ReadBackCheck, SplitTellsAnsweredUnansweredAndUnsentRequests) {
    const std::vector<std::string> requests = {"a", "b", "c", "d"};
    struct Case {
        const char* what;
        bool started;
        int answered;
        bool stopped;
        WriteProgress progress;
    };
    const Case cases[] = {
        {"stopped at the third", true, 2, true, {{"a", "b"}, "c", {"d"}}},
        {"stopped at the first", true, 0, true, {{}, "a", {"b", "c", "d"}}},
        {"stopped at the last", true, 3, true, {{"a", "b", "c"}, "d", {}}},
        {"the read before the write stopped", false, 0, true, {{}, "", {"a", "b", "c", "d"}}},
        {"still running", true, 1, false, {{"a"}, "", {"b", "c", "d"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CReadBackCheck::Split(requests, c.started, c.answered, c.stopped), c.progress) << c.what;
    }
}

class ReadBackOnGridPage : public GridPageRig {};

TEST_F(ReadBackOnGridPage, ATypedValueIsPendingUntilTheInverterReportsIt) {
    Load();
    for (const FieldDifference& d : CReadBackCheck::Differences(*page_, *view_)) {
        ADD_FAILURE() << d.field << ": editor " << d.editor << ", display " << d.inverter;
    }
    Type("VacHigh(V)", "260");
    const std::vector<FieldDifference> pending = CReadBackCheck::Differences(*page_, *view_);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].label, "VacHigh(V)");
    EXPECT_EQ(pending[0].editor, "260");
    EXPECT_EQ(pending[0].inverter, "270.0");
    EXPECT_TRUE(CReadBackCheck::Differences(*page_, *view_, {"vacLow"}).empty());
    view_->texts[1090].clear();  // as a display this protocol type never reads
    EXPECT_TRUE(CReadBackCheck::Differences(*page_, *view_).empty()) << "nothing reported, nothing pending";
    view_->texts[1090] = "270.0";
    EXPECT_EQ(CReadBackCheck::MismatchTexts(pending),
              std::vector<std::string>{"VacHigh(V) (sent 260, reads 270.0)"});

    // The fake inverter keeps what it had: after the write the value reads back otherwise.
    Click(params::mp2::kSetAllButton);
    for (int i = 0; i < 12; ++i) AnswerAndWait();
    EXPECT_EQ(CReadBackCheck::Differences(*page_, *view_).size(), 1u);
    image_[40206] = 2600;
    for (int i = 0; i < 12; ++i) AnswerAndWait();
    EXPECT_TRUE(CReadBackCheck::Differences(*page_, *view_).empty());
}

// "Set All Pars" answered twice, then the inverter falls silent: the page names the two
// requests that went through, the one left unanswered and the six never sent.
TEST_F(ReadBackOnGridPage, AWriteStoppedByTheTimeOutNamesItsRequests) {
    Load();
    ASSERT_EQ(page_->OnClicked(params::mp2::kSetAllButton), params::WriteResult::Running);
    for (int i = 0; i < 3 && link_.SentSince(0).size() < 3; ++i) AnswerAndWait();
    ASSERT_EQ(page_->writeIndex(), 2);
    Tick(40);
    ASSERT_TRUE(page_->stopped());
    const WriteProgress progress = CReadBackCheck::Progress(*page_);
    EXPECT_EQ(progress.answered, (std::vector<std::string>{"registers 40101-40108", "registers 40201-40218"}));
    EXPECT_EQ(progress.unanswered, "register 40011");
    EXPECT_EQ(progress.notSent.size(), 6u);
    EXPECT_EQ(progress.notSent.front(), "register 40305");
    EXPECT_EQ(progress.notSent.back(), "registers 40506-40520");
}

}  // namespace
}  // namespace pelorane::service
