#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "link/EventFd.h"
#include "link/PortBackend.h"
#include "support/FakeClock.h"

namespace pelorane::link::testing {

using support::FakeClock;

// Collects values handed over from another thread and lets the test wait for them.
template <typename T>
class Collector {
public:
    void Add(T value) {
        std::lock_guard lock(mutex_);
        values_.push_back(std::move(value));
        changed_.notify_all();
    }
    // Waits until at least count values are there (or the deadline passes).
    std::vector<T> WaitFor(size_t count,
                           std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return values_.size() >= count; });
        return values_;
    }
    std::vector<T> Snapshot() {
        std::lock_guard lock(mutex_);
        return values_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<T> values_;
};

// A pseudo-terminal: the engine opens the slave by its path, the test plays the device on
// the master side.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    const std::string& slavePath() const { return slavePath_; }
    void Send(const std::vector<uint8_t>& bytes);
    // Reads exactly count bytes from the line, or fewer when the time runs out.
    std::vector<uint8_t> Receive(size_t count,
                                 std::chrono::milliseconds limit = std::chrono::seconds(5));
    void CloseMaster();

private:
    int master_ = -1;
    std::string slavePath_;
};

PortProvider ProviderFor(const std::string& devicePath);

// A port whose behaviour the test scripts; every call is logged in order.
class ScriptedPort final : public CPortBackend {
public:
    struct Script {
        std::mutex mutex;
        std::vector<std::string> log;
        std::deque<uint8_t> incoming;
        PortStatus configureResult = PortStatus::Ok();
        CEventFd readable;
        void Queue(const std::vector<uint8_t>& bytes);
        std::vector<std::string> Log();
    };

    explicit ScriptedPort(Script& script) : script_(script) {}
    PortStatus Open() override;
    PortStatus Configure() override;
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    int Descriptor() const override { return script_.readable.fd(); }
    // Keeps queued bytes, so that a test can have bytes waiting when the worker starts.
    PortStatus Purge(bool, bool) override;
    PortStatus QueuedBytes(std::size_t& count) override;
    PortStatus ReadByte(uint8_t& byte, bool& got) override;
    PortStatus Write(std::span<const uint8_t> bytes, std::chrono::milliseconds) override;

private:
    void Record(std::string entry);

    Script& script_;
    bool open_ = false;
};

}  // namespace pelorane::link::testing
