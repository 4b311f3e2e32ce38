// Settings files against the simulated inverter, in every protocol type of both families,
// with a distinct word in every settings register so that no two settings can stand in for
// each other: a file loaded onto the inverter it was saved from sends nothing, a value
// edited in the file changes exactly its register, and a file from another inverter never
// changes the serial number or the slave address.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "FakePageView.h"
#include "SimulatedLink.h"
#include "params/InvParP1.h"
#include "params/MInvP2.h"
#include "params/WriteEnable.h"
#include "service/SettingsSnapshot.h"
#include "service/TempFolder.h"
#include "service/WriteSession.h"
#include "support/FakeClock.h"

namespace pelorane::params {
namespace {

using namespace std::chrono_literals;
using base::ModelFamily;
using Image = std::map<int, uint16_t>;

// The slave address every simulator is configured with and the page uses for protocol types 1 and
// 2; the identity test checks that it survives a foreign file.
constexpr uint8_t kSlave = 5;

// One test parameter, a model family and a protocol type; the suite runs five of them, with no
// three-phase type 0.
struct Inverter {
    ModelFamily family;
    int protocolType;
};

// Builds test names such as "SinglePhaseType2"; any family other than single-phase is named
// "ThreePhase".
std::string NameOf(const ::testing::TestParamInfo<Inverter>& info) {
    return std::string(info.param.family == ModelFamily::SinglePhase ? "SinglePhase"
                                                                     : "ThreePhase") +
           "Type" + std::to_string(info.param.protocolType);
}

// One simulated inverter with its settings page read.
class ReadInverter {
public:
    // Reply words are forwarded only once page_ exists, so words pumped before Open creates the
    // page are dropped.
    ReadInverter(Inverter inverter, uint64_t serial)
        : inverter_(inverter), sim_(Config(inverter, serial), [this](const link::ReplyWord& word) {
              if (page_) page_->OnWord(word);
          }) {}

    ::testing::AssertionResult Open(bool distinctSettings) {
        if (::testing::AssertionResult opened = sim_.Open(); !opened) return opened;
        // The image is made distinct before the page is created, so the first cycle already reads
        // the distinct words.
        if (distinctSettings) MakeSettingsDistinct();
        sim_.com().SetFirmwareText("V5.12");
        // Type 0 addresses the inverter by the serial bytes taken from the simulated image; the
        // other types use kSlave.
        if (inverter_.protocolType == 0) {
            sim_.com().SetDeviceAddress(sim_.inverter().SerialBytes());
        } else {
            sim_.com().SetSlaveAddress(kSlave);
        }
        if (inverter_.family == ModelFamily::SinglePhase) {
            page_ = std::make_unique<CInvParP1>(sim_.link(), view_, nullptr, true);
        } else {
            // The three-phase page is given the simulator's frozen clock through SetLocalClock.
            auto page = std::make_unique<CMInvP2>(sim_.link(), view_, nullptr, true);
            page->SetLocalClock(sim_.clock());
            page_ = std::move(page);
        }
        page_->Initialise();
        // Steps until the first cycle is read, the page stops, or 30 seconds of wall time pass;
        // only the first of these counts as success.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!page_->firstCycleDone() && !page_->stopped() &&
               std::chrono::steady_clock::now() < deadline)
            Step();
        if (!page_->firstCycleDone())
            return ::testing::AssertionFailure() << "the page did not read its cycle";
        return ::testing::AssertionSuccess();
    }
    // The page is stopped before the simulated link is closed, and closing discards any reply
    // words still queued.
    ~ReadInverter() {
        if (page_) page_->Stop();
        sim_.Close();
    }

    // The page's OnTick runs only while the link is idle; while a request is outstanding the step
    // pumps reply words for up to 20 ms instead.
    void Step() {
        sim_.Step([this] { page_->OnTick(); });
    }

