#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "base/PumpedQueue.h"
#include "base/SystemClock.h"
#include "link/InverterCom.h"
#include "params/InverterComLink.h"
#include "sim/FaultInjector.h"
#include "sim/InverterSim.h"
#include "sim/MemoryPortPair.h"
#include "sim/SimConfig.h"
#include "sim/SimServer.h"
#include "support/FakeClock.h"

namespace pelorane::params::testing {

// A page's link to a simulated inverter over an in-memory port: the real serial engine on
// the wall clock, the inverter's image on a frozen clock so its readings hold still, and
// the words of each reply posted to a queue that the test pumps as the user interface
// thread would.
class SimulatedLink {
public:
    using WordSink = std::function<void(const link::ReplyWord& word)>;

    SimulatedLink(const sim::SimConfig& config, WordSink onWord)
        : inverter_(std::make_unique<sim::CInverterSim>(config, frozen_)),
          server_(std::make_unique<sim::CSimServer>(*inverter_, faults_, wall_,
                                                    pair_.SimulatorDescriptor())),
          onWord_(std::move(onWord)),
          com_(std::make_unique<link::CInverterCom>(
              config.family, wall_, pair_.Provider(1),
              [this](const std::string& title, const std::string& text) {
                  portErrors_ += title + ": " + text;
              },
              [this](const link::InverterReply& reply) {
                  for (const link::ReplyWord& word : link::WordsOf(reply)) {
                      queue_.Post([this, word] { onWord_(word); });
                  }
              })),
          link_(*com_),
          protocolType_(config.protocolType) {
        server_->Start();
    }

    // Opens the port and sets the protocol type; the address is the caller's, as type 0
    // addresses by serial number.
    ::testing::AssertionResult Open() {
        if (com_->OpenPort(1) != 1) return ::testing::AssertionFailure() << "the port did not open";
        if (!com_->StartIoThread()) return ::testing::AssertionFailure() << "no I/O thread";
        com_->SetProtocolType(protocolType_);
        return ::testing::AssertionSuccess();
    }

    void Close() {
        com_->ClosePort();
        server_->Stop();
        queue_.Discard();
    }

    // The poll thread's part (`tick`) while the link is idle; while a request is
    // outstanding, the user interface thread's part: the words of the reply.
    void Step(const std::function<void()>& tick) {
        if (link_.exchangeState() == link::kIdle) {
            tick();
        } else {
            queue_.WaitAndRun(std::chrono::milliseconds(20));
        }
    }

    sim::CInverterSim& inverter() { return *inverter_; }
    sim::CFaultInjector& faults() { return faults_; }
    support::FakeClock& clock() { return frozen_; }
    link::CInverterCom& com() { return *com_; }
    CInverterComLink& link() { return link_; }
    base::CPumpedQueue& queue() { return queue_; }
    const std::string& portErrors() const { return portErrors_; }

private:
    support::FakeClock frozen_{5000};
    base::SystemClock wall_;
    sim::CFaultInjector faults_;
    sim::CMemoryPortPair pair_;
    std::unique_ptr<sim::CInverterSim> inverter_;
    std::unique_ptr<sim::CSimServer> server_;
    base::CPumpedQueue queue_;
    WordSink onWord_;
    std::string portErrors_;
    std::unique_ptr<link::CInverterCom> com_;
    CInverterComLink link_;
    int protocolType_;
};

}  // namespace pelorane::params::testing
