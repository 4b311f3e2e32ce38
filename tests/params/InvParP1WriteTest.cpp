// The single-phase page's writing side over a fake link: what the editors let through,
// the words each request carries, and how a write ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeExchangeLink.h"
#include "FakePageView.h"
#include "link/RegisterMap.h"
#include "params/InvParP1.h"
#include "params/SinglePhaseTable.h"
#include "params/StandardNameCodec.h"
#include "params/WriteEnable.h"
#include "workbook/ModelWorkbook.h"
#include "workbook/RecordsetCursor.h"
#include "workbook/SheetTable.h"

namespace pelorane::params {
namespace {

using testing::FakeExchangeLink;
using testing::FakePageView;
using Kind = FakeExchangeLink::Kind;
using Registers = std::map<int, uint16_t>;

constexpr uint16_t kModel25K = 0x2000;  // "2.5K"
constexpr uint16_t kModel46K = 0x7000;  // "4.6K", greater than "3K"

// An inverter whose settings are the page's defaults, serial 123456789012, address 5.
Registers ValidRegisters(int type) {
    // Builds the registers from the row table. Each editable, non-text row with a default and a
    // register in this numbering gets its default converted with ScaledToRaw, so the first cycle
    // loads editors that Set all accepts without a prompt.
    Registers registers;
    for (const ParameterRow& row : p1::Rows()) {
        // Register numbering uses row.reg, index numbering row.index. A negative first register is
        // skipped below.
        const int reg = type == 2 ? row.reg.first : row.index.first;
        if (row.editor < 0 || !row.defaultText || row.type == FieldType::Text || reg < 0) continue;
        registers[reg] = link::ScaledToRaw(base::ModelFamily::SinglePhase, type, reg,
                                           std::strtof(row.defaultText, nullptr));
    }
    // Three serial words, whose hex digits read "123456789012" as the decode test shows.
    const int serial = type == 2 ? 40007 : 1;
    registers[serial] = 0x1234;
    registers[serial + 1] = 0x5678;
    registers[serial + 2] = 0x9012;
    // These override any table value. Later tests expect address 5 and standard code 3 to be
    // written back.
    registers[type == 2 ? 40012 : 142] = 5;
    registers[type == 2 ? 40201 : 139] = 3;
    return registers;
}

class PageWrites : public ::testing::Test {
protected:
    // The view's language is set before the page is built. extra_ is applied last so a test can
    // override any register, including the model word at 40002.
    void Load(int type, const std::string& firmware = "V5.12", uint16_t modelWord = kModel25K) {
        page_.reset();
        link_ = std::make_unique<FakeExchangeLink>(clock_, type);
        link_->SetFirmwareText(firmware);
        view_ = std::make_unique<FakePageView>();
        view_->language = language_;
        registers_ = ValidRegisters(type);
        registers_[40002] = modelWord;
        for (const auto& [reg, value] : extra_) registers_[reg] = value;
        page_ = std::make_unique<CInvParP1>(*link_, *view_, workbook_, true);
        page_->Initialise();
        // At most 40 answers, so a page that never loads fails the assertion below instead of
        // looping. Register numbering needs at most 14.
        for (int i = 0; i < 40 && !page_->editorsLoaded(); ++i) AnswerAndWait();
        ASSERT_TRUE(page_->editorsLoaded());
        // The streamed message is evaluated only when the assertion fails, that is when prompts
        // holds an entry, so front() has one to read.
        ASSERT_TRUE(view_->prompts.empty()) << view_->prompts.front().second;
    }
    // Answers the request outstanding (reads from the registers), then waits the idle time.
    void AnswerAndWait() {
        // ReplyFrom answers whatever request is outstanding from the register map, and the four
        // ticks then let the next request leave.
        for (const auto& word : link_->ReplyFrom(registers_)) page_->OnWord(word);
        Tick(4);
    }
    void Tick(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            clock_.Advance(CInvComSet::kTickMs);
            page_->OnTick();
        }
    }
    // Runs the write or command to its end; the requests it sent.
    std::vector<FakeExchangeLink::Request> Run() {
        const size_t before = link_->requests.size();
        for (int i = 0; i < 40 && page_->result() == WriteResult::Running; ++i) AnswerAndWait();
        return link_->SentSince(before);
    }
    std::vector<FakeExchangeLink::Request> SetAll() {
        // refusal() is streamed, so a refused Set all shows why.
        EXPECT_EQ(page_->OnClicked(p1::kSetAllButton), WriteResult::Running) << page_->refusal();
        auto sent = Run();
        EXPECT_EQ(page_->result(), WriteResult::Done);
        return sent;
    }
    // Where the last write to the register is in the link's requests.
    size_t SentAt(int reg) const {
        for (size_t i = link_->requests.size(); i-- > 0;) {
            if (link_->requests[i].kind == Kind::Write && link_->requests[i].reg == reg) return i;
        }
        return link_->requests.size();
    }
    void Type(const char* field, const std::string& text) {
        // SetFieldText finds the editor by field name; false means the name matched no field.
        ASSERT_TRUE(page_->SetFieldText(field, text)) << field;
    }

