// The three-phase grid page's writing side over a fake link: what the editors let
// through, the words each request carries, the switches and the clock.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GridPageRig.h"
#include "params/WriteEnable.h"

namespace pelorane::params {
namespace {

using testing::FakeExchangeLink;
using Kind = FakeExchangeLink::Kind;

// One helper copies a run of the rig's register image for comparison with a write's words. The
// other checks that every request from a given index onward is a read.
class MInvP2Write : public testing::GridPageRig {
protected:
    // The words of the image from first on.
    std::vector<uint16_t> ImageWords(int first, int count) {
        std::vector<uint16_t> words;
        // image_ is indexed by register number, and the words from first through first + count - 1
        // are taken in order.
        for (int reg = first; reg < first + count; ++reg) words.push_back(image_[reg]);
        return words;
    }
    void ExpectNothingSent(size_t before) {
        for (size_t i = before; i < link_.requests.size(); ++i) {
            EXPECT_EQ(link_.requests[i].kind, Kind::Read) << "request " << i;
        }
    }
};

// Unchanged editors write back exactly what was read; the write-enable word goes third.
TEST_F(MInvP2Write, SetAllParsSendsNineRequestsThatGiveBackWhatWasRead) {
    // The read block at 40401 of 29 words is written as 19 and 10, and the write-enable word at
    // 40011 is sent before 40305 and the name block. The clock block and the 41116 block are read
    // but not written here.
    Load();
    const auto sent = Click(mp2::kSetAllButton);
    const std::vector<std::pair<int, int>> expected = {{40101, 8},  {40201, 18}, {40011, 1},
                                                       {40305, 1},  {41101, 6},  {41107, 3},
                                                       {40401, 19}, {40420, 10}, {40506, 15}};
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].kind, Kind::Write);
        EXPECT_EQ(std::make_pair(sent[i].reg, sent[i].count), expected[i]) << "request " << i;
        // Every request except the write-enable one must carry exactly the image words at its
        // registers. This holds only if each editor's scale converts to text and back without
        // loss.
        const auto words = sent[i].reg == 40011 ? std::vector<uint16_t>{kWriteEnableWord}
                                                : ImageWords(sent[i].reg, sent[i].count);
        EXPECT_EQ(sent[i].values, words) << "request " << i;
    }
    // A few words spelled out, so that a change of scale in both table and image shows.
    EXPECT_EQ(sent[0].values[0], 2500) << "250 V in tenths";
    EXPECT_EQ(sent[0].values[5], 1) << "remote on/off enabled";
    EXPECT_EQ(sent[1].values[0], 2) << "the standard code read";
    EXPECT_EQ(sent[1].values[3], 50) << "500 ms in units of 10 ms";
    // The switch block from 41107 carries 0, 0 and 1, with the island switch at 41109 set, as
    // read.
    EXPECT_EQ(sent[5].values, (std::vector<uint16_t>{0, 0, 1}));
    // 0x0600 is Time 1 at 40421, shown as "06:00".
    EXPECT_EQ(sent[7].values[1], 0x0600);
    EXPECT_EQ(sent[8].values[5], 1) << "DCI protection at 40511";
}

// Typed values are converted to register units and rounded. "505" ms in units of 10 ms is 50.5 and
// goes out as 51, and "604000" becomes 60400. 50.25 Hz in hundredths becomes 5025, and "7:5" packs
// to 0x0705.
TEST_F(MInvP2Write, EditedValuesGoOutAtTheirRegistersResolution) {
    Load();
    Type("Time 1(hh:mm)", "7:5");
    Type("TimeVacLow(mS)", "505");
    Type("TimeFacLow(mS)", "604000");
    Type("Active power reduction frequency(Hz)", "50.25");
    const auto sent = Click(mp2::kSetAllButton);
    ASSERT_EQ(sent.size(), 9u);
    EXPECT_EQ(sent[7].values[1], 0x0705);
    EXPECT_EQ(sent[1].values[3], 51) << "505 ms rounded to 510";
    EXPECT_EQ(sent[1].values[11], 60400);
    EXPECT_EQ(sent[6].values[3], 5025);
    EXPECT_EQ(view_->Text(1135), "510") << "the editor shows what went out";
}

