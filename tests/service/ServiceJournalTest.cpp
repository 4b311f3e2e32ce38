/*
 * Tests CServiceJournal, which appends JournalRecords to a file one line each and reads them back
 * with warnings for damaged lines. The tests cover a round trip, outcome texts, a torn last line,
 * a writer killed with SIGKILL, a file-size limit, a path under a regular file and a read-only
 * file. The tests that could ruin the parent use a forked child and a pipe to report back.
 * Record(n) gives every n a different record, so loss, duplicates and reordering all show up.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "TempFolder.h"
#include "service/ServiceJournal.h"

namespace pelorane::service {
namespace {

JournalRecord Record(int number) {
    JournalRecord record;
    // The seconds stay two digits, from 10 to 59. The note and the requests carry the full n.
    record.time = "2026-12-15 21:30:" + std::to_string(10 + number % 50);
    record.inverter = {"123456789012", "3K", {"DSP: 5.12"}, 2, base::ModelFamily::SinglePhase};
    record.page = "grid settings";
    record.changes = {{"vacHigh", "Vac high-voltage(V)", "264.0", "260.0"}};
    record.requestsSent = {"registers 40201-40215", "register " + std::to_string(number)};
    record.outcome = WriteOutcome::Verified;
    record.note = "backup " + std::to_string(number);
    return record;
}

std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ServiceJournal, RecordsComeBackAsAppendedWithAMissingFileAnEmptyJournal) {
    const testing::TempFolder folder;
    // The data folder does not exist yet. Reading a missing journal gives no records and no error.
    const CServiceJournal journal(CServiceJournal::InDataFolder(folder.path() / "pelorane"));
    EXPECT_TRUE(journal.Read().records.empty());
    EXPECT_TRUE(journal.Read().error.empty());
    JournalRecord stopped = Record(2);
    stopped.outcome = WriteOutcome::Stopped;
    stopped.requestsNotSent = {"register 40011"};
    for (const JournalRecord& record : {Record(1), stopped})
        ASSERT_TRUE(journal.Append(record).ok());
    const JournalReading reading = journal.Read();
    ASSERT_EQ(reading.records.size(), 2u);
    EXPECT_EQ(reading.records[0], Record(1));
    EXPECT_EQ(reading.records[1], stopped);
    EXPECT_TRUE(reading.warnings.empty());
    const std::string text = Contents(journal.file());
    // Two records, two newlines: every record ends with its own line break.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "one line per record:\n" << text;
}

TEST(ServiceJournal, OutcomeTexts) {
    JournalRecord record = Record(0);
    EXPECT_EQ(record.OutcomeText(), "written and checked");
    record.outcome = WriteOutcome::Mismatch;
    record.mismatches = {"VacHigh(V): sent 260.0, reads 250.0",
                         "VacLow(V): sent 200.0, reads 180.0"};
    EXPECT_EQ(record.OutcomeText(),
              "2 settings did not take: VacHigh(V): sent 260.0, reads 250.0; VacLow(V): sent "
              "200.0, reads 180.0");
    record.outcome = WriteOutcome::Stopped;
    record.requestsNotSent = {"a", "b", "c"};
    // 2 requests sent and 3 not sent make 5, so the text reads "after request 2 of 5".
    EXPECT_EQ(record.OutcomeText(), "stopped after request 2 of 5");
    record.outcome = WriteOutcome::Interrupted;
    EXPECT_EQ(record.OutcomeText(), "interrupted after request 2 of 5");
    record.outcome = WriteOutcome::Refused;
    // For a refusal the mismatches field carries the inverter's answer.
    record.mismatches = {"registers 40201-40218: illegal data value"};
    EXPECT_EQ(record.OutcomeText(),
              "refused by the inverter: registers 40201-40218: illegal data value");
    record.outcome = WriteOutcome::Saved;
    EXPECT_EQ(record.OutcomeText(), "saved");
}

// A crash in the middle of a line: the reader says so and skips it, and the next record
// starts on a line of its own instead of being glued to the torn one.
TEST(ServiceJournal, ATornLineIsSkippedAndTheNextRecordStaysReadable) {
    const testing::TempFolder folder;
    const CServiceJournal journal(folder.path() / "journal.jsonl");
    ASSERT_TRUE(journal.Append(Record(1)).ok());
    {
        std::ofstream torn(journal.file(), std::ios::app | std::ios::binary);
        // A record cut off with no newline, as a crash would leave it.
        torn << R"({"time": "2026-12-15 21:31:00", "inver)";
    }
    JournalReading reading = journal.Read();
    ASSERT_EQ(reading.records.size(), 1u);
    ASSERT_EQ(reading.warnings.size(), 1u);
    EXPECT_NE(reading.warnings[0].find("The last record of " + journal.file().string() +
                                       " is incomplete"),
              std::string::npos)
        << reading.warnings[0];

    ASSERT_TRUE(journal.Append(Record(3)).ok());
    reading = journal.Read();
    ASSERT_EQ(reading.records.size(), 2u);
    EXPECT_EQ(reading.records[1], Record(3));
    ASSERT_EQ(reading.warnings.size(), 1u);
    EXPECT_NE(reading.warnings[0].find("Line 2 of"), std::string::npos) << reading.warnings[0];
}

// A writer killed at any point leaves every record it finished intact: the child appends
// numbered records and reports each one finished through a pipe; after SIGKILL the journal
// holds every reported record, in order, and nothing else but at most one torn line.
TEST(ServiceJournal, AWriterKilledAtRandomPointsLosesNoFinishedRecord) {
    const testing::TempFolder folder;
    const CServiceJournal journal(folder.path() / "journal.jsonl");
    // A fixed seed makes the kill times the same on every run.
    std::mt19937 random(17);
    int next = 0;
    for (int round = 0; round < 15; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            for (int n = next;; ++n) {
                if (!journal.Append(Record(n)).ok()) ::_exit(2);
                // A number is reported only after Append has returned ok, so each reported record
                // is finished.
                if (::write(pipeEnds[1], &n, sizeof n) != sizeof n) ::_exit(3);
            }
        }
        ::close(pipeEnds[1]);
        // Kills the child after a random wait of up to 20 ms.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the writer ended by itself with " << WEXITSTATUS(status);
        // Starts at next-1, so a child killed before reporting anything still needs every record
        // from earlier rounds.
        int finished = next - 1;
        // The last number read is the highest finished record. Reading ends at end of file once
        // the dead child's write end is closed.
        for (int n = 0; ::read(pipeEnds[0], &n, sizeof n) == sizeof n;) finished = n;
        ::close(pipeEnds[0]);

        const JournalReading reading = journal.Read();
        // Each round can leave at most one torn line, so the warnings are at most round+1.
        ASSERT_LE(reading.warnings.size(), static_cast<size_t>(round + 1));
        ASSERT_GE(static_cast<int>(reading.records.size()), finished + 1) << "round " << round;
        // A record written whole but killed before it was reported may be there too.
        for (size_t n = 0; n < reading.records.size(); ++n) {
            // Each record is checked against its position, so a lost, repeated or reordered record
            // fails.
            ASSERT_EQ(reading.records[n], Record(static_cast<int>(n)))
                << "record " << n << ", round " << round;
        }
        // The next child goes on after what is on disk, which may include a record written but
        // never reported.
        next = static_cast<int>(reading.records.size());
    }
}

TEST(ServiceJournal, AFullDiskGivesAClearMessageAndKeepsEveryEarlierRecord) {
    const testing::TempFolder folder;
    const CServiceJournal journal(folder.path() / "journal.jsonl");
    ASSERT_TRUE(journal.Append(Record(1)).ok());
    const std::string before = Contents(journal.file());
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file may not grow by a whole record: as on a disk with a few bytes left.
        ::signal(SIGXFSZ, SIG_IGN);
        // Allows 40 bytes of growth, less than a whole record.
        const rlimit limit{static_cast<rlim_t>(before.size() + 40),
                           static_cast<rlim_t>(before.size() + 40)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The message goes back through the pipe because Append ran in the child.
        const std::string message = journal.Append(Record(2)).message();
        const bool written = ::write(pipeEnds[1], message.data(), message.size()) ==
                             static_cast<ssize_t>(message.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string message(1000, '\0');
    const ssize_t got = ::read(pipeEnds[0], message.data(), message.size());
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    // A failed read gives -1, which leaves an empty message.
    message.resize(got > 0 ? static_cast<size_t>(got) : 0);
    EXPECT_NE(message.find("The service journal " + journal.file().string() +
                           " could not take the record"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Earlier records are kept."), std::string::npos) << message;
    // The journal must hold exactly its earlier bytes: no part of Record(2) may stay.
    EXPECT_EQ(Contents(journal.file()), before) << "the part written was not taken back";
    // The parent has no size limit, so the next append works and two records are read.
    ASSERT_TRUE(journal.Append(Record(3)).ok());
    EXPECT_EQ(journal.Read().records.size(), 2u);
}

TEST(ServiceJournal, AJournalUnderAFileGivesAClearMessage) {
    const testing::TempFolder folder;
    std::ofstream(folder.path() / "file") << "not a folder";
    // A regular file stands where the journal's folder should be, so the journal cannot be
    // created.
    const CServiceJournal underAFile(folder.path() / "file" / "journal.jsonl");
    const base::Status status = underAFile.Append(Record(1));
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("cannot be opened for writing"), std::string::npos)
        << status.message();
}

TEST(ServiceJournal, AReadOnlyJournalGivesAClearMessageAndKeepsItsRecords) {
    // Root can write to a read-only file, so the refusal cannot happen there.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only file";
    const testing::TempFolder folder;
    const CServiceJournal readOnly(folder.path() / "journal.jsonl");
    ASSERT_TRUE(readOnly.Append(Record(1)).ok());
    std::filesystem::permissions(readOnly.file(), std::filesystem::perms::owner_read);
    const base::Status refused = readOnly.Append(Record(2));
    // The message must include the system's own error text.
    EXPECT_NE(refused.message().find("Permission denied"), std::string::npos) << refused.message();
    EXPECT_EQ(readOnly.Read().records.size(), 1u);
}

}  // namespace
}  // namespace pelorane::service
