// The real link engine against the simulator: every builder over the in-memory pair and
// over a pseudo-terminal, in all three protocol types and both families, and what the
// engine sees when a fault is switched on.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SimTestSupport.h"
#include "base/SystemClock.h"
#include "link/InverterCom.h"
#include "link/TermiosPort.h"
#include "sim/FaultInjector.h"
#include "sim/InverterSim.h"
#include "sim/MemoryPortPair.h"
#include "sim/PseudoTerminal.h"
#include "sim/SimServer.h"

namespace pelorane::sim {
namespace {

using namespace std::chrono_literals;
using base::ModelFamily;
using Words = std::vector<uint16_t>;

// Short names for the two families that the wiring grid runs through.
constexpr auto kSingle = ModelFamily::SinglePhase;
constexpr auto kThree = ModelFamily::ThreePhase;
// The slave address set in the simulator and, for types 1 and 2, on the link; a read of the
// address register must answer it.
constexpr uint8_t kSlave = 5;
// The serial bytes that the engine must report after a serial-number read; type 0 also addresses
// the simulator by them.
const base::SerialBytes kSerialBytes{0x12, 0x34, 0x56, 0x78, 0x90, 0x12};
// The bytes that the simulator must hold after NewSerialNumberIsAnsweredUnder writes its number.
const base::SerialBytes kNewSerialBytes{0x98, 0x76, 0x54, 0x32, 0x10, 0x98};

// Memory uses the in-process port pair; Pty runs the termios port over a pseudo-terminal.
enum class Transport { Memory, Pty };

// One parameter of the suite: transport, protocol type (0, 1 or 2) and family.
struct Wiring {
    Transport transport;
    int type;
    ModelFamily family;
};

// Builds the parameter's name; for example, Memory with type 2 and three-phase gives
// "MemoryType2ThreePhase".
std::string Name(const ::testing::TestParamInfo<Wiring>& info) {
    return std::string(info.param.transport == Transport::Memory ? "Memory" : "Pty") + "Type" +
           std::to_string(info.param.type) +
           (info.param.family == kSingle ? "SinglePhase" : "ThreePhase");
}

// Collects every word that the engine posts through its reply callback, so that the test thread
// can wait for a count; all access is under mutex_.
class WordLog {
public:
    // Called from the engine's side; notify_all wakes any WaitFrom so that it can recheck its
    // count.
    void Add(uint16_t word) {
        std::lock_guard lock(mutex_);
        words_.push_back(word);
        changed_.notify_all();
    }
    size_t size() {
        std::lock_guard lock(mutex_);
        return words_.size();
    }
    // The words from position `from` on, once there are `count` of them (fewer on time-out).
    Words WaitFrom(size_t from, size_t count, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return words_.size() >= from + count; });
        // from is clamped to the size, so a wait that times out before reaching from returns an
        // empty vector; with 3 words and from 5, nothing is returned.
        return Words(words_.begin() + static_cast<long>(std::min(from, words_.size())),
                     words_.end());
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Words words_;
};

// Each parameter gets a fresh simulator, server and engine in SetUp; tests send through Exchange
// and compare replies with the simulator's own registers.
class EngineAgainstSim : public ::testing::TestWithParam<Wiring> {
protected:
    void SetUp() override { Connect(GetParam()); }

    // The port closes before the server stops, and any port error reported during the test fails
    // it here.
    void TearDown() override {
        if (com_) com_->ClosePort();
        if (server_) server_->Stop();
        EXPECT_EQ(portErrors_, "");
    }

