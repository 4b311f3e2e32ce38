#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace pelorane::testing {

// How a piece of work ended in a child process of its own: whether it returned, the text
// it returned, and the child's peak resident memory, so that a test can show that a hostile
// input neither aborts the program nor makes it grow.
struct ForkedRun {
    bool returned = false;
    int signal = 0;  // what ended a child that did not return
    std::string output;
    long peakKib = 0;
    // What the child held when it started (its parent's resident memory): a sanitizer's
    // shadow memory alone can be more than a hundred megabytes.
    long startKib = 0;
    long GrowthKib() const { return peakKib - startKib; }
};

// VmRSS of /proc/self/status.
inline long ResidentKib() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    long kib = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    }
    std::fclose(status);
    return kib;
}

// `seconds` bounds a child that blocks; it then ends by SIGALRM.
inline ForkedRun RunForked(const std::function<std::string()>& work, unsigned seconds = 60) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const long startKib = ResidentKib();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(seconds);
        const std::string output = work();
        for (std::size_t at = 0; at < output.size();) {
            const ssize_t put = ::write(fds[1], output.data() + at, output.size() - at);
            if (put <= 0) ::_exit(3);
            at += static_cast<std::size_t>(put);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    ForkedRun run;
    run.startKib = startKib;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return run;
    run.returned = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.peakKib = usage.ru_maxrss;
    return run;
}

}  // namespace pelorane::testing
