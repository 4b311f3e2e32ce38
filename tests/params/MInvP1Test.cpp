/*
 * Tests the live three-phase page CMInvP1 by driving it tick by tick over a fake exchange link and
 * a fake clock. The fixture records each request the page sends, answers reads from a map of
 * registers and other requests with the link's counting reply, and feeds the reply words to
 * OnWord. TickUntilSent then advances the clock until the page sends its next request, so after
 * each answer exactly one request is outstanding again. The tests check how register words become
 * control texts, how Set, clear energy and self test fit between reads, how bad editor input is
 * refused, and how time-outs are retried or ended.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FakeExchangeLink.h"
#include "FakePageView.h"
#include "params/MInvP1.h"
#include "params/WriteEnable.h"

namespace pelorane::params {
namespace {

using testing::FakeExchangeLink;
using testing::FakePageView;
using Kind = FakeExchangeLink::Kind;
using Words = std::vector<uint16_t>;

// Control ids as the page's template has them, restated so that a changed table shows.
constexpr int kSetButton = 1011;
// These three buttons are checked together by CommandsEnabled and CommandsDisabled, which need all
// of them in the same state.
constexpr int kClearEnergyButton = 1002;
constexpr int kSelfTestButton = 1012;
constexpr int kStateBox = 1156;
constexpr int kStateIcon = 1173;
constexpr int kFaultList = 1110;
constexpr int kSerialEditor = 1125;
constexpr int kDateEditor = 991;
constexpr int kAddressEditor = 1183;
constexpr int kCommands[] = {kSetButton, kClearEnergyButton, kSelfTestButton};

// The live page over a fake link whose inverter answers every read from a map of
// registers (0 where the map has nothing) and every write or command with two words.
class MInvP1Test : public ::testing::Test {
protected:
    // The sinks are installed before Initialise because Initialise already sends the first block.
    // Each time-out is stored as the fake clock's millisecond value, so tests can measure delays
    // between sends and time-outs.
    explicit MInvP1Test(bool commandsAllowed = true) : page_(link_, view_, commandsAllowed) {
        page_.SetTimeOutSink([this] { timeOuts_.push_back(clock_.TickMs()); });
        page_.SetResultSink([this](WriteResult result) { results_.push_back(result); });
        page_.Initialise();
    }

    void Tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            // The clock moves by one tick period before each OnTick. Any non-zero return value
            // fails the test.
            clock_.Advance(CInvComSet::kTickMs);
            EXPECT_EQ(page_.OnTick(), 0);
        }
    }
    // Ticks until the next request leaves; false when none did within a minute.
    bool TickUntilSent() {
        const size_t before = link_.requests.size();
        // The existing comment calls 300 ticks a minute. If no request leaves in that time, the
        // function returns false and the test fails instead of looping.
        for (int ticks = 0; ticks < 300; ++ticks) {
            if (link_.requests.size() > before) return true;
            Tick();
        }
        return link_.requests.size() > before;
    }
    std::vector<link::ReplyWord> Reply() const {
        const auto& request = link_.requests.back();
        // Writes, clear energy and self test all get the link's counting reply, whatever they
        // carried.
        if (request.kind != Kind::Read) return link_.CountingReply();
        Words values;
        for (int i = 0; i < request.count; ++i) {
            const auto it = registers_.find(request.reg + i);
            // A register missing from the map reads as 0, so each test sets only the registers it
            // checks.
            values.push_back(it == registers_.end() ? 0 : it->second);
        }
        return link_.ReplyWith(values);
    }
    void Answer() {
        for (const auto& word : Reply()) page_.OnWord(word);
    }
    // Answers the outstanding request and lets the next one leave.
    void AnswerAndSend() {
        Answer();
        ASSERT_TRUE(TickUntilSent());
    }
    void ReadCycle() {
        // One cycle has three blocks, so three answers take the page once round. Because each step
        // waits for the next send, a request is always outstanding afterwards.
        for (int block = 0; block < 3; ++block) AnswerAndSend();
    }
    const FakeExchangeLink::Request& Last() const { return link_.requests.back(); }
    bool CommandsEnabled() const {
        for (int control : kCommands) {
            if (!view_.Enabled(control)) return false;
        }
        return true;
    }
    bool CommandsDisabled() const {
        for (int control : kCommands) {
            if (view_.Enabled(control)) return false;
        }
        return true;
    }

    support::FakeClock clock_{1000};
    FakeExchangeLink link_{clock_};
    FakePageView view_;
    std::map<int, uint16_t> registers_;
    std::vector<uint32_t> timeOuts_;
    std::vector<WriteResult> results_;
    CMInvP1 page_;
};

TEST_F(MInvP1Test, ReadsThreeBlocksInTurnAndIsReadyAfterTheFirstCycle) {
    // Before any reply the three hidden controls stay hidden and the commands stay disabled.
    for (int control : {1009, 1010, 2}) EXPECT_FALSE(view_.Visible(control)) << control;
    EXPECT_TRUE(CommandsDisabled());
    ASSERT_EQ(link_.requests.size(), 1u) << "the first block leaves at initialisation";

    std::vector<std::pair<int, int>> blocks;
    for (int i = 0; i < 4; ++i) {
        blocks.emplace_back(Last().reg, Last().count);
        // firstCycleDone becomes true only after the third answer, when the fourth request (30001
        // again) is the one outstanding.
        EXPECT_EQ(page_.firstCycleDone(), i == 3) << i;
        AnswerAndSend();
    }
    EXPECT_EQ(blocks, (std::vector<std::pair<int, int>>{
                          {30001, 37}, {31001, 21}, {40001, 12}, {30001, 37}}));
    EXPECT_TRUE(CommandsEnabled());
}

TEST_F(MInvP1Test, PowerFactorLagsBelowOneAndLeadsAboveIt) {
    // Words are the power factor times 100. Readings above 100 show as 200 minus the word, so 105
    // gives "0.95 leading" and 120 gives "0.80 leading". Outside 80 to 120 no suffix is added (79
    // gives "0.79", 121 gives "1.21"), and exactly 100 gives "1.00".
    const std::vector<std::pair<uint16_t, std::string>> cases = {
        {95, "0.95 lagging"},  {105, "0.95 leading"}, {100, "1.00"}, {80, "0.80 lagging"},
        {120, "0.80 leading"}, {79, "0.79"},          {121, "1.21"}, {99, "0.99 lagging"},
        {101, "0.99 leading"}, {0, "0.00"},
    };
    for (const auto& [word, text] : cases) {
        registers_[30016] = word;
        // A whole cycle is read for each case, so the changed register is read back before the
        // text is checked.
        ReadCycle();
        EXPECT_EQ(view_.Text(1081), text) << word;
    }
}

TEST_F(MInvP1Test, StateWordsShowTheirTextAndOnlyTheFirstFourSetTheIcon) {
    struct Case {
        uint16_t word;
        const char* text;
        int icon;
    };
    // In this order: 4, 5 and 8 keep the icon of the state before them.
    const std::vector<Case> cases = {
        {0, "Standby", 140},  {1, "Inverting", 139},  {4, "Power off", 139}, {3, "Connecting", 142},
        {5, "Waiting", 142},  {2, "Connecting", 142}, {128, "Fault", 141},   {8, "Waiting", 141},
        {99, "Waiting", 141}, {6, "Waiting", 141},
    };
    for (const Case& c : cases) {
        registers_[30026] = c.word;
        ReadCycle();
        EXPECT_EQ(view_.Text(kStateBox), c.text) << c.word;
        // Words 99 and 6 show "Waiting" like 5 and 8, and they keep the icon left by the case
        // before them.
        EXPECT_EQ(view_.icons[kStateIcon], c.icon) << c.word;
    }
}

TEST_F(MInvP1Test, FaultWordsFillTheListInTurnAndTheFirstClearsIt) {
    // Each set bit adds one entry, word by word in register order, so 0x8001 in the second word
    // adds two entries. Once the first two words are zero, only the third word's entry is left.
    registers_[30027] = 0x0001;
    registers_[30028] = 0x8001;
    registers_[30029] = 0x0001;
    ReadCycle();
    EXPECT_EQ(view_.lists[kFaultList],
              (std::vector<std::string>{"autotest failure", "B module high temperature",
                                        "A phase over voltage", "Fan fault"}));

    registers_[30027] = 0;
    registers_[30028] = 0;
    ReadCycle();
    EXPECT_EQ(view_.lists[kFaultList], (std::vector<std::string>{"Fan fault"}));
    registers_[30029] = 0;
    ReadCycle();
    EXPECT_TRUE(view_.lists[kFaultList].empty());
}

TEST_F(MInvP1Test, ValuesAreScaledAndTwoWordValuesTakeTheHighWordFirst) {
    // Two-word values join high word first: a pair of 1 and 2 gives 65538, and 1 with 4464 (70000
    // minus 65536) gives 70000. The word 0xFFF6 is read as signed -10 and shown scaled as "-1.0".
    // The word 2205 shown by tenths gives "220.5", and 1234 shown by hundredths gives "12.34".
    registers_ = {
        {30001, 2205},   {30002, 1234}, {30005, 1}, {30006, 2},
        {30019, 1},      {30020, 2},    {30024, 1}, {30025, 70000 - 65536},
        {30032, 0xFFF6}, {30036, 5},    {31019, 7}, {40003, 0x0105},
        {40004, 0x1234}, {40012, 5},
    };
    ReadCycle();
    const std::map<int, std::string> expected = {
        {1070, "220.5"}, {1079, "12.34"}, {1087, "65538"}, {1074, "6553.8"},
        {1077, "70000"}, {1078, "-1.0"},  {1106, "50"},    {1080, "7"},
        {1085, "1.05"},  {1108, "12.34"}, {1182, "5"},
    };
    for (const auto& [control, text] : expected) EXPECT_EQ(view_.Text(control), text) << control;
}

TEST_F(MInvP1Test, ModelIsTheTopNibbleOfTheThirtyTwoBitValue) {
    // With 40001 at 0 the model text is "15K". Setting 40001 to 1 as well leaves the model text
    // empty.
    registers_[40002] = 0x2000;
    ReadCycle();
    EXPECT_EQ(view_.Text(1084), "15K");
    registers_[40001] = 1;
    ReadCycle();
    EXPECT_EQ(view_.Text(1084), "");
}

TEST_F(MInvP1Test, IdentityGoesIntoTheEditorsOnceAndADateIntoThePicker) {
    // The serial and date words are shown digit for digit: 0x1234, 0x5678 and 0x9012 give
    // "123456789012", and 0x2024 with 0x0229 gives "20240229", shown in the picker as
    // "2024-02-29".
    registers_ = {{40005, 0x2024}, {40006, 0x0229}, {40007, 0x1234},
                  {40008, 0x5678}, {40009, 0x9012}, {40012, 5}};
    ReadCycle();
    EXPECT_EQ(view_.Text(1124), "123456789012");
    EXPECT_EQ(view_.Text(1126), "20240229");
    EXPECT_EQ(view_.Text(kSerialEditor), "123456789012");
    EXPECT_EQ(view_.Text(kDateEditor), "2024-02-29");
    EXPECT_EQ(view_.Text(kAddressEditor), "5");
    EXPECT_EQ(page_.serialValue(), 123456789012u);
    EXPECT_EQ(page_.modbusAddress(), 5);

    // Later cycles show the inverter's values but leave what the user typed.
    view_.SetText(kAddressEditor, "9");
    // Only the display control 1182 follows the new register value. The editor keeps the "9" set
    // through the view.
    registers_[40012] = 6;
    ReadCycle();
    EXPECT_EQ(view_.Text(1182), "6");
    EXPECT_EQ(view_.Text(kAddressEditor), "9");
}

TEST_F(MInvP1Test, SetWritesTheEnableWordThenSerialAndAddressAndMovesToTheNewAddress) {
    registers_ = {{40007, 0x0000}, {40008, 0x0000}, {40009, 0x0042}, {40012, 1}};
    ReadCycle();
    ASSERT_TRUE(page_.SetFieldText("S.N.", "123456789012"));
    ASSERT_TRUE(page_.SetFieldText("address", "3"));
    const size_t before = link_.requests.size();

    // Running is returned at once, but the first write waits until the read that was outstanding
    // has been answered.
    EXPECT_EQ(page_.OnClicked(kSetButton), WriteResult::Running);
    EXPECT_TRUE(CommandsDisabled());
    AnswerAndSend();  // the read outstanding when Set was pressed
    ASSERT_EQ(link_.requests.size(), before + 1);
    EXPECT_EQ(Last().kind, Kind::Write);
    EXPECT_EQ(Last().reg, 40011);
    EXPECT_EQ(Last().values, Words({kWriteEnableWord}));
    EXPECT_EQ(link_.slaveAddress, -1) << "the address changes with the second request only";

    AnswerAndSend();
    EXPECT_EQ(Last().reg, 40007);
    // All six words go in one write from 40007: three serial words, a zero, the write-enable word
    // and the new address 3. The link moves to address 3 as soon as this request leaves, so its
    // reply is taken at the new address.
    EXPECT_EQ(Last().values, Words({0x1234, 0x5678, 0x9012, 0, kWriteEnableWord, 3}));
    EXPECT_EQ(link_.slaveAddress, 3);
    EXPECT_EQ(link_.addressChangedAfter, link_.requests.size());
    EXPECT_EQ(page_.result(), WriteResult::Running);

    AnswerAndSend();
    EXPECT_EQ(page_.result(), WriteResult::Done);
    EXPECT_TRUE(CommandsEnabled());
    EXPECT_EQ(Last().kind, Kind::Read);
    // After Done, reading goes on with 31001, the block after 30001, which was answered just
    // before the write.
    EXPECT_EQ(Last().reg, 31001) << "reading goes on after the block answered before the write";
}

// With protocol type 0 the serial number is the inverter's address: its first byte must not
// be overwritten with the slave address.
TEST_F(MInvP1Test, WithTypeZeroTheLinkFollowsTheNewSerialNumber) {
    registers_ = {{40007, 0x0000}, {40008, 0x0000}, {40009, 0x0042}, {40012, 1}};
    ReadCycle();
    // Protocol type 0 is set only after the first cycle. After the write the link takes the new
    // serial number, and slaveAddress stays untouched at -1.
    link_.SetProtocolType(0);
    ASSERT_TRUE(page_.SetFieldText("S.N.", "123456789012"));
    ASSERT_TRUE(page_.SetFieldText("address", "3"));
    EXPECT_EQ(page_.OnClicked(kSetButton), WriteResult::Running);
    AnswerAndSend();
    AnswerAndSend();
    EXPECT_EQ(Last().reg, 40007);
    EXPECT_EQ(link_.followedSerial, 123456789012u);
    EXPECT_EQ(link_.addressChangedAfter, link_.requests.size());
    EXPECT_EQ(link_.slaveAddress, -1);
}

TEST_F(MInvP1Test, SetAllParametersIsSetAndTheDateIsNotAField) {
    ReadCycle();
    // The date and a standard cannot be set on this page. The serial and address fields also
    // accept the names "serial" or "S.N." and "address" or "Adr.".
    EXPECT_FALSE(page_.SetFieldText("date", "2024-01-01"));
    EXPECT_FALSE(page_.SetFieldText("Manufacture time", "2024-01-01"));
    EXPECT_FALSE(page_.ChooseStandard("VDE"));
    ASSERT_TRUE(page_.SetFieldText("serial", "42"));
    ASSERT_TRUE(page_.SetFieldText("Adr.", "247"));
    EXPECT_EQ(page_.SetAllParameters(), WriteResult::Running);
    AnswerAndSend();
    AnswerAndSend();
    // Decimal "42" goes into the third serial word as 0x0042, with the two higher words zero. The
    // address 247, the highest accepted, is written unchanged.
    EXPECT_EQ(Last().values, Words({0, 0, 0x0042, 0, kWriteEnableWord, 247}));
}

TEST_F(MInvP1Test, RefusedEditorsSendNothingAndPromptTheEditor) {
    struct Case {
        const char* serial;
        const char* address;
        int editor;
        const char* english;
        const char* chinese;  // the original program's
    };
    // In each case only one editor holds a bad value. The prompt goes to that editor, in the
    // view's language, and the page's refusal text must equal it.
    const std::vector<Case> cases = {
        {"1", "0", kAddressEditor, "Adr. must be between 1 and 247",
         "请输入一个在 1 和 247 之间的整数。"},
        {"1", "248", kAddressEditor, "Adr. must be between 1 and 247",
         "请输入一个在 1 和 247 之间的整数。"},
        {"1", "-1", kAddressEditor, "Adr. must be between 1 and 247",
         "请输入一个在 1 和 247 之间的整数。"},
        {"1", "x", kAddressEditor, "Adr. must be a whole number", "请输入一个整数。"},
        {"1", "", kAddressEditor, "Adr. must be a whole number", "请输入一个整数。"},
        {"1234567890123", "3", kSerialEditor, "The serial number has at most 12 digits.",
         "序列号最多 12 位数字。"},
        {"99999999999999999999", "3", kSerialEditor, "S.N. must be a whole number, 0 or more",
         "请输入一个正整数。"},
        {"12a", "3", kSerialEditor, "S.N. must be a whole number, 0 or more", "请输入一个正整数。"},
        {"", "3", kSerialEditor, "S.N. must be a whole number, 0 or more", "请输入一个正整数。"},
    };
    ReadCycle();
    for (const Case& c : cases) {
        for (const base::Language language : {base::Language::English, base::Language::Chinese}) {
            SCOPED_TRACE(::testing::Message()
                         << c.serial << " " << c.address << " "
                         << (language == base::Language::English ? "English" : "Chinese"));
            view_.language = language;
            view_.prompts.clear();
            page_.SetFieldText("serial", c.serial);
            page_.SetFieldText("address", c.address);
            const size_t before = link_.requests.size();
            EXPECT_EQ(page_.OnClicked(kSetButton), WriteResult::Refused);
            const std::string prompt = language == base::Language::English ? c.english : c.chinese;
            ASSERT_EQ(view_.prompts.size(), 1u);
            EXPECT_EQ(view_.prompts[0], (std::pair<int, std::string>{c.editor, prompt}));
            EXPECT_EQ(page_.refusal(), prompt);
            EXPECT_TRUE(CommandsEnabled());
            // A refused Set sends nothing of its own: after the outstanding read is answered,
            // exactly one further request leaves, and it is a read.
            AnswerAndSend();
            EXPECT_EQ(link_.requests.size(), before + 1);
            EXPECT_EQ(Last().kind, Kind::Read);
        }
    }
}

TEST_F(MInvP1Test, CommandsAreRefusedUntilTheEditorsAreLoadedAndWhileOneRuns) {
    // Commands are refused until the first cycle has loaded the editors. While one command runs, a
    // second is refused and the running result stays.
    EXPECT_EQ(page_.OnClicked(kSelfTestButton), WriteResult::Refused);
    ReadCycle();
    EXPECT_EQ(page_.OnClicked(kSelfTestButton), WriteResult::Running);
    EXPECT_EQ(page_.OnClicked(kClearEnergyButton), WriteResult::Refused);
    EXPECT_EQ(page_.result(), WriteResult::Running);
}

TEST_F(MInvP1Test, ClearEnergyAndSelfTestAreSingleExchangesThenReadingGoesOn) {
    const std::vector<std::pair<int, Kind>> cases = {{kClearEnergyButton, Kind::ClearEnergy},
                                                     {kSelfTestButton, Kind::SelfTest}};
    ReadCycle();
    for (const auto& [button, kind] : cases) {
        const int block = page_.blockIndex();
        const size_t before = link_.requests.size();
        EXPECT_EQ(page_.OnClicked(button), WriteResult::Running);
        EXPECT_TRUE(CommandsDisabled());
        AnswerAndSend();
        EXPECT_EQ(Last().kind, kind);
        AnswerAndSend();
        EXPECT_EQ(page_.result(), WriteResult::Done);
        EXPECT_TRUE(CommandsEnabled());
        ASSERT_EQ(link_.requests.size(), before + 2);
        EXPECT_EQ(Last().kind, Kind::Read);
        // After the command, reading goes on with the block after the one that was outstanding
        // when the button was pressed; there are three blocks, hence modulo 3.
        EXPECT_EQ(page_.blockIndex(), (block + 1) % 3);
    }
}

TEST_F(MInvP1Test, AfterATimeOutTheReceiverIsResetAndTheSameBlockIsReadAgain) {
    AnswerAndSend();
    ASSERT_EQ(Last().reg, 31001);
    const uint32_t first = Last().tick;
    const size_t before = link_.requests.size();
    // With no answer for 32 ticks, the request is sent three more times. Then the time-out sink is
    // called once, the receiver is reset, and the page goes on; the time-out comes 6400 ms after
    // the first send.
    Tick(32);
    ASSERT_EQ(timeOuts_.size(), 1u);
    EXPECT_EQ(timeOuts_[0] - first, 6400u);
    EXPECT_EQ(link_.receiverResets, 1);
    EXPECT_EQ(link_.requests.size(), before + 3) << "three repeats before the message";
    EXPECT_FALSE(page_.stopped());

    ASSERT_TRUE(TickUntilSent());
    EXPECT_EQ(Last().reg, 31001);
    // The same block, 31001, is sent again after the usual 800 ms idle wait, not at once.
    EXPECT_EQ(Last().tick - timeOuts_[0], 800u) << "after the usual idle wait";
    AnswerAndSend();
    EXPECT_EQ(Last().reg, 40001);

    // Every time-out gives its own message and the page reads on.
    Tick(32);
    EXPECT_EQ(timeOuts_.size(), 2u);
    ASSERT_TRUE(TickUntilSent());
    EXPECT_EQ(Last().reg, 40001);
}

TEST_F(MInvP1Test, AWriteWithoutReplyEndsTimedOutIsNotSentAgainAndItsLateReplyIsDropped) {
    ReadCycle();
    page_.SetFieldText("address", "4");
    ASSERT_EQ(page_.OnClicked(kSetButton), WriteResult::Running);
    AnswerAndSend();  // the read outstanding
    AnswerAndSend();
    ASSERT_EQ(Last().reg, 40007);
    // The reply words are built now but fed only after the time-out, to show that they are
    // dropped.
    const auto late = link_.CountingReply();
    Tick(32);
    ASSERT_EQ(timeOuts_.size(), 1u);
    // A write that gets no reply is not repeated. Its result becomes TimedOut, both through
    // result() and through the result sink, and the link returns to idle.
    EXPECT_EQ(page_.result(), WriteResult::TimedOut);
    ASSERT_FALSE(results_.empty());
    EXPECT_EQ(results_.back(), WriteResult::TimedOut);
    EXPECT_EQ(link_.exchangeState(), link::kIdle);

    // The late reply, before and after the next read leaves, is nobody's answer.
    for (const auto& word : late) page_.OnWord(word);
    EXPECT_EQ(page_.result(), WriteResult::TimedOut);
    const size_t before = link_.requests.size();
    ASSERT_TRUE(TickUntilSent());
    ASSERT_EQ(link_.requests.size(), before + 1);
    EXPECT_EQ(Last().kind, Kind::Read);
    EXPECT_EQ(Last().reg, 31001) << "the block it was at";
    for (const auto& word : late) page_.OnWord(word);
    // Fed while the new read is outstanding, the late words do not complete it: the exchange stays
    // busy and the page stays in its read cycle.
    EXPECT_NE(link_.exchangeState(), link::kIdle);
    EXPECT_EQ(page_.operation(), kReadCycle);

    // The buttons come back with the next reply the page takes.
    EXPECT_TRUE(CommandsDisabled());
    // The buttons come back only with the next reply the page takes, and the TimedOut result stays
    // until a new command starts.
    AnswerAndSend();
    EXPECT_TRUE(CommandsEnabled());
    EXPECT_EQ(page_.result(), WriteResult::TimedOut);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Last().kind, Kind::Read);
        AnswerAndSend();
    }
    // A new Set starts again with the write-enable word.
    EXPECT_EQ(page_.OnClicked(kSetButton), WriteResult::Running);
    AnswerAndSend();
    EXPECT_EQ(Last().reg, 40011);
}

TEST_F(MInvP1Test, ACommandWithoutReplyEndsTimedOutAndIsNotSentAgain) {
    ReadCycle();
    // The two commands run in turn. Each one ends TimedOut, is not sent again, and reading goes on
    // with reads that are answered.
    for (const int button : {kClearEnergyButton, kSelfTestButton}) {
        ASSERT_EQ(page_.OnClicked(button), WriteResult::Running);
        AnswerAndSend();  // the read outstanding
        const Kind command = Last().kind;
        ASSERT_NE(command, Kind::Read);
        Tick(32);
        EXPECT_EQ(page_.result(), WriteResult::TimedOut) << button;
        ASSERT_TRUE(TickUntilSent());
        EXPECT_EQ(Last().kind, Kind::Read);
        AnswerAndSend();
        EXPECT_EQ(Last().kind, Kind::Read);
        EXPECT_TRUE(CommandsEnabled());
    }
    // Each of the two commands gave exactly one time-out.
    EXPECT_EQ(timeOuts_.size(), 2u);
}

class MInvP1WithoutCommandsTest : public MInvP1Test {
protected:
    // Same fixture, but the page is built with commands not allowed.
    MInvP1WithoutCommandsTest() : MInvP1Test(false) {}
};

TEST_F(MInvP1WithoutCommandsTest, ButtonsAreLeftAloneAndCommandsRefused) {
    ReadCycle();
    EXPECT_TRUE(page_.firstCycleDone());
    for (int button : kCommands) EXPECT_EQ(page_.OnClicked(button), WriteResult::Refused);
    // With commands not allowed, the page does not change the buttons' enabled state; in this view
    // they read as enabled.
    EXPECT_TRUE(CommandsEnabled()) << "the front end decides how they look";
}

// The picker shows a date only: digits that are none leave it as it was.
class MInvP1DateTest : public MInvP1Test, public ::testing::WithParamInterface<Words> {};

TEST_P(MInvP1DateTest, DigitsThatAreNoDateLeaveThePickerAsItWas) {
    // The picker is preset, so a value that is not a date must leave this text unchanged.
    view_.SetText(kDateEditor, "2000-01-01");
    registers_[40005] = GetParam()[0];
    registers_[40006] = GetParam()[1];
    ReadCycle();
    EXPECT_EQ(view_.Text(kDateEditor), "2000-01-01") << view_.Text(1126);
    EXPECT_TRUE(page_.firstCycleDone());
}

// Each pair is not a valid date: 29 February in 2023, month 13, day 0, 31 April, month 0A, and all
// zeros.
INSTANTIATE_TEST_SUITE_P(NoDates, MInvP1DateTest,
                         ::testing::Values(Words{0x2023, 0x0229}, Words{0x2024, 0x1301},
                                           Words{0x2024, 0x0400}, Words{0x2024, 0x0431},
                                           Words{0x2024, 0x0A01}, Words{0x0000, 0x0101}));

}  // namespace
}  // namespace pelorane::params
