/*
 * Drives the single-phase parameter page, CInvParP1, over a FakeExchangeLink and a FakePageView,
 * and checks what it reads and shows. Open builds a fresh link, view and page for one protocol
 * type and firmware text. After that, each AnswerAndWait answers the newest request from the
 * registers_ map and advances the shared fake clock so the page sends its next block. Requested
 * lists every request as a (register, count) pair. The tests cover the read plan of each numbering
 * and model, the progress of the first cycle, the scaled texts, states, fault list, switches and
 * editors, and which controls each type shows. A last test checks the row table against the
 * register scales.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakeExchangeLink.h"
#include "FakePageView.h"
#include "link/RegisterMap.h"
#include "params/InvParP1.h"
#include "params/SinglePhaseTable.h"
#include "workbook/GridStandards.h"

namespace pelorane::params {
namespace {

using testing::FakeExchangeLink;
using testing::FakePageView;
using Registers = std::map<int, uint16_t>;

// The single-phase page over a fake link whose inverter answers every read from a map of
// registers (index numbering with types 0 and 1), 0 where the map has nothing.
class InvParP1Test : public ::testing::Test {
protected:
    // page_ is released first, while the link and view it was built on still exist, and only then
    // are those two replaced.
    void Open(int protocolType, const std::string& firmware = "V5.12") {
        // A fresh link and page for every opening, as the dialog makes them.
        page_.reset();
        link_ = std::make_unique<FakeExchangeLink>(clock_);
        view_ = std::make_unique<FakePageView>();
        link_->SetProtocolType(protocolType);
        link_->SetFirmwareText(firmware);
        page_ = std::make_unique<CInvParP1>(*link_, *view_, nullptr, true);
        // Initialise already sends the first block: ControlsOfEachProtocolType finds exactly one
        // request right after Open.
        page_->Initialise();
    }
    // Answers the outstanding read, then lets the next request leave.
    void AnswerAndWait() {
        // Only the newest request is answered. ASSERT_EQ inside this void helper returns from the
        // helper alone, so a failed check does not stop the calling test.
        const auto& request = link_->requests.back();
        ASSERT_EQ(request.kind, FakeExchangeLink::Kind::Read);
        std::vector<uint16_t> values;
        // Register numbers follow from the request: for {11, 24} the answer holds registers 11 to
        // 34, and any register the map lacks answers 0.
        for (int i = 0; i < request.count; ++i) {
            const auto it = registers_.find(request.reg + i);
            values.push_back(it == registers_.end() ? 0 : it->second);
        }
        for (const auto& word : link_->ReplyWith(values)) page_->OnWord(word);
        // Four ticks of idle time let exactly one new request leave. Blocks and the expected block
        // lists both count on that.
        for (int ticks = 0; ticks < 4; ++ticks) {
            clock_.Advance(CInvComSet::kTickMs);
            page_->OnTick();
        }
    }
    // Because Open has already sent one request, Blocks(n) leaves n + 1 requests sent, and the
    // last of them is unanswered.
    void Blocks(int n) {
        for (int i = 0; i < n; ++i) AnswerAndWait();
    }
    std::vector<std::pair<int, int>> Requested() const {
        std::vector<std::pair<int, int>> blocks;
        for (const auto& request : link_->requests) blocks.emplace_back(request.reg, request.count);
        return blocks;
    }

    // Every link the fixture makes is built on this one clock, so time keeps moving forward across
    // repeated Open calls.
    support::FakeClock clock_{1000};
    std::unique_ptr<FakeExchangeLink> link_;
    std::unique_ptr<FakePageView> view_;
    Registers registers_;
    std::unique_ptr<CInvParP1> page_;
};

struct CycleCase {
    int protocolType;
    const char* firmware;
    uint16_t modelWord;  // register 40002
    std::vector<std::pair<int, int>> blocks;
};

// Index numbering reads five blocks and register numbering fourteen. The sixth or fifteenth entry
// is the first block again, which shows the cycle restarts. The 4.6K model reads 40401 with 4
// words instead of 20, and reads 40101 with 1 word where the 2.5K reads 40502 with 6.
TEST_F(InvParP1Test, ReadCycleOfEachProtocolType) {
    const std::vector<CycleCase> cases = {
        {0, "V5.12", 0, {{11, 24}, {35, 24}, {120, 23}, {59, 23}, {1, 3}, {11, 24}}},
        {1, "V5.12", 0, {{11, 24}, {35, 24}, {120, 23}, {59, 23}, {1, 3}, {11, 24}}},
        // These releases end their registers at index 140.
        {0, "V8.05", 0, {{11, 24}, {35, 24}, {120, 21}, {59, 23}, {1, 3}, {11, 24}}},
        {1, "V5.00", 0, {{11, 24}, {35, 24}, {120, 21}, {59, 23}, {1, 3}, {11, 24}}},
        {0, "V8.11", 0, {{11, 24}, {35, 24}, {120, 21}, {59, 23}, {1, 3}, {11, 24}}},
        // Model code 2 is "2.5K", 7 is "4.6K".
        {2,
         "",
         0x2000,
         {{30001, 20},
          {30021, 17},
          {31001, 20},
          {40001, 12},
          {40101, 9},
          {40201, 18},
          {40221, 2},
          {40301, 6},
          {40401, 20},
          {41001, 20},
          {41041, 20},
          {41061, 5},
          {41101, 20},
          {40502, 6},
          {30001, 20}}},
        {2,
         "",
         0x7000,
         {{30001, 20},
          {30021, 17},
          {31001, 20},
          {40001, 12},
          {40101, 9},
          {40201, 18},
          {40221, 2},
          {40301, 6},
          {40401, 4},
          {41001, 20},
          {41041, 20},
          {41061, 5},
          {41101, 20},
          {40101, 1},
          {30001, 20}}},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.protocolType << " " << c.firmware);
        // The map is replaced before Open, so the model word at 40002 is already there when its
        // block is read.
        registers_ = {{40002, c.modelWord}};
        Open(c.protocolType, c.firmware);
        // One answer fewer than the listed blocks: together with the request from Initialise, that
        // makes exactly c.blocks.size() requests, for example 6 for index numbering.
        Blocks(static_cast<int>(c.blocks.size()) - 1);
        EXPECT_EQ(Requested(), c.blocks);
    }
}

// The first read is counted in requests, whose number each protocol type sets; it ends when
// the editors are loaded, which a large model's read does a request early.
TEST_F(InvParP1Test, TheFirstReadIsCountedInRequestsAndEndsWhenTheEditorsAreLoaded) {
    using State = ReadProgress::State;
    const struct {
        int protocolType;
        uint16_t modelWord;  // register 40002
        int planned;
        int requestsToEnd;
    } cases[] = {{0, 0, 5, 5}, {1, 0, 5, 5}, {2, 0x2000, 14, 14}, {2, 0x7000, 14, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.protocolType << " model " << c.modelWord);
        registers_ = {{40002, c.modelWord}};
        Open(c.protocolType);
        std::vector<ReadProgress> expected;
        for (int done = 0; done < c.requestsToEnd; ++done)
            expected.push_back({State::Reading, done, c.planned});
        expected.push_back({State::Ended, c.planned, c.planned});
        // Two answers beyond the first cycle show that later cycles add no progress reports.
        Blocks(c.planned + 2);
        EXPECT_TRUE(page_->editorsLoaded());
        EXPECT_EQ(view_->progress, expected);
    }
}

struct DecodeCase {
    const char* what;
    int protocolType;
    const char* firmware;
    Registers registers;
    int control;
    const char* text;
};

TEST_F(InvParP1Test, WordsAreShownScaledInTheirBoxes) {
    // Scaling examples: 2345 in tenths is shown as "234.5". The words {1, 0x86A0} make 65536 +
    // 34464 = 100000, shown as "10000.0" on V5.12 and "100000" on V8.05. {1, 0} is 65536, shown as
    // "6553.6". 0xFFF6 read as signed 16 bits is -10.
    const std::vector<DecodeCase> cases = {
        {"DC voltage", 0, "V5.12", {{11, 2345}}, 1070, "234.5"},
        {"DC voltage", 2, "", {{30001, 2345}}, 1070, "234.5"},
        {"AC frequency", 1, "V5.12", {{21, 5002}}, 1072, "50.02"},
        {"AC power, 32-bit", 0, "V5.12", {{22, 1}, {23, 0x86A0}}, 1073, "10000.0"},
        {"AC power unscaled", 0, "V8.05", {{22, 1}, {23, 0x86A0}}, 1073, "100000"},
        {"AC power", 2, "", {{30017, 0}, {30018, 2500}}, 1073, "2500"},
        {"today's energy", 0, "V5.12", {{24, 123}}, 1074, "12.3"},
        {"today's energy, 32-bit", 2, "", {{30019, 1}, {30020, 0}}, 1074, "6553.6"},
        {"total run, 32-bit", 2, "", {{30024, 1}, {30025, 2}}, 1077, "65538"},
        {"today's run", 2, "", {{30023, 300}}, 1076, "300"},
        {"DCI, signed index word", 0, "V5.12", {{35, 0xFFF6}}, 1080, "-10"},
        {"DCI, signed register", 2, "", {{31019, 0xFFF6}}, 1080, "-10"},
        {"AC current", 2, "", {{30010, 1234}}, 1184, "12.34"},
        {"software version", 0, "V5.12", {{45, 512}}, 1085, "5.12"},
        {"software version, BCD", 2, "", {{40003, 0x0500}}, 1085, "5.00"},
        {"hardware version, BCD", 2, "", {{40004, 0x1234}}, 1212, "12.34"},
        {"model name", 2, "", {{40001, 0}, {40002, 0x7000}}, 1084, "4.6K"},
        {"model number", 0, "V5.12", {{44, 46}}, 1084, "4.6"},
        {"time in 10 ms", 0, "V5.12", {{50, 50}}, 1113, "500"},
        {"time in 10 ms", 2, "", {{40204, 50}}, 1113, "500"},
        {"offset, signed index word", 1, "V5.12", {{124, 0xFFE9}}, 1126, "-2.3"},
        {"offset, signed register", 2, "", {{41020, 0xFFE9}}, 1126, "-2.3"},
        {"B CPU offset", 2, "", {{41048, 25}}, 1169, "2.5"},
        {"standard code", 0, "V5.12", {{139, 2}}, 1187, "2"},
        {"standard name",
         0,
         "V5.12",
         {{68, 0x4345}, {69, 0x4920}, {70, 0x302D}, {71, 0x3231}, {72, 0x2020}, {73, 0x2020}},
         1098,
         "CEI 0-21    "},
        {"serial number",
         0,
         "V5.12",
         {{1, 0x1234}, {2, 0x5678}, {3, 0x9012}},
         1099,
         "123456789012"},
        {"serial number",
         2,
         "",
         {{40007, 0x9876}, {40008, 0x5432}, {40009, 0x1098}},
         1099,
         "987654321098"},
        {"manufacturer", 2, "", {{40005, 0x2012}, {40006, 0x0315}}, 1185, "20120315"},
        {"current maximum", 0, "V5.12", {{77, 50}}, 1082, "90"},
        {"current minimum", 0, "V5.12", {{77, 50}}, 1083, "15"},
        {"address", 1, "V5.12", {{142, 7}}, 1182, "7"},
        {"address", 2, "", {{40012, 7}}, 1182, "7"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << ", type " << c.protocolType);
        registers_ = c.registers;
        Open(c.protocolType, c.firmware);
        // One whole cycle per numbering (14 or 5 answers), so every register in a case has been
        // read before its box is checked.
        Blocks(c.protocolType == 2 ? 14 : 5);
        EXPECT_EQ(view_->Text(c.control), c.text);
    }
}

struct StateCase {
    int protocolType;
    uint16_t state;
    const char* text;  // nullptr: the previous state stays
    int icon;
};

TEST_F(InvParP1Test, StateTextAndIconAndUnknownStatesChangeNothing) {
    const std::vector<StateCase> cases = {
        {0, 0, "Waiting", 140},   {0, 1, "Inverting", 139},  {1, 2, "Warning", 142},
        {1, 3, "Fault", 141},     {0, 5, nullptr, 0},        {2, 0, "Standby", 140},
        {2, 1, "Inverting", 139}, {2, 2, "Connecting", 142}, {2, 4, "Power off", 142},
        {2, 8, "Waiting", 142},   {2, 128, "Fault", 141},    {2, 3, nullptr, 0},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.protocolType << " state " << c.state);
        // In both numberings the state register lies in the second block, at 41 or 30026, so
        // Blocks(2) reaches it.
        const int stateRegister = c.protocolType == 2 ? 30026 : 41;
        registers_ = {{stateRegister, c.state}};
        Open(c.protocolType);
        // These placeholders are set after Open and before any answer. For an unknown state (5 for
        // index numbering, 3 for register numbering) they must survive unchanged.
        view_->SetText(1156, "before");
        view_->SetIcon(1173, 1);
        Blocks(2);
        EXPECT_EQ(view_->Text(1156), c.text ? c.text : "before");
        EXPECT_EQ(view_->icons[1173], c.text ? c.icon : 1);
    }
}

TEST_F(InvParP1Test, FaultListHasOneTextPerSetBitFromBitZero) {
    // Register 40 gives the low bits and 39 the high ones, so the list holds bit 0's text before
    // bit 16's.
    registers_ = {{39, 0x0001}, {40, 0x0001}};  // bits 16 and 0
    Open(0);
    Blocks(2);
    EXPECT_EQ(view_->lists[1110], (std::vector<std::string>{"2.5V Ref Fault", "Relay Damaged"}));
    // The list follows the inverter: a clear word empties it.
    registers_.clear();
    // A full cycle of all-zero answers leaves no bit set.
    Blocks(5);
    EXPECT_TRUE(view_->lists[1110].empty());
}

TEST_F(InvParP1Test, SwitchesFollowTheInverterAndTheIslandSwitchIsInvertedWithIndexes) {
    struct Case {
        int protocolType;
        Registers registers;
        bool gfci, iso, island;
    };
    // With index numbering, register 138 works inverted: 0 ticks the island box and 1 clears it.
    // Register 41109 under register numbering is shown as read.
    const std::vector<Case> cases = {
        {0, {{74, 1}, {75, 0}, {138, 0}}, true, false, true},
        {1, {{74, 0}, {75, 1}, {138, 1}}, false, true, false},
        {2, {{41107, 1}, {41108, 0}, {41109, 0}}, true, false, false},
        {2, {{41107, 0}, {41108, 1}, {41109, 1}}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.protocolType);
        registers_ = c.registers;
        Open(c.protocolType);
        Blocks(c.protocolType == 2 ? 14 : 5);
        EXPECT_EQ(view_->Checked(1157), c.gfci);
        EXPECT_EQ(view_->Checked(1158), c.iso);
        EXPECT_EQ(view_->Checked(1175), c.island);
        EXPECT_TRUE(view_->Enabled(1175));
    }
}

// Editors take the values of the first cycle as they come; after it they keep what the
// user types while the display boxes go on following the inverter.
TEST_F(InvParP1Test, EditorsShowDefaultsUntilReadAndKeepWhatTheFirstCycleGaveThem) {
    // Register 48 feeds both display box 1088 and editor 1102. That is why its later change to
    // 2200 tells the following box apart from the kept editor.
    registers_ = {{48, 2100},   {57, 4700},   {139, 2},     {68, 0x5644},
                  {69, 0x4520}, {70, 0x2020}, {71, 0x2020}, {72, 0x2020},
                  {73, 0x2020}, {1, 0x1234},  {2, 0x5678},  {3, 0x9012}};
    Open(0);
    EXPECT_EQ(view_->Text(1102), "203");
    EXPECT_EQ(view_->Text(1140), "45");
    EXPECT_EQ(view_->ComboSelection(1096), 0) << "AS4777";
    EXPECT_FALSE(view_->Enabled(1000));
    // After the first block the editor still shows its default "203"; the first cycle does not
    // fill editors block by block.
    Blocks(1);
    EXPECT_EQ(view_->Text(1102), "203");
    // Four of the five blocks are answered here. The display box already shows 210.0, but editors
    // and commands wait for the fifth answer.
    Blocks(3);
    EXPECT_FALSE(page_->editorsLoaded());
    EXPECT_FALSE(view_->Enabled(1000)) << "commands wait for the whole cycle";
    EXPECT_EQ(view_->Text(1088), "210.0");

    Blocks(1);
    ASSERT_TRUE(page_->editorsLoaded());
    EXPECT_EQ(view_->Text(1102), "210.0");
    EXPECT_EQ(view_->Text(1140), "47.00");
    EXPECT_EQ(view_->ComboSelection(1096), 2) << "VDE with code 2 is VDE-NEW";
    EXPECT_EQ(page_->standardCode(), 2);
    EXPECT_EQ(view_->Text(1111), "123456789012");
    EXPECT_EQ(page_->serialValue(), 123456789012u);
    EXPECT_TRUE(view_->Enabled(1000));
    EXPECT_TRUE(view_->Enabled(1096));

    // From the second cycle on, the register change reaches display box 1088 only, and the typed
    // "46" stays in its editor.
    registers_[48] = 2200;
    view_->SetText(1140, "46");  // typed by the user
    Blocks(5);
    EXPECT_EQ(view_->Text(1140), "46");
    EXPECT_EQ(view_->Text(1088), "220.0");
    EXPECT_EQ(view_->Text(1102), "210.0");
}

TEST_F(InvParP1Test, RegisterNumberingKeepsDefaultsOfWhatItDoesNotReport) {
    // The 2.5K model with 40202 = 2100: editor 1102 shows "210.0". Boxes this numbering does not
    // report keep their defaults "0" and "100" and stay disabled.
    registers_ = {{40002, 0x2000}, {40202, 2100}};
    Open(2);
    // Thirteen answers are not enough for the small model; the fourteenth block is what loads the
    // editors.
    Blocks(13);
    EXPECT_FALSE(page_->editorsLoaded());
    Blocks(1);  // 40502 to 40507 end the cycle of the smaller models
    ASSERT_TRUE(page_->editorsLoaded());
    EXPECT_EQ(view_->Text(1102), "210.0");
    EXPECT_EQ(view_->Text(1150), "0");
    EXPECT_EQ(view_->Text(1151), "100");
    EXPECT_FALSE(view_->Enabled(1150));
    EXPECT_FALSE(view_->Visible(1083));
    EXPECT_TRUE(view_->Enabled(1193));
}

TEST_F(InvParP1Test, LargeModelsDisableTheirMissingEditorsAndEndTheCycleEarlier) {
    registers_ = {{40002, 0x7000}};
    Open(2);
    // The fourth answer is the 40001 block, which holds the model word. From then on the large
    // model's missing editors are disabled.
    Blocks(4);
    EXPECT_EQ(page_->modelText(), "4.6K");
    for (int editor : {1191, 1193, 1195, 1197, 1199, 1201, 1203}) {
        EXPECT_FALSE(view_->Enabled(editor)) << editor;
    }
    // Twelve answers in all, still unloaded. The thirteenth ends the first cycle, matching
    // requestsToEnd of 13 in the progress test.
    Blocks(8);
    EXPECT_FALSE(page_->editorsLoaded());
    Blocks(1);  // 41101 to 41120 holds 41109
    EXPECT_TRUE(page_->editorsLoaded());
}

TEST_F(InvParP1Test, ControlsOfEachProtocolType) {
    struct Case {
        int protocolType;
        bool modbus;
        std::vector<int> hidden;
        std::vector<int> shown;
    };
    // The modbus box is ticked for types 1 and 2 only, and address editor 1183 is enabled just
    // where it is ticked.
    const std::vector<Case> cases = {
        {0, false, {1180, 1184, 1185, 1181, 1182, 1183}, {1079, 1082, 1083, 1097}},
        {1, true, {1180, 1184, 1185, 1212}, {1181, 1182, 1183, 1079}},
        {2, true, {1180, 1079, 1082, 1083, 1097, 1109}, {1184, 1181, 1183}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.protocolType);
        Open(c.protocolType);
        for (int control : c.hidden) EXPECT_FALSE(view_->Visible(control)) << control;
        for (int control : c.shown) EXPECT_TRUE(view_->Visible(control)) << control;
        EXPECT_EQ(view_->Checked(1181), c.modbus);
        EXPECT_EQ(view_->Enabled(1183), c.modbus);
        EXPECT_EQ(view_->defaultButton, 1010);
        EXPECT_EQ(view_->comboItems[1096].size(), 21u);
        EXPECT_EQ(link_->requests.size(), 1u) << "the first block leaves at once";
    }
}

}  // namespace
}  // namespace pelorane::params

namespace pelorane::params {
namespace {

// A register number mistyped in the table lands on a word without a numeric scale.
TEST(SinglePhaseTable, EveryNumberRowReadsARegisterWithAScale) {
    // Only rows shown as Number, Signed or Power are checked. The last word of each row must have
    // a scale, for index numbering and for register numbering alike.
    for (const ParameterRow& row : p1::Rows()) {
        if (row.show != Show::Number && row.show != Show::Signed && row.show != Show::Power)
            continue;
        SCOPED_TRACE(row.display);
        const auto scale = [](int type, int reg) {
            return link::ScaleOf(base::ModelFamily::SinglePhase, type, reg);
        };
        if (row.index.present()) {
            EXPECT_GT(scale(0, row.index.first + row.index.words - 1), 0);
        }
        if (row.reg.present()) {
            // -1 is both "outside the map" and a signed word of unit scale: only 0 tells.
            EXPECT_NE(scale(2, row.reg.first + row.reg.words - 1), 0);
        }
        // Every row that has an editor (editor >= 0) must also name a field.
        EXPECT_TRUE(row.editor < 0 || row.field != nullptr);
    }
}

}  // namespace
}  // namespace pelorane::params