    support::FakeClock clock_{1000};
    std::unique_ptr<FakeExchangeLink> link_;
    std::unique_ptr<FakePageView> view_;
    Registers registers_;
    Registers extra_;
    // Null unless a test builds a workbook and points this at it before Load.
    const workbook::ModelWorkbook* workbook_ = nullptr;
    base::Language language_ = base::Language::English;
    std::unique_ptr<CInvParP1> page_;
};

// A refused value's prompt names the field and writes the bounds as the editor shows
// values; the Chinese one is the original program's.
struct RefusalCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> typed;  // field, text, in order
    int editor;
    const char* english;
    const char* chinese;
};

// A bound taken from another field uses the value just taken from its editor; the first
// refused editor gets the prompt and nothing at all is sent.
// The names of the requests of "Set all pars" follow the requests as they went out, so
// that a write stopped part of the way names the right ones.
TEST_F(PageWrites, TheRequestsOfAWriteAreNamedInTheOrderTheyGoOut) {
    // For each numbering, the names list must match the sent requests one for one and in order.
    // The serial request has its own name; every other request is named from its first register
    // and word count.
    for (const int type : {0, 2}) {
        SCOPED_TRACE(::testing::Message() << "protocol type " << type);
        Load(type);
        const auto sent = SetAll();
        const std::vector<std::string> names = page_->RequestTexts();
        ASSERT_EQ(names.size(), sent.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            const std::string expected =
                sent[i].kind == Kind::Serial
                    ? "serial number"
                    : RegisterWriteText(type == 2, sent[i].reg, static_cast<size_t>(sent[i].count));
            EXPECT_EQ(names[i], expected) << "request " << i;
        }
    }
    // The range is first + count - 1: 40201 + 18 - 1 = 40218, and 92 + 23 - 1 = 114. A single word
    // takes the singular form.
    EXPECT_EQ(RegisterWriteText(true, 40201, 18), "registers 40201-40218");
    EXPECT_EQ(RegisterWriteText(true, 40011, 1), "register 40011");
    EXPECT_EQ(RegisterWriteText(false, 92, 23), "indexes 92-114");
    EXPECT_EQ(RegisterWriteText(false, 138, 1), "index 138");
}

