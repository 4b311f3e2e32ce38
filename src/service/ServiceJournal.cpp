#include "service/ServiceJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string_view>

#include "base/BoundedFile.h"
#include "base/JsonText.h"

namespace pelorane::service {
namespace {

// A record names each changed setting twice and each request once: a few kilobytes, and
// some tens of kilobytes for a page of a hundred settings.
constexpr size_t kMaxRecordBytes = 256 * 1024;
// The journal is never trimmed, so a long-serviced site's may outgrow any cap: its newest
// 4 MiB (thousands of records) are read.
constexpr size_t kMaxReadBytes = 4 * 1024 * 1024;

// Closes the descriptor however the append ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A file created for the first record must still be there after a power cut.
void SyncFolder(const std::filesystem::path& folder) {
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

// Needs a descriptor open for reading too.
bool EndsInNewline(int fd, off_t size) {
    char last = '\n';
    return size == 0 || (::pread(fd, &last, 1, size - 1) == 1 && last == '\n');
}

// A progress step: the requests answered so far, of all the intent planned.
void TakeProgress(JournalRecord& record, const JournalRecord& progress) {
    std::vector<std::string> all = record.requestsSent;
    all.insert(all.end(), record.requestsNotSent.begin(), record.requestsNotSent.end());
    const size_t answered = std::min(progress.requestsSent.size(), all.size());
    record.requestsSent.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(answered));
    record.requestsNotSent.assign(all.begin() + static_cast<std::ptrdiff_t>(answered), all.end());
    record.outcome = WriteOutcome::Progress;
}

// The steps of a write become one record: its outcome, or, when the program was stopped
// before it could write one, the intent with the requests answered so far, interrupted.
std::vector<JournalRecord> Folded(std::vector<JournalRecord> steps) {
    std::vector<JournalRecord> records;
    std::map<std::string, size_t> byId;
    for (JournalRecord& step : steps) {
        const auto found = step.id.empty() ? byId.end() : byId.find(step.id);
        if (found == byId.end()) {
            if (!step.id.empty()) byId[step.id] = records.size();
            records.push_back(std::move(step));
        } else if (step.outcome == WriteOutcome::Progress) {
            TakeProgress(records[found->second], step);
        } else {
            records[found->second] = std::move(step);
        }
    }
    for (JournalRecord& record : records) {
        if (record.outcome != WriteOutcome::Intent && record.outcome != WriteOutcome::Progress)
            continue;
        record.outcome = WriteOutcome::Interrupted;
        std::string unsure = "the program stopped before the outcome was recorded";
        if (!record.requestsNotSent.empty()) {
            unsure +=
                "; " + record.requestsNotSent.front() + " may have gone out without its answer";
        }
        record.note = record.note.empty() ? unsure : record.note + "; " + unsure;
    }
    return records;
}

// Adds the line's record, or says why it is none.
std::string RecordProblem(std::string_view line, std::vector<JournalRecord>& records) {
    if (line.size() > kMaxRecordBytes)
        return "it is longer than " + base::SizeText(kMaxRecordBytes);
    const base::JsonParse parsed = base::ParseJson(line);
    if (!parsed.ok()) return parsed.problem;
    try {
        records.push_back(RecordFromJson(parsed.value));
    } catch (const std::exception& error) {
        return base::JsonErrorText(error);
    }
    return {};
}

}  // namespace

std::filesystem::path CServiceJournal::InDataFolder(const std::filesystem::path& dataFolder) {
    return dataFolder / "service-journal.jsonl";
}

base::Status CServiceJournal::Failure(const std::string& what, int error) const {
    return base::Status::Error("The service journal " + file_.string() + " " + what + ": " +
                               std::strerror(error) + ". Earlier records are kept.");
}

base::Status CServiceJournal::Append(const JournalRecord& record) const {
    std::error_code folderError;
    const std::filesystem::path folder = file_.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, folderError);
    const FileDescriptor fd(::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0) return Failure("cannot be opened for writing", errno);
    struct stat before {};
    if (::fstat(fd.get(), &before) != 0) return Failure("cannot be examined", errno);

    // Texts read from the inverter (a standard's name) need not be UTF-8.
    std::string line =
        RecordToJson(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // A crash in the middle of the last record left it without its newline.
    if (!EndsInNewline(fd.get(), before.st_size)) line.insert(line.begin(), '\n');
    const ssize_t written = ::write(fd.get(), line.data(), line.size());
    if (written != static_cast<ssize_t>(line.size())) {
        const int error = written < 0 ? errno : ENOSPC;
        // Part of a line would make the next record unreadable: take it back.
        if (written > 0 && ::ftruncate(fd.get(), before.st_size) != 0)
            return Failure("was left with a torn record", errno);
        return Failure("could not take the record", error);
    }
    if (::fsync(fd.get()) != 0) return Failure("could not be flushed to the disk", errno);
    if (before.st_size == 0 && !folder.empty()) SyncFolder(folder);
    return base::Status::Ok();
}

JournalReading CServiceJournal::Read() const {
    JournalReading reading;
    const base::FileBytes file = base::ReadFileTail(file_, kMaxReadBytes);
    if (file.missing) return reading;
    if (!file.ok()) {
        reading.error =
            "The service journal " + file_.string() + " cannot be read: " + file.problem + ".";
        return reading;
    }
    reading = Parse(file.bytes, file.skipped > 0);
    if (file.skipped > 0) {
        reading.warnings.insert(reading.warnings.begin(),
                                "The service journal " + file_.string() + " is larger than " +
                                    base::SizeText(kMaxReadBytes) +
                                    "; only its newest records are shown.");
    }
    return reading;
}

JournalReading CServiceJournal::Parse(std::string_view text, bool startsInRecord) const {
    JournalReading reading;
    if (startsInRecord) {
        const size_t firstEnd = text.find('\n');
        text.remove_prefix(firstEnd == std::string_view::npos ? text.size() : firstEnd + 1);
    }
    for (int number = 1; !text.empty(); ++number) {
        const size_t end = text.find('\n');
        const bool torn = end == std::string_view::npos;
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(torn ? text.size() : end + 1);
        if (line.empty()) continue;
        const std::string why = RecordProblem(line, reading.records);
        if (why.empty()) continue;
        const std::string where = startsInRecord ? "A line" : "Line " + std::to_string(number);
        reading.warnings.push_back(
            torn ? "The last record of " + file_.string() +
                       " is incomplete (the program stopped while writing it); it was skipped."
                 : where + " of " + file_.string() + " is damaged (" + why + "); it was skipped.");
    }
    // A file of which no line is a record is no journal: one line says so, not one a line.
    if (reading.records.empty() && reading.warnings.size() > 1) {
        reading.warnings = {
            "The service journal " + file_.string() + " holds no record that can be read (" +
            std::to_string(reading.warnings.size()) + " damaged lines); it is not shown."};
    }
    reading.records = Folded(std::move(reading.records));
    return reading;
}

}  // namespace pelorane::service
