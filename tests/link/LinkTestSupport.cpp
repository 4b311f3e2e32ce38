#include "LinkTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

#include "link/TermiosPort.h"

namespace pelorane::link::testing {

PtyPair::PtyPair() {
    int slave = -1;
    char name[256] = {};
    // openpty writes the slave's path into name. The 256-byte buffer is zeroed so the string is
    // terminated if the call leaves it short.
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    // Raw on the master side too, so that bytes pass unchanged in both directions.
    termios line{};
    tcgetattr(slave, &line);
    // cfmakeraw turns off echo, line buffering and character translation. The settings are made
    // through the slave descriptor.
    cfmakeraw(&line);
    tcsetattr(slave, TCSANOW, &line);
    // The slave descriptor is closed because the engine reopens the slave by its path. The
    // pseudo-terminal lives on through the master.
    close(slave);
    slavePath_ = name;
    // A non-blocking master lets Send and Receive wait through poll with their own time limits,
    // instead of hanging in read or write.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
    CloseMaster();
}

void PtyPair::CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

// Loops until every byte is written. A write that takes nothing, as a full non-blocking line does,
// waits up to 100 ms for room and tries again.
void PtyPair::Send(const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else {
            pollfd wait{master_, POLLOUT, 0};
            poll(&wait, 1, 100);
        }
    }
}

// Polls in 20 ms slices so that the deadline is checked often. Each read asks for no more than the
// bytes still missing, so bytes past count stay on the line for the next Receive.
std::vector<uint8_t> PtyPair::Receive(size_t count, std::chrono::milliseconds limit) {
    std::vector<uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd wait{master_, POLLIN, 0};
        if (poll(&wait, 1, 20) <= 0) continue;
        uint8_t buffer[256];
        const ssize_t n = read(master_, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (n > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

// The port number is ignored, so every port number yields a new CTermiosPort on the same path. The
// path is captured by value and outlives the caller's string.
PortProvider ProviderFor(const std::string& devicePath) {
    return [devicePath](unsigned) { return std::make_unique<CTermiosPort>(devicePath); };
}

void ScriptedPort::Script::Queue(const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(mutex);
    incoming.insert(incoming.end(), bytes.begin(), bytes.end());
    // Marks the event descriptor readable, so a worker polling Descriptor() wakes up.
    readable.Set();
}

std::vector<std::string> ScriptedPort::Script::Log() {
    std::lock_guard lock(mutex);
    return log;
}

void ScriptedPort::Record(std::string entry) {
    std::lock_guard lock(script_.mutex);
    script_.log.push_back(std::move(entry));
}

PortStatus ScriptedPort::Open() {
    open_ = true;
    Record("open");
    return PortStatus::Ok();
}

PortStatus ScriptedPort::Configure() {
    Record("configure");
    // The lock is taken only after Record has released its own, because Record locks the same
    // mutex.
    std::lock_guard lock(script_.mutex);
    return script_.configureResult;
}

PortStatus ScriptedPort::Purge(bool, bool) {
    Record("purge");
    return PortStatus::Ok();
}

PortStatus ScriptedPort::QueuedBytes(std::size_t& count) {
    std::lock_guard lock(script_.mutex);
    count = script_.incoming.size();
    return PortStatus::Ok();
}

PortStatus ScriptedPort::ReadByte(uint8_t& byte, bool& got) {
    std::lock_guard lock(script_.mutex);
    // When the queue is empty, got is false and byte is left unchanged.
    got = !script_.incoming.empty();
    if (got) {
        byte = script_.incoming.front();
        script_.incoming.pop_front();
        // Pushed onto the log directly, not through Record. The mutex is already held here, and
        // Record would lock the non-recursive std::mutex a second time.
        script_.log.push_back("read");
    }
    // Reset once the queue is empty, so the descriptor stops polling readable until Queue adds
    // bytes again.
    if (script_.incoming.empty()) script_.readable.Reset();
    return PortStatus::Ok();
}

// Only the size is logged, for example "write 8". The bytes and the timeout are discarded.
PortStatus ScriptedPort::Write(std::span<const uint8_t> bytes, std::chrono::milliseconds) {
    Record("write " + std::to_string(bytes.size()));
    return PortStatus::Ok();
}

}  // namespace pelorane::link::testing
