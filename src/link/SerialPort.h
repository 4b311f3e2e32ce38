#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "link/EventFd.h"
#include "link/PortBackend.h"

namespace pelorane::link {

// Shows a port failure to the user: a box where there are windows, stderr otherwise. Called
// on the worker and the poll thread: it must hand the message on and return at once, never
// wait for the user interface thread (which may be waiting for the worker to end).
using PortErrorSink = std::function<void(const std::string& title, const std::string& text)>;

// One serial port and the worker thread that does all of its I/O. It transmits the frame
// it is handed and passes every received byte, one at a time, to ReceiveByte.
class CSerialPort {
public:
    static constexpr int kTxBufferSize = 512;
    static constexpr const char* kErrorTitle = "Application Error";

    CSerialPort(PortProvider ports, PortErrorSink errors);
    virtual ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // 1 when the port was opened, 0 when it is absent, busy or not allowed (nothing is
    // shown then; openStatus() says why). Stops a running worker thread and closes the
    // previous port first. A failure while setting the line up is shown but the port stays
    // open.
    int OpenPort(unsigned portNumber);
    // Why the last OpenPort failed; read by the thread that called it.
    const PortStatus& openStatus() const { return openStatus_; }
    bool StartIoThread();
    // Bounded: asks the worker to stop for at most 10 rounds of 500 ms, then closes.
    void ClosePort();

    // For tests that move every byte on their own thread: from now on StartIoThread starts
    // no thread, and ServiceIo does the worker's job whenever the test calls it, so that
    // nothing depends on when a thread happens to run.
    void DriveIoByHand() { ioByHand_ = true; }
    // By hand: sends the loaded frame when one waits and passes on every byte received so
    // far, without waiting. True when a frame left or a byte came.
    bool ServiceIo();

    unsigned portNumber() const { return portNumber_; }
    // The open line hung up or failed with a device error (adapter pulled); cleared by
    // the next OpenPort.
    bool lineFailed() const { return lineFailed_; }
    bool threadAlive() const { return threadAlive_; }

protected:
    // Runs on the worker thread, outside the port lock; must not block.
    virtual void ReceiveByte(uint8_t byte) = 0;

    // The frame hand-over: load the frame with the tag of its exchange, record what is
    // outstanding, then signal.
    bool LoadFrame(std::span<const uint8_t> frame, uint32_t tag);
    // True when the frame is the one loaded last (the request is being sent again).
    bool SameAsLoaded(std::span<const uint8_t> frame);
    void SignalWrite() { writeEvent_.Set(); }
    // Worker thread: the tag of the frame that left last. Every byte received before it
    // left has been passed on already, so a reply that begins after it can only answer it.
    uint32_t sentTag() const { return sentTag_; }
    // Worker thread: the bytes of that frame.
    std::span<const uint8_t> sentFrame() const { return sentFrame_; }
    // The loaded frame counts as sent, for bytes fed by hand without a worker; the worker
    // does this itself as the frame leaves.
    void MarkFrameSent();
    // Waits as long as it takes; a subclass calls it first in its destructor, so that
    // ReceiveByte is never called on a half-destroyed object.
    void StopIoThread();

    void ShowPortError(const std::string& operation, int errorCode);

    std::mutex portLock_;

private:
    // What one wait of the worker found and did.
    enum class IoStep { Nothing, Moved, HungUp, Shutdown };

    void IoThread();
    void PurgeAtStart();
    IoStep IoRound(int timeoutMs, bool watchPort);
    // By hand there is no thread: the I/O counts as running from StartIoThread to the stop.
    bool StopByHand();
    bool Transmit();
    bool Receive();
    void NoteFrameLeaving();  // under portLock_
    void PassOn(uint8_t byte);
    void FrameHasLeft();
    int PortDescriptor();
    bool WaitForThreadEnd(int milliseconds);
    void ReportFailure(const PortStatus& status);
    void MarkLineWorking() { failureShown_ = false; }
    void JoinEndedThread();

    PortProvider ports_;
    PortErrorSink errors_;
    std::atomic<unsigned> portNumber_{0};
    PortStatus openStatus_ = PortStatus::Ok();
    std::atomic<bool> lineFailed_{false};
    std::thread ioThread_;
    std::atomic<bool> threadAlive_{false};
    bool ioByHand_ = false;               // set before the first StartIoThread
    std::unique_ptr<CPortBackend> port_;  // under portLock_
    CEventFd writeEvent_;
    CEventFd shutdownEvent_;
    std::array<uint8_t, kTxBufferSize> txBuffer_{};  // under portLock_
    int txLength_ = 0;                               // under portLock_
    uint32_t txTag_ = 0;                             // under portLock_
    // Worker thread only, but written under portLock_ so MarkFrameSent may run elsewhere.
    uint32_t sentTag_ = 0;
    std::vector<uint8_t> sentFrame_;
    uint32_t leavingTag_ = 0;
    std::vector<uint8_t> leavingFrame_;
    std::size_t bytesBeforeLeaving_ = 0;

    std::mutex lifeMutex_;
    std::condition_variable threadEnded_;
    // A dead line fails on every call: the worker shows the first failure only, until
    // bytes move again. Worker thread only.
    bool failureShown_ = false;
};

}  // namespace pelorane::link
