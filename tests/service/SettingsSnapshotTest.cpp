/*
 * Tests CSettingsSnapshot: capturing a grid page's editors, checks and standard, writing them as
 * JSON, reading them back, and turning a loaded file into the words the page plans to send.
 * Snapshots are serialised with ToJson, often edited as plain text, and parsed again with
 * FromJson. FromJson's SnapshotLoad holds either a snapshot or an error naming the file. WordsFor
 * then maps the file's fields onto page words, with a refusal or notes, and PrepareWords on the
 * page plans the write from them. Further tests cover identity checks against the connected
 * inverter, reading version 1 files, saving and loading on disk, and UnitOfLabel.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "params/GridPageRig.h"
#include "service/SettingsSnapshot.h"

namespace pelorane::service {
namespace {

using params::testing::GridPageRig;

// The members are serial number, model, one firmware line, protocol type 2 and the three-phase
// family. The identity test copies this and changes one member at a time.
DeviceIdentity ThreePhaseInverter() {
    return {"123456789012", "10K", {"DSP version: 2.91"}, 2, base::ModelFamily::ThreePhase};
}

class SettingsSnapshotOnGridPage : public GridPageRig {
protected:
    // A fixed local time text lets the round trip compare localTime exactly.
    CSettingsSnapshot Capture() {
        return CSettingsSnapshot::Capture(*page_, *view_, ThreePhaseInverter(),
                                          "2026-12-15 21:30:00");
    }
};

// The whole point of a snapshot: loaded into an inverter that holds other values, the
// write sends exactly the words the page it came from would have sent.
TEST_F(SettingsSnapshotOnGridPage, LoadedIntoAnotherInverterTheWriteSendsTheSavedWords) {
    Load();
    Type("VacHigh(V)", "260");
    Click(params::mp2::kSetAllButton);
    // The register VacHigh lives in is set by hand to the written 2600, so the capture taken after
    // the write holds 260.0.
    image_[40206] = 2600;
    for (int i = 0; i < 10; ++i) AnswerAndWait();
    const CSettingsSnapshot saved = Capture();
    const auto wanted = link_.requests;

    // The inverter gets values other than the saved ones: 3000 reads as 300.0 and 2650 as 265.0.
    // The plan must therefore move both settings back.
    image_[40101] = 3000;  // another start voltage
    image_[40206] = 2650;  // another trip voltage
    Load();
    const SnapshotLoad loaded = CSettingsSnapshot::FromJson(saved.ToJson(), "saved.json");
    ASSERT_TRUE(loaded.snapshot) << loaded.error;
    // WordsFor maps each of the file's fields onto this page's words. An empty refusal means the
    // page accepted every value.
    const LoadedWords words = loaded.snapshot->WordsFor(*page_);
    ASSERT_TRUE(words.refusal.empty()) << words.refusal;
    const params::PlanResult planned = page_->PrepareWords(words.words);
    ASSERT_TRUE(planned.plan) << planned.refusal;
    // Each change runs from the current inverter's value to the file's value: PV1 Start from 300.0
    // to 250.0, and VacHigh from 265.0 to 260.0.
    EXPECT_EQ(planned.plan->changes,
              (std::vector<params::SettingChange>{{"PV1 Start(V)", "300.0", "250.0"},
                                                  {"VacHigh(V)", "265.0", "260.0"}}));
    ASSERT_EQ(page_->Commit(), params::WriteResult::Running);
    const auto sent = Run();
    // The first word of the first request starts at 40101 and holds 2500. The sixth word of the
    // second request is 40201+5 = 40206, which holds 2600. These are the saved words, not the
    // inverter's.
    ASSERT_EQ(sent.size(), 9u);
    EXPECT_EQ(sent[0].values[0], 2500);
    EXPECT_EQ(sent[1].values[5], 2600);
}

// Loading a file onto the inverter it was saved from plans no change, whatever its editors
// would have made of the values; a value edited in the file changes exactly its register.
TEST_F(SettingsSnapshotOnGridPage, TheSameInverterPlansNothingAnEditedValueExactlyItsRegister) {
    // The raw word is stored so the check covers words, not texts: a reformatted time still plans
    // no change.
    image_[40421] = 0x0705;  // a schedule time the editor shows as 07:05
    Load();
    std::string text = Capture().ToJson();
    const auto unchanged =
        CSettingsSnapshot::FromJson(text, "same.json").snapshot->WordsFor(*page_);
    const params::PlanResult same = page_->PrepareWords(unchanged.words);
    ASSERT_TRUE(same.plan) << same.refusal;
    // On failure, the first change line is printed to show what was planned.
    EXPECT_FALSE(same.plan->sendsSomething()) << params::ChangeLines(*same.plan).front();
    // Discarding clears the prepared plan so the next PrepareWords starts afresh.
    page_->Discard();

    const std::string vacLow = R"("value": "203.0")";
    ASSERT_NE(text.find(vacLow), std::string::npos);
    // The first "203.0" in the text is VacLow's value. It becomes the bare number 199, so a
    // numeric value is accepted as well as a string.
    text.replace(text.find(vacLow), vacLow.size(), R"("value": 199)");
    const auto edited = CSettingsSnapshot::FromJson(text, "edited.json").snapshot->WordsFor(*page_);
    ASSERT_TRUE(edited.refusal.empty()) << edited.refusal;
    const params::PlanResult one = page_->PrepareWords(edited.words);
    ASSERT_TRUE(one.plan) << one.refusal;
    EXPECT_EQ(one.plan->changes,
              (std::vector<params::SettingChange>{{"VacLow(V)", "203.0", "199.0"}}));
    int changedWords = 0;
    for (const params::PlannedRequest& request : one.plan->requests) {
        for (const params::PlannedWord& word : request.words) {
            // Control words and words sent unchanged from what was reported are skipped. Only
            // settings the edit really changes are counted, and there must be exactly one, at
            // 40202.
            if (word.role == params::WordRole::Control || word.reported == word.word) continue;
            ++changedWords;
            EXPECT_EQ(word.address, 40202);
        }
    }
    EXPECT_EQ(changedWords, 1);
}

TEST_F(SettingsSnapshotOnGridPage, AValueThePageRefusesRefusesTheFileNamingFieldAndFile) {
    Load();
    std::string text = Capture().ToJson();
    const std::string vacHigh = R"("value": "270.0")";
    ASSERT_NE(text.find(vacHigh), std::string::npos);
    // "hot" is no value the VacHigh editor can take. In a captured file the field key and label
    // are both VacHigh(V), so the refusal names each, after the file path.
    text.replace(text.find(vacHigh), vacHigh.size(), R"("value": "hot")");
    const auto words =
        CSettingsSnapshot::FromJson(text, "/site/bad.json").snapshot->WordsFor(*page_);
    EXPECT_NE(words.refusal.find("/site/bad.json: VacHigh(V) (VacHigh(V)) is \"hot\""),
              std::string::npos)
        << words.refusal;
    // The refusal also states that nothing reached the inverter.
    EXPECT_NE(words.refusal.find("Nothing was sent."), std::string::npos) << words.refusal;
}

TEST_F(SettingsSnapshotOnGridPage, KeepsEveryEditorWithItsUnitTheChecksAndTheStandard) {
    Load();
    const CSettingsSnapshot snapshot = Capture();
    // The snapshot holds one field per page editor.
    ASSERT_EQ(snapshot.fields().size(), page_->Fields().size());
    const auto vacHigh =
        std::find_if(snapshot.fields().begin(), snapshot.fields().end(),
                     [](const SnapshotField& f) { return f.label == "VacHigh(V)"; });
    ASSERT_NE(vacHigh, snapshot.fields().end());
    EXPECT_EQ(vacHigh->value, "270.0");
    EXPECT_EQ(vacHigh->unit, "V");
    EXPECT_FALSE(snapshot.checks().empty());
    EXPECT_EQ(snapshot.standardCode(), 2);
    // The program version comes from the build's PELORANE_PROGRAM_VERSION.
    EXPECT_EQ(snapshot.programVersion(), PELORANE_PROGRAM_VERSION);

    // A round trip through JSON must keep fields, checks, identity, standard name and local time.
    const SnapshotLoad again = CSettingsSnapshot::FromJson(snapshot.ToJson(), "x");
    ASSERT_TRUE(again.snapshot) << again.error;
    EXPECT_EQ(again.snapshot->fields(), snapshot.fields());
    EXPECT_EQ(again.snapshot->checks(), snapshot.checks());
    EXPECT_EQ(again.snapshot->identity(), snapshot.identity());
    EXPECT_EQ(again.snapshot->standardName(), snapshot.standardName());
    EXPECT_EQ(again.snapshot->localTime(), "2026-12-15 21:30:00");
}

TEST_F(SettingsSnapshotOnGridPage, AFieldThePageLacksIsLeftOutWithANote) {
    Load();
    std::string text = Capture().ToJson();
    // The entry keeps its label but gets a field key and a register of -1 that name no page
    // setting.
    const std::string vacHigh = "\"field\": \"VacHigh(V)\"";
    ASSERT_NE(text.find(vacHigh), std::string::npos);
    text.replace(text.find(vacHigh), vacHigh.size(), "\"field\": \"noSuchField\"");
    const std::string reg = "\"register\": 40206";
    ASSERT_NE(text.find(reg), std::string::npos);
    text.replace(text.find(reg), reg.size(), "\"register\": -1");
    const SnapshotLoad loaded = CSettingsSnapshot::FromJson(text, "x");
    ASSERT_TRUE(loaded.snapshot) << loaded.error;
    // The load itself succeeds. WordsFor leaves the entry out with one note naming its label and
    // key.
    const LoadedWords words = loaded.snapshot->WordsFor(*page_);
    ASSERT_EQ(words.notes.size(), 1u);
    EXPECT_NE(words.notes[0].find("no setting VacHigh(V) (noSuchField)"), std::string::npos)
        << words.notes[0];
}

TEST(SettingsSnapshotIdentity, AnotherFamilyIsRefusedAnotherModelOrSerialNumberWarned) {
    // Each case holds: a description, the connected identity, whether it must be refused, and
    // fragments the joined warnings must contain. An empty list means no warnings at all.
    struct Case {
        const char* what;
        DeviceIdentity connected;
        bool refused;
        std::vector<std::string> warningParts;
    };
    const DeviceIdentity same = ThreePhaseInverter();
    DeviceIdentity otherSerial = same;
    otherSerial.serialNumber = "999999999999";
    DeviceIdentity otherModel = same;
    otherModel.model = "20K";
    DeviceIdentity otherFamily = same;
    otherFamily.family = base::ModelFamily::SinglePhase;
    DeviceIdentity otherFirmware = same;
    otherFirmware.firmware = {"DSP version: 3.00"};
    // Only another family refuses. Firmware differences pass silently, and another serial number
    // or model warns, naming both values.
    const std::vector<Case> cases = {
        {"the same inverter", same, false, {}},
        {"newer firmware", otherFirmware, false, {}},
        {"another serial number", otherSerial, false, {"SN 123456789012", "SN 999999999999"}},
        {"another model", otherModel, false, {"model 10K", "is 20K"}},
        {"another family", otherFamily, true, {}},
    };
    for (const Case& c : cases) {
        // The file always describes a three-phase 10K with serial 123456789012, so each case
        // differs from it in exactly one member.
        const SnapshotLoad file = CSettingsSnapshot::FromJson(
            R"({"format": "pelorane-settings", "version": 1, "program": "0.1.0", "localTime": "",
                "inverter": {"serialNumber": "123456789012", "model": "10K", "firmware": [],
                             "protocolType": 2, "family": "three-phase"},
                "standard": {"name": "G59", "code": 2}, "fields": [], "checks": []})",
            "file");
        ASSERT_TRUE(file.snapshot) << file.error;
        const IdentityVerdict verdict = file.snapshot->Check(c.connected);
        // A case counts as refused exactly when the verdict's refusal text is non-empty.
        EXPECT_EQ(!verdict.refusal.empty(), c.refused) << c.what;
        std::string warnings;
        for (const std::string& w : verdict.warnings) warnings += w + "\n";
        for (const std::string& part : c.warningParts) {
            EXPECT_NE(warnings.find(part), std::string::npos) << c.what << ": " << warnings;
        }
        if (c.warningParts.empty()) {
            EXPECT_TRUE(verdict.warnings.empty()) << c.what << ": " << warnings;
        }
    }
}

// A version 1 file as this program first wrote it: later programs must go on reading it.
TEST(SettingsSnapshotFile, AFirstVersionFileIsRead) {
    // This file uses the single-phase family, a check that is ticked and a bare "264" value. All
    // must load as written.
    const SnapshotLoad loaded = CSettingsSnapshot::FromJson(R"json({
  "format": "pelorane-settings", "version": 1, "program": "0.1.0",
  "localTime": "2026-12-15 21:30:00",
  "inverter": {"serialNumber": "123456789012", "model": "3K", "firmware": ["DSP: 5.12"],
               "protocolType": 2, "family": "single-phase"},
  "standard": {"name": "VDE-NEW", "code": 2},
  "fields": [{"field": "vacHigh", "label": "Vac high-voltage(V)", "value": "264", "unit": "V"}],
  "checks": [{"label": "GFCI", "checked": true}]
})json",
                                                            "old.json");
    ASSERT_TRUE(loaded.snapshot) << loaded.error;
    EXPECT_EQ(loaded.snapshot->identity().family, base::ModelFamily::SinglePhase);
    // The value stays the text it was in the file, not reformatted to "264.0".
    EXPECT_EQ(loaded.snapshot->fields().at(0).value, "264");
    EXPECT_TRUE(loaded.snapshot->checks().at(0).checked);
    EXPECT_EQ(loaded.snapshot->standardName(), "VDE-NEW");
}

TEST(SettingsSnapshotFile, ADamagedOrNewerFileIsRefusedNamingTheFile) {
    // good holds every member after format and version. Each case prepends its own opening.
    const std::string good =
        R"("program": "1", "localTime": "", "inverter": {"serialNumber": "1", "model": "", "firmware": [],
           "protocolType": 2, "family": "single-phase"}, "standard": {"name": "", "code": 0},
           "fields": [], "checks": [])";
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"format\": \"pelorane-settings\", \"vers",
         "is not a Pelorane settings file"},
        {"another JSON file", R"({"version": 1})", "is not a Pelorane settings file"},
        {"no version", R"({"format": "pelorane-settings", )" + good + "}",
         "no valid format version"},
        {"a newer version", R"({"format": "pelorane-settings", "version": 3, )" + good + "}",
         "newer Pelorane (file format 3)"},
        {"a missing member", R"({"format": "pelorane-settings", "version": 1, "program": "1"})",
         "is damaged"},
        {"a value of another type",
         R"({"format": "pelorane-settings", "version": 1, )" + good.substr(0, good.size() - 15) +
             R"("fields": [{"field": 3}], "checks": []})",
         "is damaged"},
        {"an unknown family",
         R"({"format": "pelorane-settings", "version": 1, "program": "1", "localTime": "",
             "inverter": {"serialNumber": "1", "model": "", "firmware": [], "protocolType": 2,
             "family": "two-phase"}, "standard": {"name": "", "code": 0}, "fields": [], "checks": []})",
         "unknown model family two-phase"},
    };
    // Every error must begin with the file path and a space, then contain the case's reason.
    for (const Case& c : cases) {
        const SnapshotLoad loaded = CSettingsSnapshot::FromJson(c.text, "/data/site.json");
        EXPECT_FALSE(loaded.snapshot) << c.what;
        EXPECT_EQ(loaded.error.rfind("/data/site.json ", 0), 0u) << c.what << ": " << loaded.error;
        EXPECT_NE(loaded.error.find(c.reason), std::string::npos) << c.what << ": " << loaded.error;
    }
}

TEST(SettingsSnapshotFile, SavedAndLoadedThroughTheDiskOrAMessageNamingTheFile) {
    const testing::TempFolder folder;
    const SnapshotLoad made = CSettingsSnapshot::FromJson(
        R"({"format": "pelorane-settings", "version": 1, "program": "1", "localTime": "t",
            "inverter": {"serialNumber": "1", "model": "", "firmware": [], "protocolType": 2,
            "family": "single-phase"}, "standard": {"name": "", "code": 0},
            "fields": [{"field": "f", "label": "F Hz", "value": "50.00", "unit": "Hz"}], "checks": []})",
        "made");
    ASSERT_TRUE(made.snapshot) << made.error;
    const auto file = folder.path() / "site.json";
    // Save writes the file that Load then reads back, with the same fields.
    ASSERT_TRUE(made.snapshot->Save(file).ok());
    const SnapshotLoad loaded = CSettingsSnapshot::Load(file);
    ASSERT_TRUE(loaded.snapshot) << loaded.error;
    EXPECT_EQ(loaded.snapshot->fields(), made.snapshot->fields());

    const auto missing = folder.path() / "missing.json";
    // Loading a missing file gives an error naming its full path.
    EXPECT_NE(CSettingsSnapshot::Load(missing).error.find(missing.string()), std::string::npos);
    const base::Status intoNowhere =
        made.snapshot->Save(folder.path() / "no" / "such" / "folder.json");
    EXPECT_FALSE(intoNowhere.ok());
    EXPECT_NE(intoNowhere.message().find("folder.json"), std::string::npos)
        << intoNowhere.message();
}

TEST(SettingsSnapshotUnit, IsWhatTheLabelsLastParenthesesHold) {
    const std::vector<std::pair<std::string, std::string>> cases = {{"VacHigh(V)", "V"},
                                                                    {"Vac high-voltage(V)", "V"},
                                                                    {"Time 1(hh:mm)", "hh:mm"},
                                                                    {"Power factor", ""},
                                                                    {"(a) b", ""},
                                                                    {"Fac(Hz)x", ""},
                                                                    {"Q(U) slope(%)", "%"}};
    // Only a label ending in ")" has a unit, taken from its last parentheses. "Fac(Hz)x" and "(a)
    // b" give no unit, while "Q(U) slope(%)" gives "%".
    for (const auto& [label, unit] : cases) EXPECT_EQ(UnitOfLabel(label), unit) << label;
}

}  // namespace
}  // namespace pelorane::service
