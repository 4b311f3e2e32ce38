// The three-phase grid page's reading side, its table, and the clock and schedule-time
// texts it shows and parses.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GridPageRig.h"
#include "params/ClockWords.h"
#include "params/ScheduleTime.h"
#include "workbook/ModelWorkbook.h"
#include "workbook/ParameterNames.h"

namespace pelorane::params {
namespace {

using testing::GridPageRig;

// The cases pin the accepted form: hours and minutes separated by one colon, each with at least
// one digit, spaces around the text ignored, minutes below 60 and nothing past 24:00. An accepted
// text packs its digits as BCD with hours in the high byte, so "18:30" becomes 0x1830, and a
// refused text gives an empty optional.
TEST(ScheduleTime, TypedTextsBecomeBcdWordsOrAreRefused) {
    struct Case {
        const char* text;
        std::optional<uint16_t> word;
    };
    const std::vector<Case> cases = {
        {"7:5", 0x0705}, {"07:05", 0x0705}, {"24:00", 0x2400}, {"0:0", 0x0000}, {" 18:30 ", 0x1830},
        {"12:60", {}},   {":30", {}},       {"24:01", {}},     {"1230", {}},    {"ab:30", {}},
        {"12:", {}},     {"1:2:3", {}},     {"-1:30", {}},     {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mp2::ScheduleWordOf(c.text), c.word) << '"' << c.text << '"';
}

// Words print with two-digit fields, but workbook minutes print unpadded: 90 minutes is 1 hour and
// 30 minutes, giving "1:30", and 1440 gives "24:0".
TEST(ScheduleTime, WordsAndWorkbookMinutesBecomeTexts) {
    EXPECT_EQ(mp2::ScheduleTextOf(0x0705), "07:05");
    EXPECT_EQ(mp2::ScheduleTextOf(0x2400), "24:00");
    EXPECT_EQ(mp2::ScheduleTextOfMinutes(90), "1:30");
    EXPECT_EQ(mp2::ScheduleTextOfMinutes(0), "0:0");
    EXPECT_EQ(mp2::ScheduleTextOfMinutes(1440), "24:0");
}

// The four clock words carry seconds in the high byte of word 0 with a weekday in its low byte,
// hours and minutes in word 1, month and day in word 2, and the year in word 3. The text takes its
// weekday from the date and ignores the weekday byte. Any impossible field gives kInvalidDateTime.
TEST(ClockWords, WordsShowTheDateWithTheWeekdayOfTheDate) {
    struct Case {
        mp2::ClockWords words;
        const char* text;
    };
    // The invalid rows cover 29 February in a year that is not a leap year, month 13, 31 November,
    // day 0, hour 24, minute 60, second 60, all zeros and all ones.
    const std::vector<Case> cases = {
        // The weekday byte says Sunday (7); 15 October 2013 was a Tuesday.
        {{30 << 8 | 7, 12 << 8 | 34, 10 << 8 | 15, 2013}, "Tuesday, October 15, 2013 12:34:30"},
        {{0, 0, 2 << 8 | 29, 2012}, "Wednesday, February 29, 2012 00:00:00"},
        {{5 << 8, 23 << 8 | 59, 1 << 8 | 5, 2024}, "Friday, January 05, 2024 23:59:05"},
        {{0, 0, 2 << 8 | 29, 2013}, mp2::kInvalidDateTime},
        {{0, 0, 13 << 8 | 1, 2013}, mp2::kInvalidDateTime},
        {{0, 0, 11 << 8 | 31, 2013}, mp2::kInvalidDateTime},
        {{0, 0, 10 << 8 | 0, 2013}, mp2::kInvalidDateTime},
        {{0, 24 << 8, 10 << 8 | 15, 2013}, mp2::kInvalidDateTime},
        {{0, 12 << 8 | 60, 10 << 8 | 15, 2013}, mp2::kInvalidDateTime},
        {{60 << 8, 0, 10 << 8 | 15, 2013}, mp2::kInvalidDateTime},
        {{0, 0, 0, 0}, mp2::kInvalidDateTime},
        {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, mp2::kInvalidDateTime},
    };
    // On a failure the first three words are printed in decimal, to show which field was off.
    for (const Case& c : cases) {
        EXPECT_EQ(mp2::ClockText(c.words), c.text)
            << c.words[0] << ' ' << c.words[1] << ' ' << c.words[2];
    }
}

// The weekday byte is computed from the date: 15 October 2013 gives 2 and 7 January 2024 gives 7,
// so Monday is 1 and Sunday is 7. A date that does not parse sets the weekday byte to 0xFF and
// words 2 and 3 to 0xFFFF and keeps the time. A bad time sets the seconds byte and word 1 to all
// ones and keeps the date.
TEST(ClockWords, PickerTextsBecomeWordsAndAnInvalidPickerSendsAllOnes) {
    struct Case {
        const char* date;
        const char* time;
        mp2::ClockWords words;
    };
    const std::vector<Case> cases = {
        {"2013-10-15", "12:34:30", {30 << 8 | 2, 12 << 8 | 34, 10 << 8 | 15, 2013}},
        {"2024-01-07", "00:00:00", {0 << 8 | 7, 0, 1 << 8 | 7, 2024}},
        {"", "12:34:30", {30 << 8 | 0xFF, 12 << 8 | 34, 0xFFFF, 0xFFFF}},
        {"2013-02-30", "12:34:30", {30 << 8 | 0xFF, 12 << 8 | 34, 0xFFFF, 0xFFFF}},
        {"2013-10-15", "", {0xFF00 | 2, 0xFFFF, 10 << 8 | 15, 2013}},
        {"2013-10-15", "24:00:00", {0xFF00 | 2, 0xFFFF, 10 << 8 | 15, 2013}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mp2::ClockWordsOf(c.date, c.time), c.words) << c.date << ' ' << c.time;
    }
    // FixedLocalTime gives the same date and time that the pickers show right after Open.
    const std::tm time = testing::FixedLocalTime();
    EXPECT_EQ(mp2::DatePickerText(time), "2013-10-15");
    EXPECT_EQ(mp2::TimePickerText(time), "12:34:30");
}

// The table is data typed by hand: every workbook parameter must land on a row, and every
// editor of the transfer order must exist.
TEST(GridSettingsTable, EveryWorkbookParameterAndEditorHasItsRow) {
    // Putting each row into a set catches two names that resolve to one row, because the set would
    // then hold fewer than 74 entries.
    const auto& names = workbook::ParameterNamesOf(base::ModelFamily::ThreePhase);
    ASSERT_EQ(names.size(), 74u);
    std::set<const ParameterRow*> rows;
    for (const std::string& name : names) {
        const ParameterRow* row = mp2::RowOfWorkbookName(name);
        ASSERT_NE(row, nullptr) << name;
        rows.insert(row);
    }
    EXPECT_EQ(rows.size(), 74u) << "two parameters share a row";
    // The date and time pickers are exempt from this check; every other editor in the transfer
    // order must resolve to a row.
    for (int editor : mp2::TransferOrder()) {
        if (editor == mp2::kDatePicker || editor == mp2::kTimePicker) continue;
        EXPECT_NE(mp2::RowOfEditor(editor), nullptr) << editor;
    }
    // The pair pins the lookup order, so that an exact workbook name lands on 40212 and is not
    // captured by a row that only shares a label.
    EXPECT_EQ(mp2::RowOfName("TimeFacLow(mS)")->reg.first, 40212)
        << "workbook names before repeated labels";
    EXPECT_EQ(mp2::RowOfName("Time(ms)")->reg.first, 40204);
}

// The fixture adds nothing to the rig and only gives the read-side tests their own suite name.
class MInvP2Read : public GridPageRig {};

// A front end without windows names editors by their workbook names; hidden controls are
// not offered.
// The remote switches' labels are English in the table, as the workbook names them, and
// the catalogue knows them by that text.
TEST(GridSettingsTable, RemoteSwitchLabelsReadInTheUsersLanguage) {
    // The catalogue is keyed by the label text itself. For that reason the table's English labels
    // must match the workbook names exactly, or the Chinese lookup fails.
    const base::MessageCatalogue& chinese = base::MessageCatalogue::Of(base::Language::Chinese);
    struct Case {
        int reg;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {{40106, "ON/OFF function enable", "远程开关机使能"},
                          {40108, "ON/OFF register", "远程开关机"}};
    for (const Case& c : cases) {
        const ParameterRow* row = mp2::RowOfRegister(c.reg);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->label, c.english);
        EXPECT_STREQ(row->workbookName, c.english);
        EXPECT_EQ(chinese.Label(row->label), c.chinese);
    }
}

// FieldNamed resolves the frequency time's workbook name to editor 1141. A label shared by several
// rows gives the first editor, and a hidden editor gives no field. Displays lists the read-only
// controls, and the GFCI check, which is hidden at open, is absent from it.
TEST_F(MInvP2Read, FieldsGoByWorkbookNameAndHiddenControlsAreLeftOut) {
    Open();
    EXPECT_EQ(page_->FieldNamed("TimeFacLow(mS)")->editor, 1141);
    EXPECT_EQ(page_->FieldNamed("Time(ms)")->editor, 1135)
        << "a repeated label names its first editor";
    EXPECT_FALSE(page_->FieldNamed("ON/OFF controler")) << "the mode editor is hidden";
    std::set<int> displays;
    for (const DisplayEntry& entry : page_->Displays()) displays.insert(entry.control);
    EXPECT_TRUE(displays.contains(mp2::kClockBox));
    EXPECT_TRUE(displays.contains(mp2::kIslandCheck));
    EXPECT_FALSE(displays.contains(mp2::kGfciCheck));
}

// Nine answers produce ten requests: the eight blocks in order, with the clock block at 40301 read
// as five words, then the cycle wrapping to 40101. The tenth request is the one still outstanding.
TEST_F(MInvP2Read, ReadsItsEightBlocksInACycleAndTheClockBlockTakesFiveWords) {
    Open();
    for (int i = 0; i < 9; ++i) AnswerAndWait();
    std::vector<std::pair<int, int>> requested;
    for (const auto& request : link_.requests) requested.emplace_back(request.reg, request.count);
    const std::vector<std::pair<int, int>> expected = {
        {40101, 8},  {40201, 18}, {40301, 5},  {41101, 6}, {41107, 3},
        {41116, 11}, {40401, 29}, {40506, 15}, {40101, 8}, {40201, 18}};
    EXPECT_EQ(requested, expected);
}

// During the first read, progress is reported once per answered block as done out of 8, and Ended
// is reported once after the eighth. Later cycles and a time-out after that point add no entries.
TEST_F(MInvP2Read, TheFirstReadIsCountedInRequestsAndSaidToHaveEndedOnce) {
    using State = ReadProgress::State;
    Open();
    std::vector<ReadProgress> expected;
    for (int done = 0; done < 8; ++done) {
        expected.push_back({State::Reading, done, 8});
        EXPECT_EQ(view_->progress, expected);
        AnswerAndWait();
    }
    expected.push_back({State::Ended, 8, 8});
    EXPECT_EQ(view_->progress, expected);
    EXPECT_TRUE(page_->editorsLoaded());
    for (int i = 0; i < 8; ++i) AnswerAndWait();
    page_->OnTimeOut();
    EXPECT_EQ(view_->progress, expected)
        << "reads and silences after the first read are not its progress";
}

// The news of a time-out reaches the page on the user interface thread, after the tick that
// gave up; a page that reads on counts on from where it failed.
TEST_F(MInvP2Read, AFirstReadWithoutAnswerSaysSoAndCountsOnOnceTheInverterAnswers) {
    using State = ReadProgress::State;
    // The loop stops at the first time-out or after 60 ticks, so the test does not depend on the
    // exact timeout length.
    int timeOuts = 0;
    Open();
    page_->SetTimeOutSink([&timeOuts] { ++timeOuts; });
    page_->KeepReadingAfterTimeOut();
    AnswerAndWait();
    AnswerAndWait();
    for (int i = 0; i < 60 && timeOuts == 0; ++i) Tick(1);
    ASSERT_EQ(timeOuts, 1);
    // This call stands for the time-out news arriving on the user interface thread. It records
    // Failed with the two blocks answered so far.
    page_->OnTimeOut();
    EXPECT_EQ(view_->progress.back(), (ReadProgress{State::Failed, 2, 8}));
    // Answering after the wait moves the count on from 2 to 3 instead of starting again from 0.
    Tick(4);
    AnswerAndWait();
    EXPECT_EQ(view_->progress.back(), (ReadProgress{State::Reading, 3, 8}));
}

// Before any reply the editors show defaults and the standard combo lists eight entries with the
// first selected. Some controls start hidden and the command buttons disabled, so Set All Pars is
// refused.
TEST_F(MInvP2Read, InitialValuesAndHiddenControlsBeforeTheFirstCycle) {
    Open();
    EXPECT_EQ(view_->Text(1100), "250");
    EXPECT_EQ(view_->Text(1135), "500");
    EXPECT_EQ(view_->Text(1241), "2");
    EXPECT_EQ(view_->Text(1219), "0:0");
    EXPECT_EQ(view_->Text(mp2::kDatePicker), "2013-10-15");
    EXPECT_EQ(view_->Text(mp2::kTimePicker), "12:34:30");
    EXPECT_EQ(view_->comboItems[mp2::kStandardCombo].size(), 8u);
    EXPECT_EQ(view_->ComboSelection(mp2::kStandardCombo), 0);
    for (int control : {1002, 1157, 1158, 1186, 1237})
        EXPECT_FALSE(view_->Visible(control)) << control;
    for (int control : {1000, 1001, 1175, 1096}) EXPECT_FALSE(view_->Enabled(control)) << control;
    EXPECT_EQ(page_->OnClicked(mp2::kSetAllButton), WriteResult::Refused);
}

// Load runs the first cycle, which scales the register words into text. For example, 2500 at 40101
// shows as "250.0" because the register holds tenths, and the schedule words show as hh:mm. Only
// after this cycle are the command buttons enabled.
TEST_F(MInvP2Read, TheFirstCycleFillsDisplaysAndEditorsOnceAndEnablesTheCommands) {
    Load();
    EXPECT_EQ(view_->Text(1086), "250.0");
    EXPECT_EQ(view_->Text(1100), "250.0");
    EXPECT_EQ(view_->Text(1113), "500");
    EXPECT_EQ(view_->Text(1091), "48.00");
    EXPECT_EQ(view_->Text(1107), "2");
    EXPECT_EQ(view_->Text(mp2::kClockBox), "Tuesday, October 15, 2013 12:34:30");
    EXPECT_EQ(view_->Text(mp2::kStandardBox), "G59         ");
    EXPECT_EQ(view_->ComboSelection(mp2::kStandardCombo), 2);
    EXPECT_EQ(view_->Text(1218), "06:00");
    EXPECT_EQ(view_->Text(1233), "18:00");
    EXPECT_EQ(view_->Text(1111), "2.91");
    EXPECT_TRUE(view_->Checked(mp2::kIslandCheck));
    EXPECT_FALSE(view_->Checked(mp2::kGfciCheck));
    EXPECT_TRUE(page_->switchState(mp2::kDciProtectCheck));
    EXPECT_EQ(page_->standardCode(), 2);
    for (int control : {1000, 1001, 1175, 1242, 1096})
        EXPECT_TRUE(view_->Enabled(control)) << control;

    // Later reads follow the inverter in the displays and check boxes, not in the editors.
    image_[40101] = 3000;
    // 40101 is raised to 3000 and the island switch's word at 41109 is cleared. The eight answers
    // that follow make one full cycle.
    image_[41109] = 0;
    for (int i = 0; i < 8; ++i) AnswerAndWait();
    // Display 1086 follows the new 300.0, while editor 1100 keeps 250.0 from the first read.
    EXPECT_EQ(view_->Text(1086), "300.0");
    EXPECT_EQ(view_->Text(1100), "250.0");
    EXPECT_FALSE(view_->Checked(mp2::kIslandCheck));
    EXPECT_TRUE(page_->switchState(mp2::kIslandCheck)) << "the state written by Set All Pars";
}

// The six words from 41101 hold the standard name, and the combo selects the listed entry that
// begins the name read. So "VDE-4105xyz" selects entry 5, and an unlisted name selects -1.
TEST_F(MInvP2Read, TheStandardNameSelectsByPrefixAndANameNotListedClearsTheSelection) {
    struct Case {
        const char* name;
        int entry;
    };
    const std::vector<Case> cases = {
        {"CEI0-21", 7}, {"VDE-4105xyz", 5}, {"VDE-0126", 1}, {"UNKNOWN", -1}};
    for (const Case& c : cases) {
        const StandardNameWords words = NameToWords(c.name);
        // The six name words go to their registers before each Load, so each case reads a fresh
        // first cycle.
        for (int i = 0; i < 6; ++i) image_[41101 + i] = words[static_cast<size_t>(i)];
        Load();
        EXPECT_EQ(view_->ComboSelection(mp2::kStandardCombo), c.entry) << c.name;
    }
}

TEST_F(MInvP2Read, AnInvalidClockIsSaidSo) {
    // 40303 is the month-and-day word, and month 13 makes the whole clock text invalid.
    image_[40303] = 13 << 8 | 1;
    Load();
    EXPECT_EQ(view_->Text(mp2::kClockBox), "Invalid DateTime");
}

TEST_F(MInvP2Read, WithoutCommandsTheButtonsStayDisabledAfterLoading) {
    // Opening with false as the second argument lets the first cycle finish, but Set All Pars
    // stays disabled and is refused.
    Open(nullptr, false);
    for (int i = 0; i < 8; ++i) AnswerAndWait();
    EXPECT_TRUE(page_->firstCycleDone());
    EXPECT_FALSE(view_->Enabled(mp2::kSetAllButton));
    EXPECT_EQ(page_->OnClicked(mp2::kSetAllButton), WriteResult::Refused);
}

TEST_F(MInvP2Read, ChoosingAStandardFillsEveryParameterFromTheWorkbook) {
    workbook::ModelWorkbook workbook(base::ModelFamily::ThreePhase);
    // The parameter sheet is loaded and the file closed before the page is loaded with this
    // workbook. Column 5 is asserted to be VDE-4105, so every expected value below is that
    // column's default.
    ASSERT_TRUE(workbook.OpenFile(std::string(PELORANE_ASSETS_DIR) + "/datacfg-mp.xls"));
    workbook.LoadParameterSheet();
    workbook.Close();
    Load(&workbook);
    constexpr int kVde4105 = 5;
    ASSERT_EQ(workbook.standardNames()[kVde4105], "VDE-4105");
    // ParameterDefault returns 0 on success and writes into v. If it fails, v stays -1 and the
    // failure is reported with the parameter number.
    auto value = [&](int parameter) {
        double v = -1;
        EXPECT_EQ(workbook.ParameterDefault(parameter, kVde4105, v), 0) << parameter;
        return v;
    };
    ASSERT_TRUE(page_->ChooseStandard("VDE-4105"));
    EXPECT_EQ(page_->standardName(), "VDE-4105");
    EXPECT_EQ(page_->standardCode(), static_cast<int>(value(8)));
    EXPECT_DOUBLE_EQ(std::stod(view_->Text(1102)), value(9)) << "VacLow";
    EXPECT_DOUBLE_EQ(std::stod(view_->Text(1135)), value(11)) << "TimeVacLow";
    EXPECT_DOUBLE_EQ(std::stod(view_->Text(1161)), value(58)) << "ConnectingFacHigh";
    EXPECT_DOUBLE_EQ(std::stod(view_->Text(1106)), value(64)) << "DCILimit(mA) of 40218";
    // Parameter 48 is held in minutes, so the editor must show it in the unpadded form that
    // ScheduleTextOfMinutes produces.
    const int minutes = static_cast<int>(value(48));
    EXPECT_EQ(view_->Text(1221), mp2::ScheduleTextOfMinutes(minutes)) << "Time 2";
    EXPECT_EQ(page_->switchState(mp2::kActivePowerCheck), value(26) != 0);
    EXPECT_EQ(view_->Checked(mp2::kActivePowerCheck), value(26) != 0);
    EXPECT_EQ(page_->switchState(mp2::kIslandCheck), value(57) != 0);
    // The last request still being a read shows that choosing a standard only fills the editors
    // and sends nothing.
    EXPECT_TRUE(link_.requests.back().kind == testing::FakeExchangeLink::Kind::Read)
        << "nothing is sent";
}

TEST_F(MInvP2Read, WithoutAWorkbookChoosingAStandardChangesOnlyItsName) {
    // Without a workbook the editors keep their read values, and the code stays at the 2 read from
    // the inverter. A name not in the list makes ChooseStandard return false.
    Load();
    const std::string vacLow = view_->Text(1102);
    ASSERT_TRUE(page_->ChooseStandard("CGC"));
    EXPECT_EQ(page_->standardName(), "CGC");
    EXPECT_EQ(view_->Text(1102), vacLow);
    EXPECT_EQ(page_->standardCode(), 2);
    EXPECT_FALSE(page_->ChooseStandard("Atlantis"));
}

}  // namespace
}  // namespace pelorane::params
