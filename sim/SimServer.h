#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "sim/FaultInjector.h"
#include "sim/InverterSim.h"
#include "sim/RequestSplitter.h"

namespace pelorane::sim {

// Serves one inverter on a byte stream descriptor (a pseudo-terminal master or the
// simulator's end of the in-memory pair) from a thread of its own: reads requests,
// answers them through the fault switches, and paces slow replies.
class CSimServer {
public:
    CSimServer(CInverterSim& sim, CFaultInjector& faults, const base::Clock& clock, int descriptor);
    ~CSimServer();
    CSimServer(const CSimServer&) = delete;
    CSimServer& operator=(const CSimServer&) = delete;

    void Start();
    void Stop();
    // Instead of Start, for a test that moves every byte on its own thread: reads what has
    // come, answers it and sends what is due by the clock, without waiting. True when a
    // byte moved either way.
    bool ServeWaiting();
    // Time between the end of a request and the first byte of the reply; an inverter is
    // never instant. Set before Start.
    void SetTurnaroundMs(uint32_t ms) { turnaroundMs_ = ms; }

    // Frames taken as addressed to this inverter, answered or not.
    uint64_t requestsSeen() const { return requestsSeen_; }
    // Replies that have gone onto the wire completely.
    uint64_t repliesSent() const { return repliesSent_; }
    // Good frames addressed to someone else (other protocol types' probes, other slaves).
    uint64_t framesIgnored() const { return framesIgnored_; }
    // The last requests this inverter took, oldest first.
    std::vector<std::vector<uint8_t>> RecentRequests() const;

private:
    struct OutByte {
        uint8_t byte;
        uint32_t dueMs;
        bool lastOfReply;
    };

    void Run();
    int PollTimeoutMs(uint32_t now) const;
    bool ReadInput(uint32_t now);
    void Serve(uint32_t now);
    void Answer(const std::vector<uint8_t>& frame, uint32_t now);
    void Echo(const std::vector<uint8_t>& bytes, uint32_t now);
    bool Flush(uint32_t now);
    void Log(const std::vector<uint8_t>& frame);

    CInverterSim& sim_;
    CFaultInjector& faults_;
    const base::Clock& clock_;
    const int descriptor_;
    int wakeFd_ = -1;
    std::thread thread_;
    std::atomic<bool> stopping_{false};

    CRequestSplitter splitter_;
    uint32_t lastInputMs_ = 0;
    std::deque<OutByte> output_;
    std::vector<uint8_t> heldReply_;  // a late reply, sent before the next one
    uint32_t turnaroundMs_ = 10;

    std::atomic<uint64_t> requestsSeen_{0};
    std::atomic<uint64_t> repliesSent_{0};
    std::atomic<uint64_t> framesIgnored_{0};
    mutable std::mutex logMutex_;
    std::deque<std::vector<uint8_t>> log_;
};

}  // namespace pelorane::sim
