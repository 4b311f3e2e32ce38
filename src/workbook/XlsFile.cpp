#include "workbook/XlsFile.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "workbook/SheetCodec.h"

namespace pelorane::workbook {

namespace {

constexpr const char* kSource = "FreeXL";
// A sample workbook reads in milliseconds; this only bounds a reader that never ends.
constexpr std::chrono::seconds kReadDeadline{10};

ReadError ReaderFailure(const std::string& path, const std::string& why) {
    return {kReaderFailed, "The workbook reader stopped on a damaged file.", kSource,
            "Reading " + path + " " + why + "."};
}

void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        done += static_cast<std::size_t>(written);
    }
}

// Everything the child writes until it closes the pipe; false when the deadline passes.
bool ReadUntilClosed(int fd, std::string& bytes) {
    const auto deadline = std::chrono::steady_clock::now() + kReadDeadline;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

[[noreturn]] void RunChild(const std::string& path, int fd) {
    std::vector<NamedSheet> sheets;
    ReadError error;
    const bool ok = ReadWithFreeXl(path, sheets, error);
    WriteAll(fd, EncodeReadResult(ok, sheets, error));
    ::_exit(0);
}

std::string ExitText(int status) {
    if (WIFSIGNALED(status)) {
        return "ended with signal " + std::to_string(WTERMSIG(status));
    }
    return "ended with exit code " + std::to_string(WEXITSTATUS(status));
}

int WaitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The child only reads the file, allocates and writes to the pipe before _exit, which stays
// safe after a fork from a process that has other threads.
bool ReadInChild(const std::string& path, std::vector<NamedSheet>& sheets, ReadError& error) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = ReaderFailure(path, std::string("could not start: ") + std::strerror(errno));
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        error = ReaderFailure(path, std::string("could not start: ") + std::strerror(errno));
        return false;
    }
    if (child == 0) {
        ::close(fds[0]);
        RunChild(path, fds[1]);
    }
    ::close(fds[1]);
    std::string bytes;
    const bool complete = ReadUntilClosed(fds[0], bytes);
    ::close(fds[0]);
    if (!complete) {
        ::kill(child, SIGKILL);
    }
    const int status = WaitFor(child);
    if (!complete) {
        error = ReaderFailure(path, "took too long");
        return false;
    }
    bool ok = false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !DecodeReadResult(bytes, ok, sheets, error)) {
        sheets.clear();
        error = ReaderFailure(path, ExitText(status));
        return false;
    }
    return ok;
}

}  // namespace

bool XlsFile::Open(const std::string& path, ReadError& error) {
    Close();
    std::vector<NamedSheet> sheets;
    if (!ReadInChild(path, sheets, error)) {
        return false;
    }
    sheets_ = std::move(sheets);
    open_ = true;
    return true;
}

void XlsFile::Close() {
    sheets_.clear();
    open_ = false;
}

std::vector<std::string> XlsFile::SheetNames() const {
    std::vector<std::string> names;
    for (const auto& sheet : sheets_) {
        names.push_back(sheet.name);
    }
    return names;
}

bool XlsFile::ReadSheet(const std::string& sheetName, SheetTable& table, ReadError& error) const {
    table = {};
    if (!open_) {
        error = {kNotOpen, "No workbook is open.", kSource, "Cannot read the worksheet " + sheetName + "."};
        return false;
    }
    for (const auto& sheet : sheets_) {
        if (sheet.name == sheetName) {
            table = sheet.table;
            return true;
        }
    }
    error = {kNoSuchSheet, "The worksheet is not in the workbook.", kSource,
             "The workbook has no worksheet named '" + sheetName + "'."};
    return false;
}

}  // namespace pelorane::workbook