    // byHand: no thread moves a byte; the test moves them on the line's clock of its own.
    void Connect(const Wiring& setup, bool byHand = false) {
        setup_ = setup;
        byHand_ = byHand;
        SimConfig config;
        config.protocolType = setup.type;
        config.family = setup.family;
        config.slaveAddress = kSlave;
        config.selfTestMs = 600000;
        // The inverter's day stands still, so that every reply can be compared with its image.
        sim_ = std::make_unique<CInverterSim>(config, frozen_);
        link::PortProvider provider;
        int descriptor = -1;
        // Either branch yields a provider for port 1 and the descriptor that the server reads and
        // writes.
        if (setup.transport == Transport::Memory) {
            pair_ = std::make_unique<CMemoryPortPair>();
            provider = pair_->Provider(1);
            descriptor = pair_->SimulatorDescriptor();
        } else {
            pty_ = std::make_unique<CPseudoTerminal>();
            ASSERT_TRUE(pty_->Open()) << pty_->error();
            // Builds a termios port on the pseudo-terminal's slave path for port 1 and returns
            // nothing for any other number.
            provider = [path =
                            pty_->slavePath()](unsigned n) -> std::unique_ptr<link::CPortBackend> {
                return n == 1 ? std::make_unique<link::CTermiosPort>(path) : nullptr;
            };
            descriptor = pty_->masterDescriptor();
        }
        // By hand, the server and the engine share line_, so time passes only when MoveBytesUntil
        // advances it; otherwise both read the wall clock.
        const base::Clock& clock = byHand ? static_cast<const base::Clock&>(line_) : wall_;
        server_ = std::make_unique<CSimServer>(*sim_, faults_, clock, descriptor);
        // Only threaded runs start the server; by hand, MoveBytesUntil calls ServeWaiting instead.
        if (!byHand) server_->Start();
        com_ = std::make_unique<link::CInverterCom>(
            setup.family, clock, provider,
            [this](const std::string& title, const std::string& text) {
                // Errors accumulate here, and TearDown expects the string to stay empty.
                portErrors_ += title + ": " + text;
            },
            [this](const link::InverterReply& reply) {
                // Words are logged in reply order, which is what Exchange counts from its starting
                // size.
                for (const uint16_t word : reply.words) words_.Add(word);
            });
        // From here on, the engine's IO moves only through the ServiceIo calls in MoveBytesUntil.
        if (byHand) com_->DriveIoByHand();
        ASSERT_EQ(com_->OpenPort(1), 1);
        ASSERT_TRUE(com_->StartIoThread());
        com_->SetProtocolType(setup.type);
        // Type 0 is addressed by serial bytes, types 1 and 2 by slave address.
        if (setup.type == 0) {
            com_->SetDeviceAddress(kSerialBytes);
        } else {
            com_->SetSlaveAddress(kSlave);
        }
    }

    // Sends one request through a builder and returns the words of its reply, then marks
    // the exchange consumed as the controller would.
    Words Exchange(const std::function<bool()>& send, size_t count,
                   std::chrono::milliseconds limit = 3s) {
        // The log size before sending marks where this reply's words begin.
        const size_t before = words_.size();
        EXPECT_TRUE(send());
        // By hand, the bytes are moved first; the wait that follows takes no time, because nothing
        // else adds words.
        if (byHand_) MoveBytesUntil([&] { return words_.size() >= before + count; }, limit);
        Words got = words_.WaitFrom(before, count, byHand_ ? 0ms : limit);
        com_->SetExchangeState(link::kIdle);
        return got;
    }

    // By hand: the bytes that are due move both ways until the line is still; then the
    // line's clock moves on by 10 ms, until the condition holds or `limit` has passed on it.
    void MoveBytesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        // spent counts line milliseconds; a 3 s limit allows at most 300 steps of 10 ms after the
        // first check.
        for (int64_t spent = 0;; spent += 10) {
            // Repeats while either side moved something, so a request and its reply can both pass
            // within one tick.
            while (com_->ServiceIo() || server_->ServeWaiting()) {
            }
            if (done() || spent >= limit.count()) return;
            line_.Advance(10);
        }
    }

    // Reads the simulator's registers directly; a register it lacks shows as a fixed marker word,
    // so a mismatch points at it.
    Words Image(int first, int count) {
        Words words;
        for (int reg = first; reg < first + count; ++reg)
            words.push_back(sim_->ReadRegister(reg).value_or(0xDEAD));
        return words;
    }

    // Single-phase types 0 and 1 address settings by index; type 2 and every three-phase wiring
    // use register numbers.
    bool UsesIndexCycle() const { return setup_.family == kSingle && setup_.type != 2; }
    // The three-phase family numbers its settings by register with every protocol type.
    int Reg(int index, int modbusRegister) const {
        // For example, Reg(94, 40202) is 94 for single-phase type 1 and 40202 for type 2.
        return UsesIndexCycle() ? index : modbusRegister;
    }

    Words EnableWrites() {
        // Writes kWriteEnableWord to 40011 and waits for the two-word reply; the tests send it
        // before type 2 writes and before the three-phase address write.
        return Exchange([&] { return com_->RequestWrite(40011, Words{kWriteEnableWord}); }, 2);
    }

