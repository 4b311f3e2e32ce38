#include "workbook/ReaderChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <thread>

namespace pelorane::workbook {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How the child ends when `work` throws.
constexpr int kExitOutOfMemory = 70;
constexpr int kExitException = 71;

// The bytes the process has mapped: the first field of /proc/self/statm, in pages. Read
// without allocating, in the child.
bool MappedBytes(std::size_t& bytes) {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char text[128];
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    std::size_t pages = 0;
    ssize_t digits = 0;
    while (digits < got && text[digits] >= '0' && text[digits] <= '9') {
        pages = pages * 10 + static_cast<std::size_t>(text[digits] - '0');
        ++digits;
    }
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (digits == 0 || pageSize <= 0) {
        return false;
    }
    bytes = pages * static_cast<std::size_t>(pageSize);
    return true;
}

// The limit is counted from what the child has at the fork, which is the caller's whole
// address space (with a sanitizer's shadow memory, terabytes): an absolute figure would be
// either useless or already exceeded. A tighter limit set from outside stays.
void LimitAddressSpace(std::size_t extra) {
    std::size_t mapped = 0;
    rlimit limit{};
    if (extra == 0 || !MappedBytes(mapped) || ::getrlimit(RLIMIT_AS, &limit) != 0) {
        return;
    }
    const rlim_t wanted = static_cast<rlim_t>(mapped) + extra;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > wanted) {
        limit.rlim_cur = wanted;
        ::setrlimit(RLIMIT_AS, &limit);
    }
}

[[noreturn]] void RunChild(const std::function<void(int fd)>& work, int fd,
                           std::size_t addressSpace) {
    // The program's own handlers only raise a flag for its main loop, which the child does
    // not run: a stop signal must end the child itself.
    for (const int stop : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) ::signal(stop, SIG_DFL);
    int code = 0;
    try {
        LimitAddressSpace(addressSpace);
        work(fd);
    } catch (const std::bad_alloc&) {
        code = kExitOutOfMemory;
    } catch (...) {
        code = kExitException;
    }
    ::_exit(code);
}

enum class ReadEnd { Closed, TooSlow, TooMuch, Broken };

// Everything the child writes until it closes the pipe, at most one byte more than
// maxBytes, and no later than the deadline.
ReadEnd ReadUntilClosed(int fd, Clock::time_point deadline, std::size_t maxBytes,
                        std::string& bytes) {
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return ReadEnd::TooSlow;
        }
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return ReadEnd::Broken;
        }
        if (ready == 0) {
            return ReadEnd::TooSlow;
        }
        const std::size_t room = maxBytes - bytes.size() + 1;
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, room));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return ReadEnd::Broken;
        }
        if (got == 0) {
            return ReadEnd::Closed;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > maxBytes) {
            return ReadEnd::TooMuch;
        }
    }
}

// False when the child is still running at the deadline. A child that closed its pipe
// normally ends at once; one that lingers must not hold the caller beyond the deadline.
bool WaitUntil(pid_t child, Clock::time_point deadline, int& status) {
    milliseconds pause{1};
    for (;;) {
        const pid_t waited = ::waitpid(child, &status, WNOHANG);
        if (waited == child) {
            return true;
        }
        if (waited < 0 && errno == ECHILD) {
            status = 0;  // reaped by someone else (SIGCHLD ignored): the bytes say how it went
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, milliseconds{20});
    }
}

void KillAndReap(pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string ExitText(int status) {
    if (WIFSIGNALED(status)) {
        return "ended with signal " + std::to_string(WTERMSIG(status));
    }
    switch (WEXITSTATUS(status)) {
        case kExitException:
            return "ended on an unexpected exception";
        default:
            return "ended with exit code " + std::to_string(WEXITSTATUS(status));
    }
}

ChildOutcome Ended(ChildOutcome::End end, std::string detail) {
    ChildOutcome outcome;
    outcome.end = end;
    outcome.detail = std::move(detail);
    return outcome;
}

}  // namespace

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

ChildOutcome RunInChild(const std::function<void(int fd)>& work, const ChildLimits& limits) {
    using End = ChildOutcome::End;
    const auto deadline = Clock::now() + limits.deadline;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return Ended(End::NotStarted, std::string("could not start: ") + std::strerror(errno));
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return Ended(End::NotStarted, std::string("could not start: ") + std::strerror(error));
    }
    if (child == 0) {
        ::close(fds[0]);
        RunChild(work, fds[1], limits.addressSpace);
    }
    ::close(fds[1]);
    std::string bytes;
    const ReadEnd read = ReadUntilClosed(fds[0], deadline, limits.maxBytes, bytes);
    ::close(fds[0]);
    int status = 0;
    if (read != ReadEnd::Closed || !WaitUntil(child, deadline, status)) {
        KillAndReap(child);
        switch (read) {
            case ReadEnd::TooMuch:
                return Ended(End::TooMuch,
                             "sent more than " + std::to_string(limits.maxBytes) + " bytes");
            case ReadEnd::Broken:
                return Ended(End::Failed, "could not be followed: its pipe failed");
            case ReadEnd::Closed:
            case ReadEnd::TooSlow:
                break;
        }
        return Ended(End::TooSlow, "took too long");
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kExitOutOfMemory) {
        return Ended(End::OutOfMemory, "needed more memory than it may use");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return Ended(End::Failed, ExitText(status));
    }
    ChildOutcome outcome = Ended(End::Complete, {});
    outcome.bytes = std::move(bytes);
    return outcome;
}

}  // namespace pelorane::workbook