TEST_F(PageWrites, ARefusedEditorStopsTheTransferAndNothingIsSent) {
    const std::vector<RefusalCase> cases = {
        {"low voltage under the ultra-low one",
         {{"vacLower", "205"}, {"vacLow", "200"}},
         1102,
         "Vac low-voltage(V) must be between 205.0 and 277.0",
         "请输入一个在 205 和 277 之间的整数。"},
        {"ultra-low bound is its whole part",
         {{"vacLower", "205.9"}, {"vacLow", "204.9"}},
         1102,
         "Vac low-voltage(V) must be between 205.0 and 277.0",
         "请输入一个在 205 和 277 之间的整数。"},
        {"high voltage under 208",
         {{"vacLow", "203"}, {"vacHigh", "207"}},
         1103,
         "Vac high-voltage(V) must be between 208.0 and 310.0",
         "请输入一个在 208 和 310 之间的整数。"},
        {"high voltage under the low one",
         {{"vacLow", "250"}, {"vacHigh", "249"}},
         1103,
         "Vac high-voltage(V) must be between 250.0 and 310.0",
         "请输入一个在 250 和 310 之间的整数。"},
        {"ultra-high under the high one",
         {{"vacHigh", "280"}, {"vacHigher", "279"}},
         1137,
         "Vac ultra high-voltage(V) must be between 280.0 and 310.0",
         "请输入一个在 280 和 310 之间的整数。"},
        {"low frequency under the ultra-low one",
         {{"fLower", "47.5"}, {"fLow", "47.4"}},
         1104,
         "Low-frequency(Hz) must be between 47.50 and 60.00",
         "请输入一个在 47.5 和 60 之间的数字。"},
        {"high frequency under the low one",
         {{"fLow", "51"}, {"fHigh", "50.9"}},
         1105,
         "High frequency(Hz) must be between 51.00 and 65.00",
         "请输入一个在 51 和 65 之间的数字。"},
        {"start voltage above its whole range",
         {{"vpvStart", "301"}},
         1100,
         "Vpv-start(V) must be between 150.0 and 300.0",
         "请输入一个在 150 和 300 之间的整数。"},
        // A label the page repeats is told apart by its field.
        {"time too short",
         {{"tFLow", "9"}},
         1141,
         "Time(ms) (tFLow) must be between 10 and 600000",
         "请输入一个在 10 和 600000 之间的整数。"},
        {"unsigned with a sign",
         {{"tStart", "-60"}},
         1101,
         "T-start(s) must be a whole number, 0 or more",
         "请输入一个正整数。"},
        {"unsigned with a fraction",
         {{"dciLimit", "300.5"}},
         1106,
         "DCI-Limit must be a whole number, 0 or more",
         "请输入一个正整数。"},
        {"integer",
         {{"language", "one"}},
         1108,
         "Language must be a whole number",
         "请输入一个整数。"},
        {"number", {{"kpvGain1", "1e"}}, 1147, "Kpv_Gain_1 must be a number", "请输入一个数字。"},
        {"empty number",
         {{"powerLimit", ""}},
         1179,
         "Full power limit(%) must be a number",
         "请输入一个数字。"},
        {"offset below its range",
         {{"kacOffset1", "-30.1"}},
         1148,
         "Kac_Offset_1(V) must be between -30.0 and 30.0",
         "请输入一个在 -30 和 30 之间的数字。"},
        // No range of its own: the register's word is the limit, never cut to 16 bits.
        {"unranged frequency beyond its word",
         {{"fHigher", "655.36"}},
         1143,
         "Ultra high-frequency(Hz) must be between 0.00 and 655.35",
         "请输入一个在 0 和 655.35 之间的数字。"},
        {"unranged frequency below zero",
         {{"fHigher", "-1"}},
         1143,
         "Ultra high-frequency(Hz) must be between 0.00 and 655.35",
         "请输入一个在 0 和 655.35 之间的数字。"},
        {"serial with a letter",
         {{"serialValue", "12345678901x"}},
         1111,
         "SN must be a whole number, 0 or more",
         "请输入一个正整数。"},
        {"serial of 13 digits",
         {{"serialValue", "1234567890123"}},
         1111,
         "Serial No. input invalid!",
         "Serial No. input invalid!"},
        {"address",
         {{"modbusAddress", "256"}},
         1183,
         "Addr. must be between 0 and 255",
         "请输入一个在 0 和 255 之间的整数。"},
    };
    // Each case runs in both languages, on a page reloaded with type 1 for each run.
    for (const RefusalCase& c : cases) {
        for (const base::Language language : {base::Language::English, base::Language::Chinese}) {
            SCOPED_TRACE(std::string(c.what) +
                         (language == base::Language::English ? ", English" : ", Chinese"));
            language_ = language;
            Load(1);
            for (const auto& [field, text] : c.typed) Type(field, text);
            const size_t before = link_->requests.size();
            EXPECT_EQ(page_->OnClicked(p1::kSetAllButton), WriteResult::Refused);
            // Exactly one prompt: only the first refused editor is reported.
            ASSERT_EQ(view_->prompts.size(), 1u);
            const std::string prompt = language == base::Language::English ? c.english : c.chinese;
            EXPECT_EQ(view_->prompts[0], std::make_pair(c.editor, prompt));
            EXPECT_EQ(page_->result(), WriteResult::Refused);
            // After the refusal, idle time and one answer let traffic resume. Every request after
            // the click must be a read, so the refused click sent nothing.
            Tick(20);
            AnswerAndWait();
            for (size_t i = before; i < link_->requests.size(); ++i) {
                EXPECT_EQ(link_->requests[i].kind, Kind::Read);
            }
        }
    }
}

struct WordCase {
    const char* what;
    int type;
    const char* field;
    const char* text;
    size_t request;  // of "Set all pars"
    size_t position;
    uint16_t word;
    const char* shown;  // the editor afterwards: the value as it went out
};