    // Sends the plan through a write session and moves on until its verdict.
    service::WriteVerdict Write(const WritePlan& plan, service::CWriteSession& session) {
        // If the session refuses to start, the loop below is skipped and the call records a
        // failure and returns an empty verdict.
        const service::WriteStart start = session.Begin(*page_, plan, {"settings", {}});
        EXPECT_TRUE(start.started()) << start.message;
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (start.started() && std::chrono::steady_clock::now() < deadline) {
            // Advance is asked before each step, so a verdict that is already reached returns
            // without stepping the page again.
            if (std::optional<service::WriteVerdict> verdict = session.Advance()) return *verdict;
            Step();
        }
        ADD_FAILURE() << "no verdict: " << session.progress();
        return {};
    }

    std::string Saved() {
        // A fixed time text keeps the saved file independent of when the test runs.
        return service::CSettingsSnapshot::Capture(*page_, view_, {}, "2026-12-16 09:00:00")
            .ToJson();
    }
    service::LoadedWords WordsOf(const std::string& file) {
        const service::SnapshotLoad loaded =
            service::CSettingsSnapshot::FromJson(file, "site.json");
        EXPECT_TRUE(loaded.snapshot) << loaded.error;
        // When the file does not parse, the failed expectation is recorded and empty words are
        // returned.
        return loaded.snapshot ? loaded.snapshot->WordsFor(*page_) : service::LoadedWords{};
    }

    Image Everything() { return sim_.inverter().Image(sim::ImagePart::All); }
    Image Settings() { return sim_.inverter().Image(sim::ImagePart::Settings); }
    CParameterPage& page() { return *page_; }
    testing::SimulatedLink& sim() { return sim_; }

private:
    static sim::SimConfig Config(Inverter inverter, uint64_t serial) {
        sim::SimConfig config;
        config.family = inverter.family;
        config.protocolType = inverter.protocolType;
        config.slaveAddress = kSlave;
        config.serialNumber = serial;
        return config;
    }
    // Words no page would choose, each register its own; the serial number and slave
    // address stay what the configuration says.
    void MakeSettingsDistinct() {
        sim::CInverterSim& inverter = sim_.inverter();
        const base::SerialBytes serial = inverter.SerialBytes();
        const uint8_t address = inverter.SlaveAddress();
        uint16_t word = 0x0101;
        for (const auto& [reg, value] : inverter.Image(sim::ImagePart::Settings)) {
            inverter.SetRegister(reg, word);
            // A word that moved the serial number or slave address is undone at once, so that
            // register keeps its configured value.
            if (inverter.SerialBytes() != serial || inverter.SlaveAddress() != address)
                inverter.SetRegister(reg, value);
            word = static_cast<uint16_t>(word + 0x0103);
        }
    }

    const Inverter inverter_;
    testing::SimulatedLink sim_;
    testing::FakePageView view_;
    std::unique_ptr<CParameterPage> page_;
};

class SnapshotAgainstSim : public ::testing::TestWithParam<Inverter> {
protected:
    // The first register of the field's setting on the inverter's page and its text.
    std::pair<int, std::string> Field(ReadInverter& inverter) {
        const char* field =
            GetParam().family == ModelFamily::SinglePhase ? "vacHigh" : "VacHigh(V)";
        return {inverter.page().FieldRegister(field), field};
    }

