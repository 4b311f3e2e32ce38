/*
 * Checks ReadBoundedFile and ReadFileTail, which return a FileBytes holding the bytes read, a
 * problem text and a missing flag, and SizeText, which writes a byte count for a person. Each test
 * builds its files in a TempFolder of its own, so cases share nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "base/BoundedFile.h"
#include "recording/TempFolder.h"

namespace pelorane::base {
namespace {

using recording::testing::TempFolder;

void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(BoundedFile, TakesOnlyARegularFileWithinItsCap) {
    TempFolder folder;
    Write(folder / "fits", std::string(64, 'x'));
    Write(folder / "one-over", std::string(65, 'x'));
    std::filesystem::create_directory(folder / "folder");
    // A named pipe with no writer: a plain open for reading would wait for a writer that never
    // comes.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    const struct {
        std::filesystem::path path;
        // Passed as the second limit to ReadBoundedFile; only with it set is the pipe read, and
        // then it gives empty bytes and no problem.
        bool pipes;
        std::string bytes;
        std::string problem;
    } cases[] = {
        {folder / "fits", false, std::string(64, 'x'), ""},
        {folder / "one-over", false, "", "it is larger than 64 bytes"},
        {folder / "folder", false, "", "it is a directory"},
        // Read as it claims to be, it would never end.
        {"/dev/zero", false, "", "it is a device, not a regular file"},
        {"/dev/zero", true, "", "it is a device, not a regular file"},
        // Neither blocks for a writer that never comes.
        {folder / "fifo", false, "", "it is a pipe, not a regular file"},
        {folder / "fifo", true, "", ""},
        {folder / "missing", false, "", "it does not exist"},
    };
    for (const auto& c : cases) {
        // The cap is inclusive: "fits" has exactly 64 bytes and is read whole, while "one-over"
        // has 65 and is refused.
        const FileBytes read = ReadBoundedFile(c.path, {64, c.pipes});
        EXPECT_EQ(read.bytes, c.bytes) << c.path;
        EXPECT_EQ(read.problem, c.problem) << c.path;
        // Only a file that does not exist sets missing; a directory, device or pipe leaves it
        // false.
        EXPECT_EQ(read.missing, c.path.filename() == "missing") << c.path;
    }
}

TEST(BoundedFile, AFileWithoutReadPermissionSaysTheSystemsReason) {
    // Root bypasses file permissions, so the refusal cannot happen then.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempFolder folder;
    Write(folder / "locked", "x");
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::none);
    EXPECT_EQ(ReadBoundedFile(folder / "locked", {64}).problem,
              "it cannot be opened: Permission denied");
}

TEST(BoundedFile, ATailIsTheNewestBytesAndCountsTheOnesLeftOut) {
    TempFolder folder;
    Write(folder / "log", "first\nsecond\nthird\n");
    const FileBytes all = ReadFileTail(folder / "log", 1024);
    EXPECT_EQ(all.bytes, "first\nsecond\nthird\n");
    EXPECT_EQ(all.skipped, 0u);
    // The file has 19 bytes; the newest 9 are "nd\nthird\n", so 19 - 9 = 10 are counted as
    // skipped.
    const FileBytes newest = ReadFileTail(folder / "log", 9);
    EXPECT_EQ(newest.bytes, "nd\nthird\n");
    EXPECT_EQ(newest.skipped, 10u);
    EXPECT_EQ(ReadFileTail("/dev/zero", 9).problem, "it is a device, not a regular file");
}

TEST(BoundedFile, CapsReadAsAPersonWritesThem) {
    // Exact multiples of 1024 are named in KiB or MiB; 1500 is not one, so it stays in bytes.
    EXPECT_EQ(SizeText(64 * 1024), "64 KiB");
    EXPECT_EQ(SizeText(4 * 1024 * 1024), "4 MiB");
    EXPECT_EQ(SizeText(1500), "1500 bytes");
}

}  // namespace
}  // namespace pelorane::base
