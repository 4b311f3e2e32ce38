#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <random>
#include <thread>

#include "LinkTestSupport.h"
#include "link/InverterCom.h"
#include "link/SerialPort.h"

namespace pelorane::link {
namespace {

using namespace std::chrono_literals;
using testing::Collector;
using testing::PtyPair;
using testing::ScriptedPort;

struct Message {
    std::string title;
    std::string text;
};

// Records every received byte; can be told to hang inside the receive operation.
class RecordingPort : public CSerialPort {
public:
    RecordingPort(PortProvider ports, Collector<Message>* errors)
        : CSerialPort(std::move(ports),
                      [errors](const std::string& title, const std::string& text) {
                          if (errors) errors->Add({title, text});
                      }) {}
    ~RecordingPort() override {
        release.set_value();
        StopIoThread();
    }
    void Send(const std::vector<uint8_t>& frame, uint32_t tag = 0) {
        LoadFrame(frame, tag);
        SignalWrite();
    }
    // The worker purges the line when it starts; once it has sent a byte, whatever the
    // device sends from then on is kept.
    void WaitUntilRunning(PtyPair& pty) {
        Send({0xAA});
        ASSERT_EQ(pty.Receive(1), std::vector<uint8_t>{0xAA});
    }

    Collector<uint8_t> bytes;
    std::vector<uint32_t> tags;  // the frame that had left when each byte was passed on
    bool hangOnFirstByte = false;
    std::promise<void> hanging;
    std::promise<void> release;

protected:
    void ReceiveByte(uint8_t byte) override {
        tags.push_back(sentTag());
        bytes.Add(byte);
        if (hangOnFirstByte) {
            hangOnFirstByte = false;
            hanging.set_value();
            release.get_future().wait();
        }
    }
};

TEST(SerialPort, MissingDeviceOpensSilently) {
    Collector<Message> errors;
    RecordingPort port(testing::ProviderFor("/dev/no-such-serial-port"), &errors);
    EXPECT_EQ(port.OpenPort(4), 0);
    RecordingPort unnumbered([](unsigned) { return nullptr; }, &errors);
    EXPECT_EQ(unnumbered.OpenPort(9), 0);
    EXPECT_TRUE(errors.Snapshot().empty());
}

TEST(SerialPort, PortIsExclusive) {
    PtyPair pty;
    RecordingPort first(testing::ProviderFor(pty.slavePath()), nullptr);
    RecordingPort second(testing::ProviderFor(pty.slavePath()), nullptr);
    ASSERT_EQ(first.OpenPort(1), 1);
    EXPECT_EQ(second.OpenPort(1), 0);
    first.ClosePort();
    EXPECT_EQ(second.OpenPort(1), 1);
}

TEST(SerialPort, BurstArrivesByteByByteInOrder) {
    PtyPair pty;
    RecordingPort port(testing::ProviderFor(pty.slavePath()), nullptr);
    ASSERT_EQ(port.OpenPort(1), 1);
    ASSERT_TRUE(port.StartIoThread());
    port.WaitUntilRunning(pty);
    std::mt19937 random(20261215);
    std::vector<uint8_t> burst(10000);
    for (uint8_t& byte : burst) byte = static_cast<uint8_t>(random());
    pty.Send(burst);
    EXPECT_EQ(port.bytes.WaitFor(burst.size()), burst);
}

TEST(SerialPort, SendsAndReceivesThroughTheSameLine) {
    PtyPair pty;
    RecordingPort port(testing::ProviderFor(pty.slavePath()), nullptr);
    ASSERT_EQ(port.OpenPort(1), 1);
    ASSERT_TRUE(port.StartIoThread());
    port.Send({1, 2, 3});
    EXPECT_EQ(pty.Receive(3), (std::vector<uint8_t>{1, 2, 3}));
    pty.Send({9});  // the worker is past its start-up purge: it has sent
    EXPECT_EQ(port.bytes.WaitFor(1), std::vector<uint8_t>{9});
    // Reopening stops the old worker and starts clean.
    ASSERT_EQ(port.OpenPort(1), 1);
    ASSERT_TRUE(port.StartIoThread());
    port.Send({4});
    EXPECT_EQ(pty.Receive(1), std::vector<uint8_t>{4});
}

TEST(SerialPort, FrameHandedOverWhileBytesArriveIsSent) {
    PtyPair pty;
    RecordingPort port(testing::ProviderFor(pty.slavePath()), nullptr);
    ASSERT_EQ(port.OpenPort(1), 1);
    ASSERT_TRUE(port.StartIoThread());
    port.WaitUntilRunning(pty);
    std::atomic<bool> sending{true};
    std::vector<uint8_t> sent;
    std::thread device([&] {
        for (int i = 0; sending; ++i) {
            const std::vector<uint8_t> chunk(16, static_cast<uint8_t>(i));
            pty.Send(chunk);
            sent.insert(sent.end(), chunk.begin(), chunk.end());
            std::this_thread::sleep_for(1ms);
        }
    });
    std::vector<uint8_t> frame(40);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(0xC0 + i);
    for (int round = 0; round < 20; ++round) {
        port.Send(frame);
        ASSERT_EQ(pty.Receive(frame.size()), frame) << round;
    }
    sending = false;
    device.join();
    // Every byte the device sent arrived, in order, while frames went the other way.
    EXPECT_EQ(port.bytes.WaitFor(sent.size(), 20s), sent);
}

// Real time is the subject: close asks the worker to stop for ten rounds of 500 ms. A worker
// that reacts ends it well within the first rounds; one that does not is given up after the
// tenth. The bounds leave room for a machine under any load.
TEST(SerialPort, CloseWaitsTenRoundsForAWorkerThatDoesNotReact) {
    {
        PtyPair pty;
        RecordingPort port(testing::ProviderFor(pty.slavePath()), nullptr);
        ASSERT_EQ(port.OpenPort(1), 1);
        ASSERT_TRUE(port.StartIoThread());
        const auto start = std::chrono::steady_clock::now();
        port.ClosePort();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
        EXPECT_FALSE(port.threadAlive());
    }
    PtyPair pty;
    auto port = std::make_unique<RecordingPort>(testing::ProviderFor(pty.slavePath()), nullptr);
    port->hangOnFirstByte = true;
    ASSERT_EQ(port->OpenPort(1), 1);
    ASSERT_TRUE(port->StartIoThread());
    port->WaitUntilRunning(pty);
    pty.Send({1});
    ASSERT_EQ(port->hanging.get_future().wait_for(5s), std::future_status::ready);

    const auto start = std::chrono::steady_clock::now();
    port->ClosePort();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 4900ms);
    EXPECT_LE(took, 30s);
    EXPECT_TRUE(port->threadAlive());
    port.reset();  // the destructor lets the worker finish and waits for it
}

TEST(SerialPort, TransmitWinsOverReceivedBytes) {
    ScriptedPort::Script script;
    RecordingPort port([&](unsigned) { return std::make_unique<ScriptedPort>(script); }, nullptr);
    ASSERT_EQ(port.OpenPort(1), 1);
    script.Queue({1, 2});
    port.Send({7, 7, 7}, 5);  // both are waiting when the worker first looks
    ASSERT_TRUE(port.StartIoThread());
    port.bytes.WaitFor(2);
    const auto log = script.Log();
    const auto write = std::find(log.begin(), log.end(), "write 3");
    const auto read = std::find(log.begin(), log.end(), "read");
    ASSERT_NE(write, log.end());
    EXPECT_LT(write, read);
    // Read after the frame left, the waiting bytes still came before it: no reply to it.
    script.Queue({3});
    port.bytes.WaitFor(3);
    EXPECT_EQ(port.tags, (std::vector<uint32_t>{0, 0, 5}));
}

// By hand nothing moves between the calls of the test: a frame leaves and received bytes
// are passed on only in ServiceIo, on the calling thread, in the worker's order.
TEST(SerialPort, ByHandBytesMoveOnlyWhenServiced) {
    ScriptedPort::Script script;
    RecordingPort port([&](unsigned) { return std::make_unique<ScriptedPort>(script); }, nullptr);
    port.DriveIoByHand();
    ASSERT_EQ(port.OpenPort(1), 1);
    ASSERT_TRUE(port.StartIoThread());
    EXPECT_TRUE(port.threadAlive());
    EXPECT_FALSE(port.ServiceIo());

    script.Queue({1, 2});
    port.Send({7, 7, 7}, 5);
    const auto unsent = script.Log();
    EXPECT_EQ(std::find(unsent.begin(), unsent.end(), "write 3"), unsent.end());
    EXPECT_TRUE(port.bytes.Snapshot().empty());
    EXPECT_TRUE(port.ServiceIo());
    const auto log = script.Log();
    const auto write = std::find(log.begin(), log.end(), "write 3");
    ASSERT_NE(write, log.end());
    EXPECT_LT(write, std::find(log.begin(), log.end(), "read"));
    EXPECT_EQ(port.bytes.Snapshot(), (std::vector<uint8_t>{1, 2}));
    script.Queue({3});
    EXPECT_TRUE(port.ServiceIo());
    EXPECT_EQ(port.tags, (std::vector<uint32_t>{0, 0, 5}));
    EXPECT_FALSE(port.ServiceIo());

    port.ClosePort();
    EXPECT_FALSE(port.threadAlive());
    script.Queue({4});
    EXPECT_FALSE(port.ServiceIo());
}

TEST(SerialPort, SetupFailureIsShownButThePortIsOpen) {
    ScriptedPort::Script script;
    script.configureResult = PortStatus::Failed("SetCommState()", EIO);
    Collector<Message> errors;
    RecordingPort port([&](unsigned) { return std::make_unique<ScriptedPort>(script); }, &errors);
    EXPECT_EQ(port.OpenPort(3), 1);
    const auto shown = errors.Snapshot();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Application Error");
    EXPECT_EQ(shown[0].text,
              "WARNING:  SetCommState() Failed with the following error: \n"
              "Input/output error\nPort: 3\n");
}

TEST(SerialPort, HangUpIsShownOnceAndDoesNotStopTheWorker) {
    PtyPair pty;
    Collector<Message> errors;
    RecordingPort port(testing::ProviderFor(pty.slavePath()), &errors);
    ASSERT_EQ(port.OpenPort(2), 1);
    ASSERT_TRUE(port.StartIoThread());
    pty.CloseMaster();
    ASSERT_EQ(errors.WaitFor(1).size(), 1u);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(errors.Snapshot().size(), 1u);
    // The worker still reacts: close ends it instead of giving up on it.
    port.ClosePort();
    EXPECT_FALSE(port.threadAlive());
}

}  // namespace
}  // namespace pelorane::link
