/*
 * Owns one serial port made by the PortProvider in OpenPort and moves bytes through it, on its own
 * I/O thread or through ServiceIo calls when ioByHand_ is set. Each round polls three descriptors.
 * writeEvent_ sends the frame LoadFrame put in txBuffer_, shutdownEvent_ ends the thread, and a
 * readable port passes each byte to ReceiveByte. portLock_ guards port_ and the transmit buffers,
 * while lifeMutex_ and threadEnded_ let the stop calls wait for the thread's end.
 */
#include "link/SerialPort.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "base/SignalMask.h"

namespace pelorane::link {
namespace {

constexpr int kCloseRounds = 10;
constexpr int kCloseRoundMs = 500;
// After a hang-up the line is looked at again at this pace instead of spinning on it.
constexpr int kHangUpRetryMs = 50;

// Errors after which the device will not work again until it is opened afresh.
bool IsDeviceGone(int errorCode) {
    return errorCode == EIO || errorCode == ENXIO || errorCode == ENODEV || errorCode == EBADF;
}

std::chrono::milliseconds WriteLimit(int length) {
    return std::chrono::milliseconds(5 * length + 50);
}

}  // namespace

CSerialPort::CSerialPort(PortProvider ports, PortErrorSink errors)
    : ports_(std::move(ports)), errors_(std::move(errors)) {}

CSerialPort::~CSerialPort() {
    StopIoThread();
    std::lock_guard lock(portLock_);
    if (port_) port_->Close();
}

int CSerialPort::OpenPort(unsigned portNumber) {
    StopIoThread();
    writeEvent_.Reset();
    shutdownEvent_.Reset();
    portNumber_ = portNumber;
    lineFailed_ = false;

    std::unique_lock lock(portLock_);
    if (port_) port_->Close();
    port_ = ports_ ? ports_(portNumber) : nullptr;
    // With no provider or no port made, the failure is recorded with ENOENT and OpenPort returns
    // 0.
    openStatus_ = port_ ? port_->Open() : PortStatus::Failed("CreateFile()", ENOENT);
    if (!openStatus_.ok()) {
        port_.reset();
        return 0;
    }
    bytesBeforeLeaving_ = 0;
    PortStatus status = port_->Purge(true, true);
    if (status.ok()) status = port_->Configure();
    if (status.ok()) status = port_->Purge(true, true);
    lock.unlock();
    // The error is shown after the lock is released; the port stays open and 1 is returned even if
    // purge or configure failed.
    if (!status.ok()) ShowPortError(status.operation(), status.errorCode());
    return 1;
}

bool CSerialPort::StartIoThread() {
    if (threadAlive_) return false;
    // Joins a previous thread that has already ended, so a new std::thread is never assigned over
    // a joinable one.
    JoinEndedThread();
    failureShown_ = false;
    threadAlive_ = true;
    if (ioByHand_) {
        // Without a thread, the owner must call ServiceIo to move bytes.
        PurgeAtStart();
        return true;
    }
    try {
        ioThread_ = std::thread(&CSerialPort::IoThread, this);
    } catch (const std::system_error&) {
        threadAlive_ = false;
        return false;
    }
    return true;
}

void CSerialPort::ClosePort() {
    if (!StopByHand()) {
        // Waits at most 10 rounds of 500 ms; a thread still alive after that is left unjoined.
        for (int round = 0; round < kCloseRounds && threadAlive_; ++round) {
            shutdownEvent_.Set();
            WaitForThreadEnd(kCloseRoundMs);
        }
        JoinEndedThread();
    }
    std::lock_guard lock(portLock_);
    if (port_) port_->Close();
}

void CSerialPort::StopIoThread() {
    if (StopByHand()) return;
    // Unlike ClosePort, this waits as long as the thread lives.
    while (threadAlive_) {
        shutdownEvent_.Set();
        WaitForThreadEnd(kCloseRoundMs);
    }
    JoinEndedThread();
}

bool CSerialPort::StopByHand() {
    if (!ioByHand_) return false;
    // No thread exists in manual mode, so clearing the flag is all it takes to stop.
    threadAlive_ = false;
    return true;
}

bool CSerialPort::SameAsLoaded(std::span<const uint8_t> frame) {
    std::lock_guard lock(portLock_);
    return static_cast<int>(frame.size()) == txLength_ &&
           std::equal(frame.begin(), frame.end(), txBuffer_.begin());
}

bool CSerialPort::LoadFrame(std::span<const uint8_t> frame, uint32_t tag) {
    if (frame.size() > txBuffer_.size()) return false;
    std::lock_guard lock(portLock_);
    std::copy(frame.begin(), frame.end(), txBuffer_.begin());
    txLength_ = static_cast<int>(frame.size());
    txTag_ = tag;
    return true;
}

void CSerialPort::MarkFrameSent() {
    std::lock_guard lock(portLock_);
    sentTag_ = txTag_;
    sentFrame_.assign(txBuffer_.begin(), txBuffer_.begin() + txLength_);
}

// The frame goes out before bytes that are already waiting are read; those bytes came
// before it, so the frame counts as sent only once they have been passed on.
void CSerialPort::NoteFrameLeaving() {
    std::size_t queued = 0;
    // Called from Transmit with portLock_ held. A failed count is taken as 0, so the frame counts
    // as sent at once.
    if (!port_->QueuedBytes(queued).ok()) queued = 0;
    leavingTag_ = txTag_;
    leavingFrame_.assign(txBuffer_.begin(), txBuffer_.begin() + txLength_);
    bytesBeforeLeaving_ = queued;
    if (queued == 0) FrameHasLeft();
}

void CSerialPort::PassOn(uint8_t byte) {
    ReceiveByte(byte);
    // With 3 bytes queued before the frame, the third byte passed on marks it sent.
    if (bytesBeforeLeaving_ > 0 && --bytesBeforeLeaving_ == 0) FrameHasLeft();
}

void CSerialPort::FrameHasLeft() {
    sentTag_ = leavingTag_;
    sentFrame_.swap(leavingFrame_);
}

void CSerialPort::ShowPortError(const std::string& operation, int errorCode) {
    char text[512];
    std::snprintf(
        text, sizeof text, "WARNING:  %s Failed with the following error: \n%s\nPort: %u\n",
        operation.c_str(), std::system_category().message(errorCode).c_str(), portNumber_.load());
    if (errors_) errors_(kErrorTitle, text);
}

void CSerialPort::IoThread() {
    base::BlockTerminationSignals();
    PurgeAtStart();
    bool hungUp = false;
    for (;;) {
        // After a hang-up the port is not watched and poll times out after 50 ms with Nothing, so
        // the next round watches the port again.
        const IoStep step = IoRound(hungUp ? kHangUpRetryMs : -1, !hungUp);
        if (step == IoStep::Shutdown) break;
        hungUp = step == IoStep::HungUp;
    }
    std::lock_guard lock(lifeMutex_);
    threadAlive_ = false;
    threadEnded_.notify_all();
}

bool CSerialPort::ServiceIo() {
    bool moved = false;
    while (ioByHand_ && threadAlive_) {
        const IoStep step = IoRound(0, true);
        if (step != IoStep::Moved) break;
        moved = true;
    }
    return moved;
}

void CSerialPort::PurgeAtStart() {
    std::lock_guard lock(portLock_);
    if (port_ && port_->IsOpen()) port_->Purge(true, true);
}

CSerialPort::IoStep CSerialPort::IoRound(int timeoutMs, bool watchPort) {
    pollfd waits[3] = {{writeEvent_.fd(), POLLIN, 0},
                       {shutdownEvent_.fd(), POLLIN, 0},
                       {watchPort ? PortDescriptor() : -1, POLLIN, 0}};
    const int ready = poll(waits, 3, timeoutMs);
    // EINTR falls through with every revents 0 and ends as Nothing.
    if (ready < 0 && errno != EINTR) {
        ReportFailure(PortStatus::Failed("WaitCommEvent()", errno));
        return IoStep::HungUp;
    }
    // The order is the priority: a frame to send wins over shutdown and received bytes.
    if (waits[0].revents & POLLIN) {
        Transmit();
        return IoStep::Moved;
    }
    if (waits[1].revents & POLLIN) return IoStep::Shutdown;
    if (waits[2].revents == 0) return IoStep::Nothing;
    if (Receive()) return IoStep::Moved;
    // Readable without a byte: the line hung up (cable or adapter gone).
    if (waits[2].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        lineFailed_ = true;
        ReportFailure(PortStatus::Failed("WaitCommEvent()", EIO));
    }
    return IoStep::HungUp;
}

bool CSerialPort::Transmit() {
    writeEvent_.Reset();
    PortStatus status = PortStatus::Ok();
    {
        std::lock_guard lock(portLock_);
        if (!port_ || !port_->IsOpen()) return false;
        NoteFrameLeaving();
        status = port_->Purge(false, true);
        if (status.ok()) {
            status = port_->Write(std::span(txBuffer_.data(), static_cast<size_t>(txLength_)),
                                  WriteLimit(txLength_));
        }
    }
    // Reported outside portLock_, because showing the error may call back into the owner.
    ReportFailure(status);
    if (status.ok()) MarkLineWorking();
    return status.ok();
}

bool CSerialPort::Receive() {
    bool any = false;
    for (;;) {
        uint8_t byte = 0;
        bool got = false;
        PortStatus status = PortStatus::Ok();
        {
            std::lock_guard lock(portLock_);
            if (!port_ || !port_->IsOpen()) return any;
            std::size_t queued = 0;
            status = port_->QueuedBytes(queued);
            // Reads one byte at a time while the queue count is above zero.
            if (status.ok() && queued == 0) return any;
            if (status.ok()) status = port_->ReadByte(byte, got);
        }
        ReportFailure(status);
        if (!status.ok() || !got) return any;
        any = true;
        MarkLineWorking();
        // The byte is passed on without portLock_ held.
        PassOn(byte);
    }
}

int CSerialPort::PortDescriptor() {
    std::lock_guard lock(portLock_);
    return port_ && port_->IsOpen() ? port_->Descriptor() : -1;
}

bool CSerialPort::WaitForThreadEnd(int milliseconds) {
    std::unique_lock lock(lifeMutex_);
    return threadEnded_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                 [this] { return !threadAlive_; });
}

void CSerialPort::ReportFailure(const PortStatus& status) {
    if (status.ok()) return;
    if (IsDeviceGone(status.errorCode())) lineFailed_ = true;
    // Only the first failure after StartIoThread is shown; a later one can still mark the line
    // failed.
    if (failureShown_) return;
    failureShown_ = true;
    ShowPortError(status.operation(), status.errorCode());
}

void CSerialPort::JoinEndedThread() {
    if (!threadAlive_ && ioThread_.joinable()) ioThread_.join();
}

}  // namespace pelorane::link
