// The reader's bounds: a workbook that claims millions of cells, a child that sends without
// end, dawdles, lingers or throws. Each ends in an error result within the deadline, with
// the memory of the program and of the reading child bounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "TestWorkbooks.h"
#include "workbook/ModelWorkbook.h"
#include "workbook/ReadLimits.h"
#include "workbook/ReaderChild.h"
#include "workbook/SheetCodec.h"
#include "workbook/XlsFile.h"

// A sanitizer's allocator dies when the memory limit refuses it; the reader wants the null
// that the C library returns instead.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

namespace pelorane::workbook {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using End = ChildOutcome::End;

constexpr std::size_t kMiB = 1024 * 1024;

std::size_t MappedBytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (file != nullptr) {
        if (std::fscanf(file, "%lu", &pages) != 1) pages = 0;
        std::fclose(file);
    }
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

struct LimitedLoad {
    bool exited = false;  // the process ended normally, not killed by the limit
    std::string status;   // the workbook's statusText
    long peakKiB = 0;     // the largest resident size of it and its reading child
};

// Loads `file` the way the program does, in a child process whose address space may grow by
// `limit` at most: an allocation beyond it fails there instead of taking the machine's memory.
LimitedLoad LoadUnderMemoryLimit(const fs::path& file, std::size_t limit) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const rlimit bound{MappedBytes() + limit, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_AS, &bound) != 0) ::_exit(3);
        ModelWorkbook workbook(base::ModelFamily::SinglePhase);
        testing::LoadFile(workbook, file);
        WriteAll(fds[1], workbook.statusText());
        ::_exit(0);
    }
    ::close(fds[1]);
    LimitedLoad load;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        load.status.append(buffer, got);
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    EXPECT_EQ(::wait4(child, &status, 0, &usage), child);
    load.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    rusage descendants{};
    ::getrusage(RUSAGE_CHILDREN, &descendants);  // the reading child is counted here too
    load.peakKiB = descendants.ru_maxrss;
    return load;
}

// A 18 KB workbook whose parameter sheet claims every cell up to IV65536: 16.7 million cells,
// for which the spreadsheet library alone asks 256 MiB when it opens the file. Under a limit
// of a few hundred megabytes the load ends in the reader's own error, not in an allocation
// failure somewhere, and neither process comes near that size.
TEST(OversizedWorkbook, EndsInAnErrorUnderAMemoryLimit) {
    const auto started = Clock::now();
    const LimitedLoad load = LoadUnderMemoryLimit(testing::Fixture("oversized.xls"), 384 * kMiB);
    EXPECT_TRUE(load.exited) << load.status;
    EXPECT_EQ(
        load.status.rfind("Error:\nCode = 00000009\nCode meaning = The workbook is too large", 0),
        0u)
        << load.status;
    EXPECT_LT(load.peakKiB, 200 * 1024) << "peak resident size of the program or its reading child";
    EXPECT_LT(Clock::now() - started, kReadDeadline);
}

// A sheet that the library can hold but that has far more cells than a model workbook.
TEST(OversizedWorkbook, ASheetBeyondTheCellLimitIsRefused) {
    ModelWorkbook workbook(base::ModelFamily::SinglePhase);
    testing::LoadFile(workbook, testing::Fixture("large-sheet.xls"));
    EXPECT_EQ(workbook.statusText().rfind("Error:\nCode = 00000009\n", 0), 0u)
        << workbook.statusText();
    EXPECT_NE(workbook.statusText().find(
                  "'tester-parset' spans 16384 rows of 256 columns; at most 65536 cells"),
              std::string::npos)
        << workbook.statusText();
    EXPECT_TRUE(
        workbook.sheetColumn(ModelWorkbook::kParameterSlot * ModelWorkbook::kSlotWidth).empty());
}

// Only the sheets asked for are read: a large sheet beside them costs nothing.
TEST(OversizedWorkbook, OnlyTheSheetsAskedForAreRead) {
    ModelWorkbook workbook(base::ModelFamily::SinglePhase);
    testing::LoadFile(workbook, testing::Fixture("large-other-sheet.xls"));
    EXPECT_EQ(workbook.statusText(), "Success");
    double value = 0;
    EXPECT_EQ(workbook.ParameterDefault(6, 2, value), 0);

    XlsFile file;
    ReadError error;
    ASSERT_TRUE(file.Open(testing::Fixture("large-other-sheet.xls").string(),
                          {"tester-modelcode", "missing"}, error));
    EXPECT_EQ(file.SheetNames(), std::vector<std::string>{"tester-modelcode"});
    SheetTable table;
    EXPECT_TRUE(file.ReadSheet("tester-modelcode", table, error));
    EXPECT_EQ(table.records.size(), 30u);
    EXPECT_FALSE(file.ReadSheet("notes", table, error));
    EXPECT_EQ(error.code, kNotRequested);
    EXPECT_FALSE(file.ReadSheet("missing", table, error));
    EXPECT_EQ(error.code, kNoSuchSheet);
}

