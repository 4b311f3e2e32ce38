/*
 * Tests CServiceSession on the grid settings page rig. Each test follows one write from the
 * settings read and backup through to the journal record it leaves behind. StartWrite makes the
 * calls in the order a front end makes them: SettingsRead, BeforeWrite, the page's "Set All Pars"
 * click, then WriteStarted. Each test then ends the write through WriteChecked, WriteStopped or
 * Saved, and reads the journal back from the temporary data folder.
 */
#include "service/ServiceSession.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "params/GridPageRig.h"

namespace pelorane::service {
namespace {

using params::WriteResult;

class ServiceSessionOnGridPage : public params::testing::GridPageRig {
protected:
    DeviceIdentity Inverter() const {
        // The members are serial number, model, an empty firmware list, protocol type 2 and the
        // three-phase family. The same identity goes to both the capture and WriteStarted.
        return {"123456789012", "10K", {}, 2, link::ModelFamily::ThreePhase};
    }
    // The session as a front end drives it: settings read, backup, then "Set All Pars"
    // with VacHigh typed to 260.
    void StartWrite() {
        Load();
        session_.SettingsRead(CSettingsSnapshot::Capture(*page_, *view_, Inverter(), "2026-12-15 21:30:00"));
        Type("VacHigh(V)", "260");
        // BeforeWrite must succeed before the click, so that the backup file exists and the
        // record's note can name it later.
        ASSERT_TRUE(session_.BeforeWrite(params::testing::FixedLocalTime()).ok());
        // WriteStarted is only called once the page reports Running, that is, once the write has
        // actually begun.
        ASSERT_EQ(page_->OnClicked(params::mp2::kSetAllButton), WriteResult::Running);
        session_.WriteStarted(*page_, *view_, "Par. Set", Inverter(), "2026-12-15 21:31:00");
    }
    // Expects exactly one record. On an empty journal it returns a default record, so the
    // expectations fail instead of reading past an empty vector.
    JournalRecord OnlyRecord() const {
        const JournalReading reading = session_.journal().Read();
        EXPECT_EQ(reading.records.size(), 1u);
        return reading.records.empty() ? JournalRecord{} : reading.records.front();
    }

    testing::TempFolder data_;
    // Declared after data_, so the folder exists when the session is built from its path. Members
    // are destroyed in reverse order, so the session also goes before the folder is removed.
    CServiceSession session_{data_.path()};
};

TEST_F(ServiceSessionOnGridPage, AWriteReadBackAsSentIsJournalledVerifiedWithItsChangeAndBackup) {
    StartWrite();
    Run();
    // An empty mismatch list means the read-back matched what was sent, so the outcome is
    // "verified".
    ASSERT_TRUE(session_.WriteChecked({}).ok());
    const JournalRecord record = OnlyRecord();
    EXPECT_EQ(record.OutcomeText(), "verified");
    // A change holds the label twice, then the before and after texts. 270.0 was on the inverter,
    // and 260.0 is how the editor formats the typed 260.
    EXPECT_EQ(record.changes, (std::vector<FieldChange>{{"VacHigh(V)", "VacHigh(V)", "270.0", "260.0"}}))
        << "the editor shows the value as it went out";
    EXPECT_EQ(record.requestsSent.size(), 9u);
    EXPECT_TRUE(record.requestsNotSent.empty());
    EXPECT_EQ(record.note, "backup " + session_.backup().file().string());
    EXPECT_TRUE(std::filesystem::exists(session_.backup().file()));
    EXPECT_FALSE(session_.writeRunning());
}

TEST_F(ServiceSessionOnGridPage, AMismatchIsJournalledWithItsField) {
    StartWrite();
    Run();
    // The outcome text quotes the mismatch's sent and read texts exactly as given, "260" and
    // "270.0".
    ASSERT_TRUE(session_.WriteChecked({{"VacHigh(V)", "VacHigh(V)", "260", "270.0"}}).ok());
    EXPECT_EQ(OnlyRecord().OutcomeText(), "mismatch: VacHigh(V) (sent 260, reads 270.0)");
}

// The inverter falls silent after two requests: the record names what went out, the one
// left unanswered, and the six never sent.
TEST_F(ServiceSessionOnGridPage, AWriteStoppedByTheTimeOutNamesTheRequestsSentAndNotSent) {
    StartWrite();
    // Answers at most three requests, stopping once writeIndex reaches 2. The 40 silent ticks that
    // follow stop the page, so the count is 3: two answered requests plus the one left unanswered.
    for (int i = 0; i < 3 && page_->writeIndex() < 2; ++i) AnswerAndWait();
    Tick(40);
    ASSERT_TRUE(page_->stopped());
    ASSERT_TRUE(session_.WriteStopped(CReadBackCheck::Progress(*page_)).ok());
    const JournalRecord record = OnlyRecord();
    EXPECT_EQ(record.OutcomeText(), "stopped after 3 of 9 requests");
    EXPECT_EQ(record.requestsSent, (std::vector<std::string>{"registers 40101-40108", "registers 40201-40218",
                                                             "register 40011 (no answer)"}));
    EXPECT_EQ(record.requestsNotSent.size(), 6u);
}

TEST_F(ServiceSessionOnGridPage, AWriteWithoutBackupSaysSoAndASavedFileIsJournalled) {
    Load();
    // No BeforeWrite is called here, so the record's note carries this reason instead of a backup
    // file.
    session_.WriteWithoutBackup("the folder is read-only");
    ASSERT_EQ(page_->OnClicked(params::mp2::kSetAllButton), WriteResult::Running);
    session_.WriteStarted(*page_, *view_, "Par. Set", Inverter(), "t");
    Run();
    ASSERT_TRUE(session_.WriteChecked({}).ok());
    // Saved appends a second record after the write's record, with its own outcome and a note
    // naming the file.
    ASSERT_TRUE(session_.Saved("/site/a.json", Inverter(), "Par. Set", "t2").ok());
    const JournalReading reading = session_.journal().Read();
    ASSERT_EQ(reading.records.size(), 2u);
    EXPECT_EQ(reading.records[0].note, "written without a backup: the folder is read-only");
    EXPECT_TRUE(reading.records[0].changes.empty());
    EXPECT_EQ(reading.records[1].OutcomeText(), "saved");
    EXPECT_EQ(reading.records[1].note, "settings saved to /site/a.json");
}

}  // namespace
}  // namespace pelorane::service