    Wiring setup_{};
    bool byHand_ = false;
    // The simulator's clock never moves, so its live values and registers stay fixed during a
    // test.
    testing::FakeClock frozen_ = testing::SimClock();
    base::SystemClock wall_;
    // The clock for by-hand runs, advanced only in 10 ms steps by MoveBytesUntil.
    testing::FakeClock line_;
    std::unique_ptr<CInverterSim> sim_;
    CFaultInjector faults_;
    std::unique_ptr<CMemoryPortPair> pair_;
    std::unique_ptr<CPseudoTerminal> pty_;
    std::unique_ptr<CSimServer> server_;
    std::unique_ptr<link::CInverterCom> com_;
    WordLog words_;
    std::string portErrors_;
};

TEST_P(EngineAgainstSim, MonitoringReadsCarryTheImage) {
    if (UsesIndexCycle()) {
        EXPECT_EQ(Exchange([&] { return com_->RequestRead(44, 2); }, 2), Image(44, 2));
        EXPECT_EQ(Exchange([&] { return com_->RequestRead(11, 31); }, 31), Image(11, 31));
        return;
    }
    // The three-phase block at 31001 is one word longer: 21 words against 20.
    const int lastBlock = setup_.family == kThree ? 21 : 20;
    EXPECT_EQ(Exchange([&] { return com_->RequestRead(40001, 2); }, 2), Image(40001, 2));
    EXPECT_EQ(Exchange([&] { return com_->RequestRead(30001, 20); }, 20), Image(30001, 20));
    EXPECT_EQ(Exchange([&] { return com_->RequestRead(30021, 17); }, 17), Image(30021, 17));
    EXPECT_EQ(Exchange([&] { return com_->RequestRead(31001, lastBlock); }, lastBlock),
              Image(31001, lastBlock));
}

TEST_P(EngineAgainstSim, IdentityReadsFillTheLink) {
    EXPECT_EQ(Exchange([&] { return com_->RequestSerialNumber(); }, 3),
              (Words{0x1234, 0x5678, 0x9012}));
    EXPECT_EQ(com_->serialNumber(), kSerialBytes);
    if (setup_.type == 0) {
        EXPECT_EQ(com_->deviceAddress(), kSerialBytes);
    }
    // Type 2 answers two firmware words, the other types one.
    const Words firmware = setup_.type == 2 ? Words{0x0512, 0x0100} : Words{512};
    EXPECT_EQ(Exchange([&] { return com_->RequestFirmwareVersion(); }, firmware.size()), firmware);
}

TEST_P(EngineAgainstSim, SettingsAreWrittenAndReadBack) {
    // In index mode, the setting is written at 94 and read back at 48; by register, both are
    // 40202.
    const int reg = Reg(94, 40202);
    const int readBack = Reg(48, 40202);
    const Words reply = Exchange([&] { return com_->RequestWrite(reg, Words{2050}); }, 2);
    ASSERT_EQ(reply.size(), 2u);
    EXPECT_EQ(reply[1], 1);
    EXPECT_EQ(Exchange([&] { return com_->RequestRead(readBack, 1); }, 1), Words{2050});
    EXPECT_EQ(sim_->ReadRegister(readBack), 2050);
}

TEST_P(EngineAgainstSim, SwitchesReachTheirRegisters) {
    // Single-phase inverters with types 0 and 1 keep their switches at indexes; the others
    // in 41107 to 41109, where a ticked island box reads 1.
    const bool byRegister = setup_.type == 2 || setup_.family == kThree;
    // Switch writes on type 2 need the enable write first.
    if (setup_.type == 2) EnableWrites();
    EXPECT_EQ(Exchange([&] { return com_->SetGfciFunction(false); }, 2).size(), 2u);
    EXPECT_EQ(Exchange([&] { return com_->SetIsoFunction(false); }, 2).size(), 2u);
    EXPECT_EQ(Exchange([&] { return com_->SetIslandTest(true); }, 2).size(), 2u);
    if (byRegister) {
        EXPECT_EQ(Image(41107, 3), (Words{0, 0, 0}));
    } else {
        EXPECT_EQ(Image(120, 2), (Words{0, 0}));
        EXPECT_EQ(Image(138, 1), Words{1});
    }
}