TEST_F(PageWrites, ValuesGoOutScaledAndRoundedAsTheEditorsThenShow) {
    // request and position locate the word in Set all. 505 ms is 50.5 units of 10 ms, rounded to
    // 51 and shown "510"; 504 gives 50, shown "500". -2.25 rounds away from zero to -23 tenths,
    // which is 65536 - 23 = 0xFFE9. -0.15 must give -2, that is 0xFFFE, and 49.995 must give 5000.
    const std::vector<WordCase> cases = {
        {"whole range checks the whole part", 0, "vpvStart", "300.7", 0, 0, 3007, "300.7"},
        {"time in 10 ms units", 0, "tVacLow", "505", 0, 4, 51, "510"},
        {"time in 10 ms units", 2, "tVacLow", "504", 1, 3, 50, "500"},
        {"negative offset, half away from zero", 1, "kacOffset1", "-2.25", 2, 2, 0xFFE9, "-2.3"},
        {"positive offset", 1, "kacOffset1", "2.25", 2, 2, 23, "2.3"},
        {"negative offset, register numbering", 2, "kacOffset1", "-2.25", 5, 13, 0xFFE9, "-2.3"},
        {"offset, no binary drift", 2, "kpvOffset1", "-0.15", 5, 1, 0xFFFE, "-0.2"},
        {"hundredths, no binary drift", 0, "fLow", "49.995", 0, 10, 5000, "50.00"},
        {"unsigned as is", 2, "dciLimit", "2500", 1, 17, 2500, "2500"},
        {"language as is", 2, "language", "2", 2, 0, 2, "2"},
        {"power reduction", 2, "powerReductionRate", "1.234", 9, 0, 123, "1.23"},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << ", type " << c.type);
        Load(c.type);
        Type(c.field, c.text);
        const auto sent = SetAll();
        ASSERT_GT(sent.size(), c.request);
        ASSERT_GT(sent[c.request].values.size(), c.position);
        EXPECT_EQ(sent[c.request].values[c.position], c.word);
        // The editor is compared after the write: it shows the rounded value that was sent, not
        // the typed text.
        EXPECT_EQ(view_->Text(p1::RowOfField(c.field)->editor), c.shown);
    }
}

// Lets expected words be written as int literals; each one is cast to uint16_t.
std::vector<uint16_t> Words(std::initializer_list<int> words) {
    std::vector<uint16_t> result;
    for (int word : words) result.push_back(static_cast<uint16_t>(word));
    return result;
}

TEST_F(PageWrites, IndexNumberingWritesGridNameCalibrationAndSerial) {
    struct Case {
        int type;
        const char* firmware;
        int calibrationWords;
        int addressAfter;  // -1: the link keeps its address
    };
    // Types 0 and 1 on V5.12 write 21 calibration words from index 122. V8.11 and V8.05 write 19,
    // which leaves out the address word at position 20.
    for (const Case& c : {Case{0, "V5.12", 21, -1}, Case{1, "V5.12", 21, 9},
                          Case{1, "V8.11", 19, -1}, Case{0, "V8.05", 19, -1}}) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " " << c.firmware);
        Load(c.type, c.firmware);
        // Without a workbook, choosing VDE-NEW changes only the standard name. The code word still
        // carries the 3 that was read.
        view_->SelectComboItem(p1::kStandardCombo, 2);  // VDE-NEW, without a workbook only the name
        page_->OnSelectionChanged(p1::kStandardCombo);
        if (c.addressAfter >= 0) Type("modbusAddress", "9");
        Type("serialValue", "210987654321");
        view_->SetChecked(p1::kIslandCheck, true);
        const auto sent = SetAll();
        // Four requests: 92 to 114, whose last word carries the first name word; 115 with the rest
        // of the name; the calibration block from 122; and the serial request.
        ASSERT_EQ(sent.size(), 4u);
        const StandardNameWords name = NameToWords("VDE         ");
        EXPECT_EQ(sent[0].reg, 92);
        EXPECT_EQ(sent[0].values.size(), 23u);
        EXPECT_EQ(sent[0].values[22], name[0]);
        EXPECT_EQ(sent[1].reg, 115);
        EXPECT_EQ(sent[1].values, std::vector<uint16_t>(name.begin() + 1, name.end()));
        EXPECT_EQ(sent[2].reg, 122);
        ASSERT_EQ(sent[2].values.size(), static_cast<size_t>(c.calibrationWords));
        // The island word is inverted as in reading: the ticked box sends 0.
        EXPECT_EQ(sent[2].values[16], 0) << "island word: 0 when ticked";
        EXPECT_EQ(sent[2].values[17], 3) << "the standard code read";
        EXPECT_EQ(sent[2].values[18], c.type);
        if (c.calibrationWords == 21) {
            EXPECT_EQ(sent[2].values[20], c.addressAfter >= 0 ? 9 : 5);
        }
        EXPECT_EQ(sent[3].kind, Kind::Serial);
        EXPECT_EQ(sent[3].number, 210987654321u);
        // The link's slave address changes only when an address word was written, and that happens
        // right after the request to 122. Otherwise it stays at -1.
        if (c.addressAfter >= 0) {
            EXPECT_EQ(link_->slaveAddress, c.addressAfter);
            EXPECT_EQ(link_->addressChangedAfter, SentAt(122) + 1) << "right after request 2";
        } else {
            EXPECT_EQ(link_->slaveAddress, -1);
        }
    }
}