// The prompt names the field and writes the bounds as the editor shows values; the
// Chinese one is the original program's.
TEST_F(MInvP2Write, ARefusedValueShowsItsPromptAndNothingIsSent) {
    // Some bounds follow another field: VacHigher's lower bound is the typed VacHigh of 280, and
    // VacLow's lower bound is the typed VacLower of 205. Each case runs in both languages, and
    // each run must produce exactly one prompt and the same refusal text.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> typed;
        int editor;
        const char* english;
        const char* chinese;
    };
    const std::vector<Case> cases = {
        {"frequency time past its own limit",
         {{"TimeFacLow(mS)", "604001"}},
         1141,
         "Grid protection Time(ms) must be between 10 and 604000",
         "请输入一个在 10 和 604000 之间的整数。"},
        {"other times end at 600000",
         {{"TimeFacLower(mS)", "600001"}},
         1142,
         "Grid protection Time(ms) must be between 10 and 600000",
         "请输入一个在 10 和 600000 之间的整数。"},
        {"ultra-high voltage below the high one",
         {{"VacHigh(V)", "280"}, {"VacHigher(V)", "279"}},
         1137,
         "VacHigher(V) must be between 280.0 and 310.0",
         "请输入一个在 280 和 310 之间的整数。"},
        {"high voltage below 208",
         {{"VacHigh(V)", "207.9"}},
         1103,
         "VacHigh(V) must be between 208.0 and 310.0",
         "请输入一个在 208 和 310 之间的整数。"},
        {"low voltage below the ultra-low one",
         {{"VacLower(V)", "205"}, {"VacLow(V)", "200"}},
         1102,
         "VacLow(V) must be between 205.0 and 277.0",
         "请输入一个在 205 和 277 之间的整数。"},
        {"power factor",
         {{"Power factor register", "0.79"}},
         1181,
         "Reactive power Power factor must be between 0.80 and 1.20",
         "请输入一个在 0.8 和 1.2 之间的数字。"},
        {"a fraction in a whole-number editor",
         {{"FanControlRule", "1.5"}},
         1241,
         "FanControlRule must be a whole number",
         "请输入一个整数。"},
        {"schedule minutes",
         {{"Time 2(hh:mm)", "12:60"}},
         1221,
         "Time format invalid!",
         "Time format invalid!"},
        {"schedule without hours",
         {{"Time 3(hh:mm)", ":30"}},
         1227,
         "Time format invalid!",
         "Time format invalid!"},
        {"schedule past the day",
         {{"Time 5(hh:mm)", "24:01"}},
         1233,
         "Time format invalid!",
         "Time format invalid!"},
    };
    for (const Case& c : cases) {
        for (const base::Language language : {base::Language::English, base::Language::Chinese}) {
            SCOPED_TRACE(std::string(c.what) +
                         (language == base::Language::English ? ", English" : ", Chinese"));
            // The language is set before Load, so the page loaded for this run uses that
            // catalogue.
            language_ = language;
            Load();
            for (const auto& [field, text] : c.typed) Type(field, text);
            const size_t before = link_.requests.size();
            EXPECT_EQ(page_->OnClicked(mp2::kSetAllButton), WriteResult::Refused);
            // Eight ticks give the page room to send, and anything sent after the recorded count
            // must still be a read.
            Tick(8);
            ExpectNothingSent(before);
            const std::string prompt = language == base::Language::English ? c.english : c.chinese;
            ASSERT_EQ(view_->prompts.size(), 1u);
            EXPECT_EQ(view_->prompts[0], std::make_pair(c.editor, prompt));
            EXPECT_EQ(page_->refusal(), prompt);
        }
    }
}

// 24:00 is the upper bound, and its word 0x2400 is the tenth word of the 40420 block, register
// 40429.
TEST_F(MInvP2Write, TheLastScheduleTimeOfTheDayIsAccepted) {
    Load();
    Type("Time 5(hh:mm)", "24:00");
    const auto sent = Click(mp2::kSetAllButton);
    ASSERT_EQ(sent.size(), 9u);
    EXPECT_EQ(sent[7].values[9], 0x2400);
}

// A read restores the box from the image, but the page's switch state stays as clicked, so the
// next Set All Pars sends 0 at 41109.
TEST_F(MInvP2Write, ASwitchWritesItsRegisterAtOnceAndSetAllParsKeepsItsState) {
    Load();
    view_->SetChecked(mp2::kIslandCheck, false);
    const auto sent = Click(mp2::kIslandCheck);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, Kind::Island);
    EXPECT_EQ(sent[0].values, std::vector<uint16_t>{1}) << "the link's flag: the box is not ticked";
    EXPECT_EQ(page_->operation(), kReadCycle);
    // The inverter has not changed yet in the image: a read puts the box back, the state stays.
    AnswerAndWait();
    const auto all = Click(mp2::kSetAllButton);
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all[5].values, (std::vector<uint16_t>{0, 0, 0}));
}