TEST_P(EngineAgainstSim, NewSerialNumberIsAnsweredUnder) {
    if (setup_.type == 2) EnableWrites();
    const Words reply = Exchange([&] { return com_->WriteSerialNumber(987654321098ULL); }, 2);
    EXPECT_EQ(reply.size(), 2u);
    EXPECT_EQ(sim_->SerialBytes(), kNewSerialBytes);
    EXPECT_EQ(Exchange([&] { return com_->RequestSerialNumber(); }, 3),
              (Words{0x9876, 0x5432, 0x1098}));
    EXPECT_EQ(com_->serialNumber(), kNewSerialBytes);
}

TEST_P(EngineAgainstSim, NewSlaveAddressTakesOverAtOnce) {
    if (setup_.type == 0) GTEST_SKIP() << "type 0 is addressed by serial number";
    const size_t before = words_.size();
    if (setup_.type == 2 || setup_.family == kThree) {
        EnableWrites();
        ASSERT_TRUE(
            com_->RequestWrite(40007, Words{0x1234, 0x5678, 0x9012, 0, kWriteEnableWord, 9}));
    } else {
        ASSERT_TRUE(com_->RequestWrite(142, Words{9}));
    }
    // As the pages do: the link follows the new address as soon as the request is out.
    com_->SetSlaveAddress(9);
    // Only register-addressed wirings sent the enable write, whose two reply words come first in
    // the log.
    const size_t enableWords = setup_.type == 2 || setup_.family == kThree ? 2 : 0;
    EXPECT_EQ(words_.WaitFrom(before, enableWords + 2, 3s).size(), enableWords + 2);
    com_->SetExchangeState(link::kIdle);
    EXPECT_EQ(sim_->SlaveAddress(), 9);
    EXPECT_EQ(Exchange([&] { return com_->RequestRead(Reg(142, 40012), 1); }, 1), Words{9});
}

TEST_P(EngineAgainstSim, CommandsClearEnergyAndStartTheSelfTest) {
    // The frozen day already holds energy, so clearing it can be seen.
    ASSERT_GT(sim_->Live().etotal, 0);
    EXPECT_EQ(Exchange([&] { return com_->RequestClearEnergy(); }, 2).size(), 2u);
    EXPECT_EQ(sim_->Live().etotal, 0);
    EXPECT_EQ(sim_->Live().etoday, 0);
    // Checked first, so that the SelfTest state afterwards can only come from the command.
    ASSERT_EQ(sim_->Live().state, OperatingState::Inverting);
    const Words echo = Exchange([&] { return com_->RequestSelfTest(); }, 2);
    const uint16_t selfTestCoil = setup_.type == 0 ? 2 : 1;
    // Types 0 and 1 echo a coil write, 0xFF00 being Modbus's value for on; type 2 echoes a
    // register write of 1.
    const Words expected = setup_.type == 2 ? Words{0x0131, 1} : Words{selfTestCoil, 0xFF00};
    EXPECT_EQ(echo, expected);
    EXPECT_EQ(sim_->Live().state, OperatingState::SelfTest);
}

// 2 transports × 3 types × 2 families gives 12 wirings.
std::vector<Wiring> AllWirings() {
    std::vector<Wiring> setups;
    for (Transport transport : {Transport::Memory, Transport::Pty}) {
        for (int type : {0, 1, 2}) {
            for (ModelFamily family : {kSingle, kThree})
                setups.push_back({transport, type, family});
        }
    }
    return setups;
}

INSTANTIATE_TEST_SUITE_P(AllTypes, EngineAgainstSim, ::testing::ValuesIn(AllWirings()), Name);

// What the engine sees with each fault switched on for one request, and that the next
// request goes through again. The bytes move by hand, so each check sees everything the
// line carried up to then, whatever the machine's load.
class EngineUnderFaults : public EngineAgainstSim {
protected:
    // One wiring only, memory type 2 single-phase, with bytes moved by hand.
    void SetUp() override { Connect({Transport::Memory, 2, kSingle}, true); }

    // A one-word read of the slave address; a good reply is kSlave.
    bool ReadAddress() { return com_->RequestRead(40012, 1); }

    // Until the simulator has dealt with one more request (answered or not) and the engine
    // has taken whatever came.
    void WaitForRequestTaken(uint64_t seenBefore, uint64_t sentBefore, bool replies) {
        // For a fault that sends nothing, it is enough that the server saw the request.
        const auto taken = [&] {
            return server_->requestsSeen() > seenBefore &&
                   (!replies || server_->repliesSent() > sentBefore);
        };
        MoveBytesUntil(taken, 3s);
        ASSERT_TRUE(taken());
    }
};