TEST_F(PageWrites, RegisterNumberingWritesElevenRequestsWithTheWordsLastRead) {
    // Registers the page covers without editing them keep what the inverter holds.
    extra_ = {{40102, 0x1111}, {40103, 0x2222}, {40104, 0x3333}, {41009, 999}, {41014, 7},
              {41017, 1001},   {41018, 0xFFFF}, {41049, 998},    {41063, 997}, {41064, 3}};
    for (const uint16_t model : {kModel25K, kModel46K}) {
        SCOPED_TRACE(model == kModel25K ? "2.5K" : "4.6K");
        Load(2, "", model);
        Type("modbusAddress", "17");
        const auto sent = SetAll();
        std::vector<std::pair<int, size_t>> shape;
        for (const auto& request : sent) shape.emplace_back(request.reg, request.values.size());
        const bool large = model == kModel46K;
        // Both models write the same first nine requests. For the 4.6K model, the last two
        // requests to 40405 and 40502 are replaced by two more writes of one word to 40011.
        EXPECT_EQ(
            shape,
            (std::vector<std::pair<int, size_t>>{
                {40101, 5},
                {40201, 18},
                {40305, 1},
                {40403, 1},
                {40011, 1},
                {41007, 14},
                {41047, 19},
                {41101, 6},
                {40007, 6},
                large ? std::pair<int, size_t>{40011, 1} : std::pair<int, size_t>{40405, 1},
                large ? std::pair<int, size_t>{40011, 1} : std::pair<int, size_t>{40502, 6}}));
        ASSERT_EQ(sent.size(), 11u);
        // 40101 to 40105: the two edited words 1500 and 60 enclose the three words that were only
        // read.
        EXPECT_EQ(sent[0].values, Words({1500, 0x1111, 0x2222, 0x3333, 60}));
        EXPECT_EQ(sent[1].values[0], 3) << "standard code";
        EXPECT_EQ(sent[4].values, Words({kWriteEnableWord}));
        // 41010 to 41013 were read as 0.
        EXPECT_EQ(sent[5].values,
                  Words({1000, 0, 999, 0, 0, 0, 0, 7, 1000, 0, 1001, 0xFFFF, 1000, 0}));
        const std::vector<uint16_t> cpu = sent[6].values;
        EXPECT_EQ(cpu[2], 998);
        EXPECT_EQ(cpu[3], 0);
        // cpu[16] to cpu[18] are 41063 to 41065: 997 and 3 were read, and 2000 is written as the
        // DCI shift.
        EXPECT_EQ(cpu[16], 997);
        EXPECT_EQ(cpu[17], 3);
        EXPECT_EQ(cpu[18], 2000) << "DCI shift";
        // 40007 to 40012: three serial words, a 0, the write-enable word at 40011, then the typed
        // address 17 at 40012. The link moves to address 17 right after this request.
        EXPECT_EQ(sent[8].values, Words({0x1234, 0x5678, 0x9012, 0, kWriteEnableWord, 17}));
        EXPECT_EQ(link_->slaveAddress, 17);
        EXPECT_EQ(link_->addressChangedAfter, SentAt(40007) + 1) << "right after request 8";
    }
}