// For each switch the test flips the page's current state, ticks the box to match and clicks. GFCI
// and ISO use their own request kinds, whose register is not checked. The others write one word, 1
// or 0, to the listed register.
TEST_F(MInvP2Write, EachSwitchWritesItsOwnRegister) {
    struct Case {
        int check;
        Kind kind;
        int reg;
    };
    const std::vector<Case> cases = {
        {1157, Kind::Gfci, 0},      {1158, Kind::Iso, 0},       {1188, Kind::Write, 40401},
        {1196, Kind::Write, 40407}, {1187, Kind::Write, 40106}, {1186, Kind::Write, 40108},
        {1242, Kind::Write, 40515}, {1247, Kind::Write, 40511}, {1248, Kind::Write, 40518},
    };
    Load();
    for (const Case& c : cases) {
        const bool on = !page_->switchState(c.check);
        view_->SetChecked(c.check, on);
        const auto sent = Click(c.check);
        ASSERT_EQ(sent.size(), 1u) << c.check;
        EXPECT_EQ(sent[0].kind, c.kind) << c.check;
        if (c.kind == Kind::Write) {
            EXPECT_EQ(sent[0].reg, c.reg) << c.check;
        }
        EXPECT_EQ(sent[0].values, std::vector<uint16_t>{static_cast<uint16_t>(on)}) << c.check;
        EXPECT_EQ(page_->switchState(c.check), on) << c.check;
    }
}

// Before the first cycle the switch cannot be sent, so the click is refused and both the box and
// the page's state go back to unticked.
TEST_F(MInvP2Write, ASwitchThatCannotBeSentPutsItsBoxBack) {
    Open();
    view_->SetChecked(mp2::kIslandCheck, true);
    EXPECT_EQ(page_->OnClicked(mp2::kIslandCheck), WriteResult::Refused);
    EXPECT_FALSE(view_->Checked(mp2::kIslandCheck));
    EXPECT_FALSE(page_->switchState(mp2::kIslandCheck));
}

// The pickers' texts become four words at 40301. An emptied date picker sends the weekday byte and
// both date words as all ones and keeps the time.
TEST_F(MInvP2Write, ClockSetSendsThePickersDateAndTime) {
    Load();
    ASSERT_EQ(view_->Text(mp2::kDatePicker), "2013-10-15");
    auto sent = Click(mp2::kClockSetButton);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].reg, 40301);
    EXPECT_EQ(sent[0].values,
              (std::vector<uint16_t>{30 << 8 | 2, 12 << 8 | 34, 10 << 8 | 15, 2013}));

    view_->SetText(mp2::kDatePicker, "");
    sent = Click(mp2::kClockSetButton);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].values,
              (std::vector<uint16_t>{30 << 8 | 0xFF, 12 << 8 | 34, 0xFFFF, 0xFFFF}));
}

// The hidden set sends two single-word writes in this order: the start wait at 40105, then the
// language at 40305.
TEST_F(MInvP2Write, TheHiddenSetWritesStartTimeThenLanguage) {
    Load();
    Type("StartWaitTime(S)", "120");
    Type("Language", "3");
    const auto sent = Click(mp2::kHiddenSetButton);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::make_pair(sent[0].reg, sent[0].values),
              std::make_pair(40105, std::vector<uint16_t>{120}));
    EXPECT_EQ(std::make_pair(sent[1].reg, sent[1].values),
              std::make_pair(40305, std::vector<uint16_t>{3}));
}

// A name the list lacks clears the selection; writing it back as blanks would lose it.
TEST_F(MInvP2Write, ANameNotListedIsWrittenBackAsRead) {
    // An unlisted name leaves no combo selection, yet Set All Pars must send the six read words at
    // 41101 unchanged.
    const StandardNameWords name = NameToWords("SITE-SPECIAL");
    for (int i = 0; i < 6; ++i) image_[41101 + i] = name[static_cast<size_t>(i)];
    Load();
    const auto sent = Click(mp2::kSetAllButton);
    ASSERT_EQ(sent.size(), 9u);
    EXPECT_EQ(sent[4].values, ImageWords(41101, 6));
}

// After four answers the 41107 block awaits its reply, so the click returns Running and sends
// nothing until that reply arrives. When the write finishes, reading resumes at the block after
// the outstanding one, wrapping at kBlockCount.
TEST_F(MInvP2Write, AWriteWaitsForTheReadOutstandingAndReadingResumesAfterIt) {
    Load();
    for (int i = 0; i < 4; ++i) AnswerAndWait();
    ASSERT_EQ(link_.requests.back().reg, 41107) << "the switches' block is outstanding";
    const int block = page_->blockIndex();
    EXPECT_EQ(page_->OnClicked(mp2::kHiddenSetButton), WriteResult::Running);
    Tick(10);
    EXPECT_EQ(link_.requests.back().kind, Kind::Read) << "no write before the reply";
    AnswerAndWait();
    EXPECT_FALSE(view_->Enabled(mp2::kIslandCheck))
        << "the reply's switch words leave the box disabled";
    // Run drives the pending write to completion before its result is checked.
    Run();
    EXPECT_EQ(page_->result(), WriteResult::Done);
    EXPECT_EQ(link_.requests.back().kind, Kind::Read);
    EXPECT_EQ(page_->blockIndex(), (block + 1) % mp2::kBlockCount);
}

}  // namespace
}  // namespace pelorane::params
