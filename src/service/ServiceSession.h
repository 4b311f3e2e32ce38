#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "recording/Status.h"
#include "service/JournalRecord.h"
#include "service/ReadBackCheck.h"
#include "service/ServiceJournal.h"
#include "service/SettingsBackup.h"
#include "service/SettingsSnapshot.h"

namespace pelorane::service {

// One parameter dialog session as the journal and the backup see it, for any front end:
// the settings as first read, the backup before the first write, and one journal record
// for each write sequence, completed when the read-back check or the time-out ends it.
//
//   SettingsRead(...)        once the page's editors are loaded
//   BeforeWrite(...)         before the write button's handler; stop on an error unless
//                            the user chooses to write without the backup
//   WriteStarted(...)        right after the handler returned Running
//   WriteChecked / WriteStopped   when the write has been read back, or has stopped
class CServiceSession {
public:
    explicit CServiceSession(const std::filesystem::path& dataFolder)
        : backup_(dataFolder), journal_(CServiceJournal::InDataFolder(dataFolder)) {}

    void SettingsRead(CSettingsSnapshot asRead) { asRead_ = std::move(asRead); }
    // Ok without settings read: there is nothing to back up yet.
    recording::Status BeforeWrite(const std::tm& localTime);
    // The user chose to write without the backup: the record says so.
    void WriteWithoutBackup(std::string why) { withoutBackup_ = std::move(why); }

    // The changes are the editors that differ from the displays now (each shows the value
    // as it went out), the requests those of the write.
    void WriteStarted(const params::CParameterPage& page, const params::PageView& view, std::string pageName,
                      DeviceIdentity inverter, std::string localTime);
    // The fields of the write that the read-back check found different; the record goes
    // to the journal.
    recording::Status WriteChecked(const std::vector<FieldDifference>& mismatches);
    recording::Status WriteStopped(const WriteProgress& progress);
    // A settings file was saved.
    recording::Status Saved(const std::filesystem::path& file, DeviceIdentity inverter, std::string pageName,
                            std::string localTime);

    bool writeRunning() const { return running_.has_value(); }
    const CSettingsBackup& backup() const { return backup_; }
    const CServiceJournal& journal() const { return journal_; }

private:
    recording::Status Finish(WriteOutcome outcome);

    CSettingsBackup backup_;
    CServiceJournal journal_;
    std::optional<CSettingsSnapshot> asRead_;
    std::string withoutBackup_;
    std::optional<JournalRecord> running_;
};

}  // namespace pelorane::service