    support::FakeClock clock_;
    service::testing::TempFolder data_;
    // One write session over a temporary folder and a fake clock, shared by all writes of a test.
    service::CWriteSession session_{data_.path(), clock_};
};

TEST_P(SnapshotAgainstSim, TheSameInverterSendsNothingAnEditedValueChangesExactlyItsRegister) {
    ReadInverter inverter(GetParam(), 123456789012ULL);
    ASSERT_TRUE(inverter.Open(true));
    // The file holds exactly what the first cycle read, so loading it back must plan no writes.
    std::string file = inverter.Saved();

    const service::LoadedWords same = inverter.WordsOf(file);
    ASSERT_TRUE(same.refusal.empty()) << same.refusal;
    const PlanResult nothing = inverter.page().PrepareWords(same.words);
    ASSERT_TRUE(nothing.plan) << nothing.refusal;
    EXPECT_FALSE(nothing.plan->sendsSomething()) << ChangeLines(*nothing.plan).front();
    // The empty plan is discarded before the edited file is planned.
    inverter.page().Discard();

    // VacHigh edited by hand in the file, as a number.
    const auto [reg, field] = Field(inverter);
    const std::string entry = "\"field\": \"" + field + "\"";
    const size_t at = file.find(entry);
    ASSERT_NE(at, std::string::npos);
    // The text from the first "value": after that field's entry up to the next comma is replaced
    // with 260, so the edit relies on a comma following the value.
    const size_t value = file.find("\"value\": ", at);
    file.replace(value, file.find(',', value) - value, "\"value\": 260");
    const service::LoadedWords edited = inverter.WordsOf(file);
    ASSERT_TRUE(edited.refusal.empty()) << edited.refusal;
    const PlanResult one = inverter.page().PrepareWords(edited.words);
    ASSERT_TRUE(one.plan) << one.refusal;
    // Exactly one planned change shows that the edit reached only that field and nothing else in
    // the file differed.
    ASSERT_EQ(one.plan->changes.size(), 1u) << ChangeLines(*one.plan).front();

    const Image before = inverter.Settings();
    const service::WriteVerdict verdict = inverter.Write(*one.plan, session_);
    EXPECT_EQ(verdict.headline, "Written and checked")
        << (verdict.lines.empty() ? "" : verdict.lines.front());
    std::vector<int> changed;
    for (const auto& [address, word] : inverter.Settings()) {
        // The write-enable key goes out with every write, as the request list has it.
        if (before.at(address) != word && address != kWriteEnableRegister)
            changed.push_back(address);
    }
    // With indexes the single-phase inverter keeps Vac high at index 98 and reports it at 52.
    const bool indexes =
        GetParam().protocolType != 2 && GetParam().family == ModelFamily::SinglePhase;
    // With register numbering the expected register is the one the page reports through
    // FieldRegister.
    const std::vector<int> expected{indexes ? 98 : reg};
    EXPECT_EQ(changed, expected);
}

TEST_P(SnapshotAgainstSim, AFileFromAnotherInverterNeverChangesItsIdentity) {
    ReadInverter first(GetParam(), 123456789012ULL);
    // The source inverter keeps its default settings while the target's are made distinct, so the
    // plan must send something.
    ASSERT_TRUE(first.Open(false));
    const std::string file = first.Saved();

    ReadInverter second(GetParam(), 210987654321ULL);
    ASSERT_TRUE(second.Open(true));
    const Image before = second.Everything();
    const service::LoadedWords words = second.WordsOf(file);
    ASSERT_TRUE(words.refusal.empty()) << words.refusal;
    const PlanResult planned = second.page().PrepareWords(words.words);
    ASSERT_TRUE(planned.plan) << planned.refusal;
    EXPECT_TRUE(planned.plan->sendsSomething());
    const service::WriteVerdict verdict = second.Write(*planned.plan, session_);
    EXPECT_EQ(verdict.headline, "Written and checked")
        << (verdict.lines.empty() ? "" : verdict.lines.front());
    // The target keeps its own serial number, whose decimal digits 210987654321 appear two to a
    // byte.
    EXPECT_EQ(second.sim().inverter().SerialBytes(),
              base::SerialBytes({0x21, 0x09, 0x87, 0x65, 0x43, 0x21}));
    EXPECT_EQ(second.sim().inverter().SlaveAddress(), kSlave);
    const Image after = second.Everything();
    for (const auto& [reg, word] : after) {
        // With register numbering, registers 40007 to 40009 must keep their words; the other
        // protocol types check only the serial number and slave address above.
        if (GetParam().protocolType == 2 && reg >= 40007 && reg <= 40009) {
            EXPECT_EQ(word, before.at(reg)) << reg;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inverters, SnapshotAgainstSim,
                         ::testing::Values(Inverter{ModelFamily::SinglePhase, 0},
                                           Inverter{ModelFamily::SinglePhase, 1},
                                           Inverter{ModelFamily::SinglePhase, 2},
                                           Inverter{ModelFamily::ThreePhase, 1},
                                           Inverter{ModelFamily::ThreePhase, 2}),
                         NameOf);

}  // namespace
}  // namespace pelorane::params
