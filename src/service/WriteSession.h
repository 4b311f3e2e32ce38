#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Status.h"
#include "params/WritePlan.h"
#include "service/JournalRecord.h"
#include "service/ServiceJournal.h"
#include "service/SettingsBackup.h"
#include "service/SettingsSnapshot.h"
#include "service/WordCheck.h"

namespace pelorane::base {
class Clock;
}
namespace pelorane::params {
class CParameterPage;
}

namespace pelorane::service {

// Where a write goes: the page's name as the journal gives it, and the inverter.
struct WriteTarget {
    std::string pageName;
    DeviceIdentity inverter;
};

// How a write or command ended, for people: a headline and the settings or requests it
// names, by label.
struct WriteVerdict {
    WriteOutcome outcome = WriteOutcome::Verified;
    std::string headline;
    std::vector<std::string> lines;
    std::string journalProblem;  // the outcome could not be journalled
};

// What stopped a write before anything was sent; the front end may ask the user and begin
// again with it allowed.
enum class WriteObstacle { None, Backup, Journal, Busy };

struct WriteStart {
    WriteObstacle obstacle = WriteObstacle::None;
    std::string message;
    bool started() const { return obstacle == WriteObstacle::None; }
};

// The user chose to write without what failed; the records say so.
struct WriteAllowance {
    bool withoutBackup = false;
    bool withoutJournal = false;
};

// Every write and command of a parameter dialog, for any front end: the backup of the
// settings as read before the first write, a write-ahead journal record synced before the
// first request, the requests (their answers journalled as they come), the read-back of
// every register the plan wrote compared on words, and the outcome record. Front ends only
// confirm and show. User interface thread.
//
//   SettingsRead(...)    once the page's editors are loaded
//   Begin(page, plan)    after the user confirmed the plan; nothing was sent if it fails
//   Advance()            as words come and time passes, until it gives the verdict
//   Interrupt(...)       the program is stopped in the middle
class CWriteSession {
public:
    CWriteSession(const std::filesystem::path& dataFolder, const base::Clock& clock);

    void SettingsRead(CSettingsSnapshot asRead) { asRead_ = std::move(asRead); }
    bool settingsRead() const { return asRead_.has_value(); }

    WriteStart Begin(params::CParameterPage& page, const params::WritePlan& plan,
                     WriteTarget target, WriteAllowance allowance = {});
    std::optional<WriteVerdict> Advance();
    // "Writing 3 of 9", "Checking"; empty when nothing runs.
    std::string progress() const;
    WriteVerdict Interrupt(const std::string& why);
    bool running() const { return page_ != nullptr; }

    // A settings file was saved.
    base::Status Saved(const std::filesystem::path& file, WriteTarget target);

    const CSettingsBackup& backup() const { return backup_; }
    const CServiceJournal& journal() const { return journal_; }

private:
    enum class Phase { Writing, Checking };

    std::string Now() const;
    std::string NextId();
    std::string BackupNote(const WriteAllowance& allowance, const std::string& backupProblem) const;
    JournalRecord Intent(const params::WritePlan& plan, WriteTarget target, std::string note);
    void JournalAnswered(int answered);
    std::optional<WriteVerdict> Written();
    std::optional<WriteVerdict> Checked();
    WriteVerdict Stopped(bool whileChecking);
    WriteVerdict Refused();
    WriteVerdict Finish(WriteOutcome outcome, std::string headline, std::vector<std::string> lines);
    int answered() const;

    CSettingsBackup backup_;
    CServiceJournal journal_;
    const bool hasFolder_;  // without a data folder there is no backup and no journal
    const base::Clock& clock_;
    std::optional<CSettingsSnapshot> asRead_;
    bool journalling_ = true;  // the user chose to write without a journal
    int written_ = 0;          // writes begun in this session, for ids

    params::CParameterPage* page_ = nullptr;  // while a write runs
    params::WritePlan plan_;
    JournalRecord record_;
    std::optional<CWordCheck> check_;
    Phase phase_ = Phase::Writing;
    int journalledAnswers_ = 0;
};

}  // namespace pelorane::service