// A damaged message cannot make the program allocate for more cells than a sheet may have.
TEST(OversizedWorkbook, TheDecoderRefusesMoreCellsThanASheetMayHave) {
    const auto encoded = [](std::size_t columns, std::size_t rows) {
        SheetTable table;
        table.fieldNames.assign(columns, "f");
        table.records.assign(rows, std::vector<Cell>(columns));
        return EncodeReadResult(true, {{"tester-parset", table}}, {});
    };
    bool ok = false;
    std::vector<NamedSheet> sheets;
    ReadError error;
    EXPECT_TRUE(DecodeReadResult(encoded(256, kMaxCellsPerSheet / 256 - 1), ok, sheets, error));
    EXPECT_FALSE(DecodeReadResult(encoded(256, kMaxCellsPerSheet / 256), ok, sheets, error));
    EXPECT_FALSE(DecodeReadResult(encoded(0, kMaxCellsPerSheet + 1), ok, sheets, error));
}

class ReaderChildTest : public ::testing::Test {
protected:
    static ChildOutcome Run(const std::function<void(int)>& work,
                            milliseconds deadline = milliseconds{400}, std::size_t maxBytes = kMiB,
                            std::size_t addressSpace = 0) {
        return RunInChild(work, {deadline, maxBytes, addressSpace});
    }
};

TEST_F(ReaderChildTest, BytesAndTheirEnd) {
    const ChildOutcome outcome = Run([](int fd) { WriteAll(fd, "cells"); });
    EXPECT_EQ(outcome.end, End::Complete);
    EXPECT_EQ(outcome.bytes, "cells");
}

// The deadline holds for the whole read, however steadily the bytes come.
TEST_F(ReaderChildTest, TheDeadlineCoversTheWholeRead) {
    const auto started = Clock::now();
    const ChildOutcome outcome = Run([](int fd) {
        for (;;) {
            WriteAll(fd, "x");
            std::this_thread::sleep_for(milliseconds{5});
        }
    });
    EXPECT_EQ(outcome.end, End::TooSlow);
    EXPECT_EQ(outcome.detail, "took too long");
    EXPECT_LT(Clock::now() - started, milliseconds{2000});
}

// A child that closes its pipe and then does not end still ends the read at the deadline.
TEST_F(ReaderChildTest, TheDeadlineCoversTheChildsEnd) {
    const auto started = Clock::now();
    const ChildOutcome outcome = Run([](int fd) {
        WriteAll(fd, "all");
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::seconds{60});
    });
    EXPECT_EQ(outcome.end, End::TooSlow);
    EXPECT_LT(Clock::now() - started, milliseconds{2000});
}

TEST_F(ReaderChildTest, NoMoreBytesThanTheLimitAreTaken) {
    const auto started = Clock::now();
    const ChildOutcome outcome = Run(
        [](int fd) {
            const std::string chunk(64 * 1024, 'x');
            while (WriteAll(fd, chunk)) {
            }
        },
        milliseconds{10000}, kMiB);
    EXPECT_EQ(outcome.end, End::TooMuch);
    EXPECT_TRUE(outcome.bytes.empty());
    EXPECT_LT(Clock::now() - started, milliseconds{5000});
}

// Whatever the child's work throws, the child ends there: it never unwinds into the frames
// of the caller it was forked from, which would then run twice.
TEST_F(ReaderChildTest, AnExceptionEndsTheChildNotTheCallersCode) {
    const pid_t caller = ::getpid();
    const fs::path marker =
        fs::temp_directory_path() / ("pelorane-child-returned-" + std::to_string(caller));
    fs::remove(marker);
    struct Case {
        std::function<void(int)> work;
        End end;
        const char* detail;
    };
    const Case cases[] = {
        {[](int) { throw std::runtime_error("damaged"); }, End::Failed,
         "ended on an unexpected exception"},
        {[](int) { throw 42; }, End::Failed, "ended on an unexpected exception"},
        {[](int) { throw std::bad_alloc(); }, End::OutOfMemory,
         "needed more memory than it may use"},
    };
    for (const Case& c : cases) {
        ChildOutcome outcome;
        try {
            outcome = Run(c.work);
        } catch (...) {
        }
        if (::getpid() != caller) {  // a child came back here: leave a mark and vanish
            std::FILE* file = std::fopen(marker.c_str(), "w");
            if (file != nullptr) std::fclose(file);
            ::_exit(0);
        }
        EXPECT_EQ(outcome.end, c.end) << c.detail;
        EXPECT_EQ(outcome.detail, c.detail);
    }
    EXPECT_FALSE(fs::exists(marker)) << "a reader child ran the caller's code";
    fs::remove(marker);
}

// The child's memory is bounded from what it has when it starts.
TEST_F(ReaderChildTest, TheChildsMemoryIsBounded) {
    const auto allocate = [](std::size_t bytes) {
        return [bytes](int fd) {
            void* block = std::malloc(bytes);
            if (block == nullptr) throw std::bad_alloc();
            std::free(block);
            WriteAll(fd, "done");
        };
    };
    EXPECT_EQ(Run(allocate(16 * kMiB), milliseconds{5000}, kMiB, 64 * kMiB).end, End::Complete);
    const ChildOutcome refused = Run(allocate(512 * kMiB), milliseconds{5000}, kMiB, 64 * kMiB);
    EXPECT_EQ(refused.end, End::OutOfMemory);
}

}  // namespace
}  // namespace pelorane::workbook
