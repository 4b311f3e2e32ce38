/*
 * Tests CExchangeJudge, which decides from one exchange record and the current tick whether to
 * wait, resend, move to the next step or declare the line lost. Each record is sent just before
 * the 32-bit tick wraps, so every comparison must work across the wrap. The table fits a 2000 ms
 * reply time-out and a 400 ms quiet time. A second test shows the judge counts time-outs across
 * calls.
 */
#include <gtest/gtest.h>

#include "controller/ExchangeJudge.h"

namespace pelorane::controller {
namespace {

using Verdict = CExchangeJudge::Verdict;

// 0xFFFFFF00 is 256 ms before the wrap, so every "now" in the table past 255 ms wraps to a small
// number.
constexpr uint32_t kSent = 0xFFFF'FF00;  // the tick wraps while the request is out

struct JudgeCase {
    const char* what;
    bool answered;
    uint32_t answeredAfter;  // ms after the send
    int repeats;
    bool idle;
    bool leftByDialog;
    uint32_t now;  // ms after the send
    Verdict verdict;
};

CExchangeJudge::Exchange ExchangeOf(const JudgeCase& c) {
    link::ExchangeRecord record;
    record.sequence = 9;
    record.sentTick = kSent;
    record.repeats = c.repeats;
    record.answered = c.answered;
    record.answeredTick = kSent + c.answeredAfter;
    // The 400 matches the table: answered at 100, the line still waits at 499 and moves on at 501.
    return {record, c.idle, 400, c.leftByDialog};
}

TEST(ExchangeJudge, DecidesFromTheRecordAlone) {
    // After a repeat the answer may belong to the first send, so the judge waits 2000 ms past the
    // answer: 2001 waits, 2101 moves on.
    const JudgeCase cases[] = {
        {"unanswered, within the time-out", false, 0, 0, false, false, 1999, Verdict::Wait},
        {"unanswered, overdue", false, 0, 0, false, false, 2001, Verdict::Resend},
        {"consumed, line quiet", true, 100, 0, true, false, 501, Verdict::NextStep},
        {"consumed, line not quiet yet", true, 100, 0, true, false, 499, Verdict::Wait},
        {"sent again: waits for a second answer", true, 100, 1, true, false, 2001, Verdict::Wait},
        {"sent again: quiet at last", true, 100, 1, true, false, 2101, Verdict::NextStep},
        {"taken but never consumed", true, 100, 0, false, false, 2101, Verdict::Resend},
        {"taken, being consumed", true, 100, 0, false, false, 2099, Verdict::Wait},
        {"the closed dialog's request, its reply may come", false, 0, 0, false, true, 1999,
         Verdict::Wait},
        {"the closed dialog's request, overdue", false, 0, 0, false, true, 2001, Verdict::NextStep},
    };
    for (const JudgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        CExchangeJudge judge;
        // A fresh judge per case, so no time-out count carries over.
        EXPECT_EQ(judge.Judge(ExchangeOf(c), kSent + c.now), c.verdict);
    }
}

TEST(ExchangeJudge, ThreeTimeOutsInARowLoseTheLineAndAnAnswerForgivesThem) {
    const JudgeCase silent{"", false, 0, 0, false, false, 2001, Verdict::Resend};
    const JudgeCase answered{"", true, 100, 0, true, false, 150, Verdict::Wait};
    const uint32_t now = kSent + silent.now;
    CExchangeJudge judge;
    EXPECT_EQ(judge.Judge(ExchangeOf(silent), now), Verdict::Resend);
    EXPECT_EQ(judge.Judge(ExchangeOf(silent), now), Verdict::Resend);
    // An answer resets the count: the next two silences still resend, and only the third in a row
    // is LineLost.
    EXPECT_EQ(judge.Judge(ExchangeOf(answered), kSent + answered.now), Verdict::Wait);
    EXPECT_EQ(judge.Judge(ExchangeOf(silent), now), Verdict::Resend);
    EXPECT_EQ(judge.Judge(ExchangeOf(silent), now), Verdict::Resend);
    EXPECT_EQ(judge.Judge(ExchangeOf(silent), now), Verdict::LineLost);
    // A lost line counts afresh, as after a reopen.
    EXPECT_EQ(judge.Judge(ExchangeOf(silent), now), Verdict::Resend);
}

}  // namespace
}  // namespace pelorane::controller