// "VDE" with code 0 matches no entry (nor would a name the list lacks): the combo shows none
// chosen and the name goes back as read, not as the entry the combo showed before.
TEST_F(PageWrites, ANameTheListLacksIsWrittenBackAsRead) {
    const StandardNameWords vde = NameToWords("VDE");
    // Standard code 0 with the name "VDE" matches no combo entry. The name words and code 0 are
    // written back unchanged.
    extra_ = {{139, 0}};
    for (int i = 0; i < 6; ++i) extra_[68 + i] = vde[static_cast<size_t>(i)];
    Load(0);
    EXPECT_EQ(view_->ComboSelection(p1::kStandardCombo), -1);
    auto sent = SetAll();
    EXPECT_EQ(sent[0].values[22], vde[0]);
    EXPECT_EQ(sent[1].values, std::vector<uint16_t>(vde.begin() + 1, vde.end()));
    EXPECT_EQ(sent[2].values[17], 0);

    // Choosing an entry by name then replaces the written name.
    ASSERT_TRUE(page_->ChooseStandard("G83"));
    sent = SetAll();
    EXPECT_EQ(sent[0].values[22], NameToWords("G83")[0]);
}

TEST_F(PageWrites, TheFirstSwitchOfADialogSendsTheWriteEnableWordFirst) {
    // Register numbering: the first switch on a new page sends the write-enable word before the
    // GFCI request. The island click that follows sends no second enable word.
    Load(2);
    view_->SetChecked(p1::kGfciCheck, true);
    EXPECT_EQ(page_->OnClicked(p1::kGfciCheck), WriteResult::Running);
    auto sent = Run();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].reg, kWriteEnableRegister);
    EXPECT_EQ(sent[0].values, Words({kWriteEnableWord}));
    EXPECT_EQ(sent[1].kind, Kind::Gfci);
    EXPECT_EQ(sent[1].values, Words({1}));
    EXPECT_EQ(page_->result(), WriteResult::Done);

    view_->SetChecked(p1::kIslandCheck, true);
    EXPECT_EQ(page_->OnClicked(p1::kIslandCheck), WriteResult::Running);
    sent = Run();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, Kind::Island);
    // The island request carries the link's flag, inverted from the box: ticked sends 0.
    EXPECT_EQ(sent[0].values, Words({0})) << "the link's flag: the box is not ticked";

    // Load builds a new page, so this is again a first switch. Under index numbering it goes out
    // alone.
    Load(0);
    view_->SetChecked(p1::kIsoCheck, false);
    EXPECT_EQ(page_->OnClicked(p1::kIsoCheck), WriteResult::Running);
    sent = Run();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, Kind::Iso);
    EXPECT_EQ(sent[0].values, Words({0}));
}

TEST_F(PageWrites, CommandsAndHowAWriteEnds) {
    Load(1);
    // Only one command runs at a time. Set all is disabled meanwhile, and a second command is
    // refused without changing the running result.
    EXPECT_EQ(page_->OnClicked(p1::kAutoTestButton), WriteResult::Running);
    EXPECT_FALSE(view_->Enabled(p1::kSetAllButton));
    EXPECT_EQ(page_->OnClicked(p1::kClearEnergyButton), WriteResult::Refused) << "one at a time";
    auto sent = Run();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, Kind::SelfTest);
    EXPECT_EQ(page_->result(), WriteResult::Done) << "a refused click leaves the running result";
    EXPECT_TRUE(view_->Enabled(p1::kSetAllButton));

    EXPECT_EQ(page_->OnClicked(p1::kClearEnergyButton), WriteResult::Running);
    sent = Run();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, Kind::ClearEnergy);

    // The second request of the write is never answered: the rest is not sent.
    std::vector<WriteResult> told;
    // The sink must be told exactly once, with TimedOut.
    page_->SetResultSink([&told](WriteResult result) { told.push_back(result); });
    EXPECT_EQ(page_->OnClicked(p1::kSetAllButton), WriteResult::Running);
    // The page first has a cycle read outstanding; the write's own requests follow it.
    AnswerAndWait();  // the read outstanding
    AnswerAndWait();  // request 0
    ASSERT_EQ(link_->requests.back().reg, 115);
    // Request 1, to 115, is never answered. After 40 ticks the page stops with TimedOut, sends
    // nothing further and refuses Set all.
    Tick(40);
    EXPECT_TRUE(page_->stopped());
    EXPECT_EQ(page_->result(), WriteResult::TimedOut);
    EXPECT_EQ(told, std::vector<WriteResult>{WriteResult::TimedOut});
    EXPECT_EQ(link_->requests.back().reg, 115);
    EXPECT_EQ(page_->OnClicked(p1::kSetAllButton), WriteResult::Refused);
}

