#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"
#include "service/JournalRecord.h"

namespace pelorane::service {

// What the journal holds, for a table: the records in the order they were written, and a
// sentence for each line that had to be skipped.
struct JournalReading {
    std::vector<JournalRecord> records;
    std::vector<std::string> warnings;
    std::string error;  // the file exists but cannot be read
};

// The service journal: one JSON object per line, appended. Each record goes out in a single
// write() of the whole line followed by fsync(), so a crash can at worst leave the last line
// torn; earlier lines are never touched again. A record that cannot be written whole (full
// disk, a size limit) is cut off again, and a torn line left by a crash is closed before the
// next record, so one damaged line never swallows a good one.
class CServiceJournal {
public:
    explicit CServiceJournal(std::filesystem::path file) : file_(std::move(file)) {}

    // The folder is created when missing. The message names the file and the system's reason.
    base::Status Append(const JournalRecord& record) const;
    JournalReading Read() const;
    // The records of the journal's text. `startsInRecord`: the text begins inside a line,
    // which is skipped.
    JournalReading Parse(std::string_view text, bool startsInRecord) const;

    const std::filesystem::path& file() const { return file_; }
    // "service-journal.jsonl" in the program's data folder.
    static std::filesystem::path InDataFolder(const std::filesystem::path& dataFolder);

private:
    base::Status Failure(const std::string& what, int error) const;

    const std::filesystem::path file_;
};

}  // namespace pelorane::service
