// Replacing a workbook file: the old file survives every failure, and nothing is left
// behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>

#include "FreeXlReader.h"
#include "TempFolder.h"
#include "recording/XlsWriter.h"

namespace pelorane::recording {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::ReadWithFreeXl;
using testing::TempFolder;

// Passes on the first `limit` bytes, then fails as a full disk would.
class FailingSink : public base::IByteSink {
public:
    FailingSink(base::IByteSink& next, size_t limit) : next_(next), limit_(limit) {}

    base::Status Write(std::span<const uint8_t> bytes) override {
        const size_t allowed = std::min(bytes.size(), limit_ - passed_);
        if (allowed > 0) {
            if (base::Status status = next_.Write(bytes.first(allowed)); !status.ok())
                return status;
            passed_ += allowed;
        }
        if (allowed < bytes.size()) {
            return base::Status::Error("No space left on device");
        }
        return base::Status::Ok();
    }

private:
    base::IByteSink& next_;
    size_t limit_;
    size_t passed_ = 0;
};

CXlsWriter WriterFailingAfter(size_t bytes) {
    return CXlsWriter(base::CSafeFileWriter([bytes](base::IByteSink& fileSink) {
        return std::make_unique<FailingSink>(fileSink, bytes);
    }));
}

CSheet SheetWith(const std::string& text, int rows = 1) {
    CSheet sheet;
    for (int row = 0; row < rows; ++row) {
        EXPECT_TRUE(sheet.SetCell(row, 0, text + std::to_string(row)).ok());
    }
    return sheet;
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

class SafeFileWriter : public ::testing::Test {
protected:
    TempFolder folder_;
    std::filesystem::path target_ = folder_ / "123456789012,2000,2024-05-01 06-12.xls";
};

TEST_F(SafeFileWriter, FailureAfterPartOfTheBytesKeepsThePreviousFile) {
    ASSERT_TRUE(CXlsWriter().WriteFile(target_, SheetWith("old")).ok());
    const std::string before = FileBytes(target_);
    // Nothing written; part of the header; part of the stream; all but the last sector.
    const CSheet bigger = SheetWith("new and longer ", 3000);
    for (const size_t limit : {size_t{0}, size_t{100}, size_t{5 * 512 + 3}, size_t{60000}}) {
        SCOPED_TRACE(limit);
        const base::Status status = WriterFailingAfter(limit).WriteFile(target_, bigger);
        ASSERT_FALSE(status.ok());
        EXPECT_THAT(status.message(), HasSubstr(target_.string()));
        EXPECT_THAT(status.message(), HasSubstr("No space left on device"));
        EXPECT_EQ(FileBytes(target_), before);
        EXPECT_THAT(folder_.Entries(), ElementsAre(target_.filename().string()));
    }
    const auto read = ReadWithFreeXl(target_.string());
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.cells[0][0], "old0");
}

TEST_F(SafeFileWriter, FailureWithoutPreviousFileLeavesNothing) {
    const base::Status status = WriterFailingAfter(4096).WriteFile(target_, SheetWith("x"));
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(folder_.Entries().empty());
}

TEST_F(SafeFileWriter, SuccessReplacesThePreviousFile) {
    ASSERT_TRUE(CXlsWriter().WriteFile(target_, SheetWith("old")).ok());
    ASSERT_TRUE(CXlsWriter().WriteFile(target_, SheetWith("new", 2)).ok());
    const auto read = ReadWithFreeXl(target_.string());
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.cells[1][0], "new1");
    EXPECT_THAT(folder_.Entries(), ElementsAre(target_.filename().string()));
}

TEST_F(SafeFileWriter, SystemFailuresNameThePathAndTheReason) {
    std::filesystem::create_directory(folder_ / "is-a-folder.xls");
    struct Case {
        std::filesystem::path path;
        const char* reason;
    };
    const Case cases[] = {
        {folder_ / "is-a-folder.xls", "Is a directory"},
        {folder_ / "hisdata" / "day.xls", "No such file or directory"},
        {folder_.path() / "", "names no file"},
    };
    for (const Case& c : cases) {
        const base::Status status = CXlsWriter().WriteFile(c.path, SheetWith("x"));
        ASSERT_FALSE(status.ok()) << c.path;
        EXPECT_THAT(status.message(), HasSubstr("\"" + c.path.string() + "\""));
        EXPECT_THAT(status.message(), HasSubstr(c.reason));
    }
    EXPECT_THAT(folder_.Entries(), ElementsAre("is-a-folder.xls"));
    EXPECT_TRUE(std::filesystem::is_empty(folder_ / "is-a-folder.xls"));
}