TEST_F(PageWrites, NothingCanBeWrittenBeforeTheFirstCycleHasLoadedTheEditors) {
    // Built without Load, so nothing is answered and the editors never load. Every command is
    // refused, and only Initialise's read was sent.
    link_ = std::make_unique<FakeExchangeLink>(clock_, 2);
    view_ = std::make_unique<FakePageView>();
    page_ = std::make_unique<CInvParP1>(*link_, *view_, workbook_, true);
    page_->Initialise();
    for (int control :
         {p1::kSetAllButton, p1::kAutoTestButton, p1::kClearEnergyButton, p1::kGfciCheck}) {
        EXPECT_EQ(page_->OnClicked(control), WriteResult::Refused) << control;
    }
    EXPECT_EQ(link_->requests.size(), 1u);
}

TEST_F(PageWrites, DefaultsKeepSerialAddressAndStandardCode) {
    Load(2);
    Type("vacLow", "210");
    // Defaults restores 203.0 in editor 1102 but keeps the serial, the address and the standard
    // code that were read. The write shows this: 2030 at 40202, code 3 at 40201 and address 5 at
    // 40012.
    page_->OnClicked(p1::kDefaultsButton);
    EXPECT_EQ(view_->Text(1102), "203.0");
    EXPECT_EQ(view_->Text(p1::kSerialEditor), "123456789012");
    const auto sent = SetAll();
    EXPECT_EQ(sent[1].values[1], 2030);
    EXPECT_EQ(sent[1].values[0], 3) << "standard code read";
    EXPECT_EQ(sent[8].values[5], 5) << "address read";
}

TEST_F(PageWrites, AProductCodeBecomesTheSerialNumberWithTheSiteDigit) {
    Load(2);
    // Old-style code of an unknown model (code 999) from 2010: the site digit leads.
    Type("serialValue", "Z90Z101001");
    // Completion turns the product code into a 12-digit serial and enables the site combo.
    // Choosing site item 2 then replaces the leading digit with 3.
    page_->OnClicked(p1::kCompletionButton);
    EXPECT_EQ(view_->Text(p1::kSerialEditor), "199910005001");
    EXPECT_TRUE(view_->Enabled(p1::kSiteCombo));
    view_->SelectComboItem(p1::kSiteCombo, 2);
    page_->OnSelectionChanged(p1::kSiteCombo);
    EXPECT_EQ(view_->Text(p1::kSerialEditor), "399910005001");
    const auto sent = SetAll();
    // The serial words carry the digits as hex nibbles: "399910005001" becomes 0x3999, 0x1000,
    // 0x5001.
    EXPECT_EQ(sent[8].values, Words({0x3999, 0x1000, 0x5001, 0, kWriteEnableWord, 5}));

    // A code that does not decode is never sent as a serial number.
    Type("serialValue", "Z90ZAAAAAA");
    // The refusal prompt goes to the serial editor.
    EXPECT_EQ(page_->OnClicked(p1::kSetAllButton), WriteResult::Refused);
    EXPECT_EQ(view_->prompts.back().first, p1::kSerialEditor);
}

std::string Tenths(double value) {
    char text[32];
    // Rounds to tenths before printing, so for example 212.04 gives "212.0", the text expected in
    // editor 1102.
    std::snprintf(text, sizeof text, "%3.1f", std::round(value * 10) / 10);
    return text;
}