TEST_F(EngineUnderFaults, SpoiledRepliesPostNothing) {
    struct Case {
        FaultKind kind;
        bool replies;
        int phaseAfter;  // where the engine's parser is left
    };
    const Case cases[] = {
        {FaultKind::NoReply, false, 0},
        {FaultKind::WrongCrc, true, 0},
        {FaultKind::Exception, true, 0},
        {FaultKind::DropByte, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FaultName(c.kind));
        // The count of 1 limits the fault to the next request, so the retry below is answered
        // normally.
        faults_.Set(c.kind, 1);
        // A spoiled reply must change neither the posted words nor the last-reply tick.
        const uint32_t lastReply = com_->lastReplyTick();
        const size_t before = words_.size();
        const uint64_t seen = server_->requestsSeen();
        const uint64_t sent = server_->repliesSent();
        ASSERT_TRUE(ReadAddress());
        WaitForRequestTaken(seen, sent, c.replies);
        EXPECT_EQ(words_.size(), before);
        EXPECT_EQ(com_->lastReplyTick(), lastReply);
        // A dropped byte leaves the parser mid-frame at phase 2; every other case leaves it at 0.
        EXPECT_EQ(com_->receiverPhase(), c.phaseAfter);
        // The controller's recovery: reset the receiver and ask again.
        com_->ResetReceiver();
        EXPECT_EQ(Exchange([&] { return ReadAddress(); }, 1), Words{kSlave});
    }
}

TEST_F(EngineUnderFaults, GarbageBeforeTheReplyIsSkipped) {
    // Set without a count, so the garbage stays on for both requests.
    faults_.Set(FaultKind::Garbage);
    EXPECT_EQ(Exchange([&] { return ReadAddress(); }, 1), Words{kSlave});
    EXPECT_EQ(Exchange([&] { return com_->RequestRead(30001, 20); }, 20), Image(30001, 20));
}

TEST_F(EngineUnderFaults, SlowBytesStillMakeAReply) {
    faults_.SetSlowByteMs(30);
    faults_.Set(FaultKind::SlowBytes);
    // The line clock counts every slow-byte delay, since nothing else moves it.
    const uint32_t start = line_.TickMs();
    EXPECT_EQ(Exchange([&] { return ReadAddress(); }, 1), Words{kSlave});
    // Seven bytes, 30 ms before each.
    EXPECT_GE(line_.TickMs() - start, 210u);
}

TEST_F(EngineUnderFaults, PulledCableLosesRequestsUntilItIsBack) {
    // The cable stays out for 1500 ms of line time from now.
    faults_.PullCable(line_.TickMs(), 1500);
    const size_t before = words_.size();
    ASSERT_TRUE(ReadAddress());
    // Half a second with nothing to wait for: the request is lost, and the server sees none.
    MoveBytesUntil([] { return false; }, 500ms);
    EXPECT_EQ(words_.size(), before);
    EXPECT_EQ(server_->requestsSeen(), 0u);
    // The lost exchange is released here, as the controller would release it.
    com_->SetExchangeState(link::kIdle);
    // Moves the line on until the cable is back, within 3 s.
    MoveBytesUntil([&] { return !faults_.CablePulled(line_.TickMs()); }, 3s);
    ASSERT_FALSE(faults_.CablePulled(line_.TickMs()));
    EXPECT_EQ(Exchange([&] { return ReadAddress(); }, 1), Words{kSlave});
}

TEST_F(EngineUnderFaults, ExceptionForEveryRequestUntilSwitchedOff) {
    faults_.Set(FaultKind::Exception);
    const size_t before = words_.size();
    // Three requests, each answered with an exception and none posting words.
    for (int i = 0; i < 3; ++i) {
        const uint64_t seen = server_->requestsSeen();
        const uint64_t sent = server_->repliesSent();
        ASSERT_TRUE(ReadAddress());
        WaitForRequestTaken(seen, sent, true);
    }
    EXPECT_EQ(words_.size(), before);
    // Switches every fault off, so the next read is answered normally.
    faults_.Clear();
    EXPECT_EQ(Exchange([&] { return ReadAddress(); }, 1), Words{kSlave});
}

}  // namespace
}  // namespace pelorane::sim