TEST_F(SafeFileWriter, FolderWithoutWritePermission) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    std::filesystem::permissions(
        folder_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const base::Status status = CXlsWriter().WriteFile(target_, SheetWith("x"));
    EXPECT_FALSE(status.ok());
    EXPECT_THAT(status.message(), HasSubstr("Permission denied"));
}

// A real write failure from the system: the file size limit makes write() fail with
// EFBIG part of the way through, as a full disk fails with ENOSPC.
TEST_F(SafeFileWriter, WriteRefusedBySystemPartWay) {
    ASSERT_TRUE(CXlsWriter().WriteFile(target_, SheetWith("old")).ok());
    const std::string before = FileBytes(target_);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 20000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const base::Status status = CXlsWriter().WriteFile(target_, SheetWith("too big ", 5000));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    ASSERT_FALSE(status.ok());
    EXPECT_THAT(status.message(), HasSubstr(target_.string()));
    EXPECT_THAT(status.message(), HasSubstr("File too large"));
    EXPECT_EQ(FileBytes(target_), before);
    EXPECT_THAT(folder_.Entries(), ElementsAre(target_.filename().string()));
}

TEST(SafeFileWriterNames, TemporaryNames) {
    EXPECT_TRUE(base::CSafeFileWriter::IsTemporaryName(".day.xls.4242.0.tmp"));
    EXPECT_TRUE(
        base::CSafeFileWriter::IsTemporaryName(".123456789012,2000,2024-05-01 06-12.xls.1.17.tmp"));
    EXPECT_TRUE(base::CSafeFileWriter::IsTemporaryName("..x.1.2.tmp"));
    for (const char* other :
         {"day.xls.4242.0.tmp", ".day.xls.tmp", ".day.xls.4242.tmp", ".4242.0.tmp",
          ".day.xls.42a.0.tmp", ".day.xls.4242.0.tmp~", ".day.xls.4242.0.TMP", ".tmp", ""}) {
        EXPECT_FALSE(base::CSafeFileWriter::IsTemporaryName(other)) << other;
    }
}

// A writer killed part of the way leaves its hidden temporary file. The first write into
// the folder removes those that are an hour old, and only those: a younger one may belong
// to a write in progress, and a file of another name, kind or owner is not ours.
TEST_F(SafeFileWriter, FirstWriteSweepsStaleTemporaryFilesOfThisWriter) {
    const auto makeFile = [this](const std::string& name, std::chrono::minutes age) {
        std::ofstream(folder_ / name) << "left behind";
        std::filesystem::last_write_time(folder_ / name,
                                         std::filesystem::file_time_type::clock::now() - age);
    };
    using std::chrono::minutes;
    makeFile(".day.xls.4242.0.tmp", minutes(61));           // a killed writer's: swept
    makeFile(".other day.xls.1.12.tmp", minutes(24 * 60));  // swept
    makeFile(".day.xls.4242.1.tmp", minutes(50));           // perhaps still being written
    makeFile("day.xls.4242.2.tmp", minutes(120));           // not hidden: not a name of ours
    makeFile(".day.xls.tmp", minutes(120));                 // another program's habit
    makeFile("notes.txt", minutes(120));
    std::filesystem::create_directory(folder_ / ".dir.xls.1.1.tmp");
    std::filesystem::create_symlink(folder_ / "notes.txt", folder_ / ".link.xls.1.1.tmp");
    std::vector<std::string> kept = {".day.xls.4242.1.tmp", ".day.xls.tmp",
                                     ".dir.xls.1.1.tmp",    ".link.xls.1.1.tmp",
                                     "day.xls.4242.2.tmp",  "notes.txt"};
    if (::geteuid() == 0) {  // only root can give a file away
        makeFile(".foreign.xls.7.7.tmp", minutes(120));
        ASSERT_EQ(::lchown((folder_ / ".foreign.xls.7.7.tmp").c_str(), 65534, 65534), 0);
        kept.push_back(".foreign.xls.7.7.tmp");
    }

    ASSERT_TRUE(CXlsWriter().WriteFile(target_, SheetWith("x")).ok());
    std::vector<std::string> expected = kept;
    expected.push_back(target_.filename().string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder_.Entries(), expected);

    // Only the first write sweeps: later ones do not scan the folder again.
    makeFile(".day.xls.4242.3.tmp", minutes(90));
    ASSERT_TRUE(CXlsWriter().WriteFile(target_, SheetWith("y")).ok());
    EXPECT_TRUE(std::filesystem::exists(folder_ / ".day.xls.4242.3.tmp"));
    EXPECT_EQ(base::CSafeFileWriter::SweepStaleTemporaries(folder_.path()), 1u);
    EXPECT_EQ(folder_.Entries(), expected);
}

}  // namespace
}  // namespace pelorane::recording