TEST_F(PageWrites, AStandardChosenByHandFillsTheEditorsFromTheWorkbook) {
    // The parameter sheet is loaded before Close and queried after it. kG59 is both the workbook
    // column and the combo index.
    workbook::ModelWorkbook workbook(base::ModelFamily::SinglePhase);
    ASSERT_TRUE(workbook.OpenFile(std::string(PELORANE_ASSETS_DIR) + "/datacfg-sp.xls"));
    workbook.LoadParameterSheet();
    workbook.Close();
    workbook_ = &workbook;
    Load(0);
    constexpr int kG59 = 4;
    double vacLow = 0;
    double tVacLow = 0;
    double code = 0;
    // A return of 0 is asserted before each value is used. Rows 2, 4 and 25 give vacLow, tVacLow
    // and the standard code.
    ASSERT_EQ(workbook.ParameterDefault(2, kG59, vacLow), 0);
    ASSERT_EQ(workbook.ParameterDefault(4, kG59, tVacLow), 0);
    ASSERT_EQ(workbook.ParameterDefault(25, kG59, code), 0);
    // A value typed before choosing a standard must survive the choice.
    Type("kpvGain1", "101.5");  // typed before: the standard leaves it
    ASSERT_TRUE(page_->ChooseStandard("G59"));
    EXPECT_EQ(view_->ComboSelection(p1::kStandardCombo), kG59);
    EXPECT_EQ(view_->Text(1102), Tenths(vacLow));
    EXPECT_EQ(view_->Text(1147), "101.5");
    const auto sent = SetAll();
    EXPECT_EQ(sent[0].values[2], static_cast<uint16_t>(std::lround(vacLow * 10)));
    // The time goes out as whole milliseconds divided into 10 ms units, rounded.
    EXPECT_EQ(sent[0].values[4], static_cast<uint16_t>(std::lround(std::trunc(tVacLow) / 10)));
    const StandardNameWords name = NameToWords("G59");
    EXPECT_EQ(sent[0].values[22], name[0]);
    EXPECT_EQ(sent[1].values, std::vector<uint16_t>(name.begin() + 1, name.end()));
    EXPECT_EQ(sent[2].values[17], static_cast<uint16_t>(code)) << "the workbook's standard code";
    // A name the standard list lacks is not chosen.
    EXPECT_FALSE(page_->ChooseStandard("G60"));
}

// A workbook whose G83 column holds only some parameters: the others keep their values.
TEST_F(PageWrites, AParameterTheWorkbookLacksKeepsItsValue) {
    // Builds the sheet in memory: Parameter, min and max columns, then one number column per
    // standard name. Only the G83 column holds values.
    workbook::ModelWorkbook workbook(base::ModelFamily::SinglePhase);
    workbook::SheetTable sheet;
    sheet.fieldNames = {"Parameter", "min", "max"};
    std::vector<workbook::ColumnSpec> specs = {{"Parameter", workbook::ColumnSpec::Text},
                                               {"min", workbook::ColumnSpec::Number},
                                               {"max", workbook::ColumnSpec::Number}};
    for (const std::string& name : workbook.standardNames()) {
        sheet.fieldNames.push_back(name);
        specs.push_back({name, workbook::ColumnSpec::Number});
    }
    constexpr size_t kG83 = 3;
    // Each row has 3 + standard-count cells. G83 is standard 3, so its value sits in cell 6; a
    // nullopt row leaves the cell empty.
    const auto row = [&](const char* name, std::optional<double> g83) {
        std::vector<workbook::Cell> cells(3 + workbook.standardNames().size());
        cells[0] = {workbook::Cell::Kind::Text, 0.0, name};
        if (g83) cells[3 + kG83] = {workbook::Cell::Kind::Number, *g83, {}};
        return cells;
    };
    // VacHigh has no G83 value, so the typed 275 stays. 212.04 is shown as "212.0" and written as
    // 2120. 1234.9 ms is cut to 1234, which is 123 units of 10 ms, shown as "1230".
    sheet.records = {row("VacLow(V)", 212.04), row("VacHigh(V)", std::nullopt),
                     row("T-VacLow(ms)", 1234.9), row("STANDARD_CODE", 9)};
    workbook::RecordsetCursor cursor(sheet);
    workbook.ReadSheet(workbook::ModelWorkbook::kParameterSlot, cursor, specs);
    workbook_ = &workbook;
    Load(2);
    Type("vacHigh", "275");
    ASSERT_TRUE(page_->ChooseStandard("G83"));
    EXPECT_EQ(view_->Text(1102), "212.0");
    EXPECT_EQ(view_->Text(1103), "275.0");
    EXPECT_EQ(view_->Text(1135), "1230") << "whole milliseconds, then the register's 10 ms";
    EXPECT_EQ(view_->Text(1104), "48.00") << "not in the sheet";
    const auto sent = SetAll();
    // The 40201 block starts with code 9 from STANDARD_CODE, then 2120, the 1800 default, 123, and
    // 2750 from the typed vacHigh. fLow stays at its default of 4800.
    EXPECT_EQ(sent[1].values, Words({9, 2120, 1800, 123, 10, 2750, 2900, 50, 10, 4800, 4500, 50, 10,
                                     5200, 5500, 50, 10, 3000}));
}

}  // namespace
}  // namespace pelorane::params
