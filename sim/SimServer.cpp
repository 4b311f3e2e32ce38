#include "sim/SimServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "sim/RegisterImage.h"

namespace pelorane::sim {
namespace {

// Silence after which a partial frame is judged as it is (many times the 3.5 characters of
// Modbus, for the scheduling jitter of pseudo-terminals).
constexpr uint32_t kQuietMs = 30;
constexpr int kIdlePollMs = 200;
constexpr int kBusyPollMs = 5;
constexpr size_t kLogLength = 64;

}  // namespace

CSimServer::CSimServer(CInverterSim& sim, CFaultInjector& faults, const base::Clock& clock,
                       int descriptor)
    : sim_(sim),
      faults_(faults),
      clock_(clock),
      descriptor_(descriptor),
      splitter_(sim.AddressLength()) {}

CSimServer::~CSimServer() {
    Stop();
}

void CSimServer::Start() {
    if (thread_.joinable()) return;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    stopping_ = false;
    fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
}

void CSimServer::Stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
    thread_.join();
    close(wakeFd_);
    wakeFd_ = -1;
}

void CSimServer::Run() {
    while (!stopping_) {
        const uint32_t now = clock_.TickMs();
        pollfd fds[2] = {{descriptor_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        const int ready = poll(fds, 2, PollTimeoutMs(now));
        if (ready < 0 && errno != EINTR) break;
        const uint32_t after = clock_.TickMs();
        if (fds[0].revents & POLLIN) {
            ReadInput(after);
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Nobody on the other end: wait instead of spinning on the hang-up.
            poll(nullptr, 0, 50);
        }
        Serve(after);
        Flush(after);
    }
}

bool CSimServer::ServeWaiting() {
    const uint32_t now = clock_.TickMs();
    bool moved = false;
    while (ReadInput(now)) moved = true;
    Serve(now);
    return Flush(now) || moved;
}

int CSimServer::PollTimeoutMs(uint32_t now) const {
    if (!output_.empty()) {
        const auto wait = static_cast<int32_t>(output_.front().dueMs - now);
        return std::clamp<int>(wait, 0, kBusyPollMs);
    }
    return splitter_.HasPending() ? kBusyPollMs : kIdlePollMs;
}

bool CSimServer::ReadInput(uint32_t now) {
    uint8_t buffer[256];
    const ssize_t got = read(descriptor_, buffer, sizeof buffer);
    if (got <= 0) return false;
    lastInputMs_ = now;
    // Bytes sent down a pulled cable reach nobody.
    if (!faults_.CablePulled(now)) splitter_.Push(std::span(buffer, static_cast<size_t>(got)));
    return true;
}

void CSimServer::Serve(uint32_t now) {
    if (faults_.CablePulled(now)) {
        splitter_.Clear();
        output_.clear();
        return;
    }
    const bool quiet = now - lastInputMs_ >= kQuietMs;
    for (const std::vector<uint8_t>& frame : splitter_.TakeFrames(quiet)) Answer(frame, now);
}

void CSimServer::Answer(const std::vector<uint8_t>& frame, uint32_t now) {
    if (!sim_.Accepts(frame)) {
        ++framesIgnored_;
        // The adapter echoes what the program sends, whoever it is for.
        if (faults_.Upcoming() == FaultKind::Echo) Echo(frame, now);
        return;
    }
    // The line is half duplex: a request that comes while a reply is still going out
    // collides with it and is never heard, so replies never pile up behind a slow one.
    if (!output_.empty()) {
        ++framesIgnored_;
        return;
    }
    ++requestsSeen_;
    Log(frame);
    // An ignored request never reaches the inverter's logic, so it uses up no fault; only
    // the adapter may still echo it.
    if (faults_.Ignores(sim_.LastRegisterOf(frame))) {
        if (faults_.Upcoming() == FaultKind::Echo) Echo(frame, now);
        return;
    }
    const FaultKind fault = faults_.TakeForRequest();
    if (fault == FaultKind::NoReply) return;
    const std::vector<uint8_t> reply = fault == FaultKind::Exception
                                           ? sim_.ExceptionReply(frame, kDeviceFailure)
                                           : sim_.Handle(frame);
    ReplyPlan plan = ShapeReply(fault, frame, reply, sim_.AddressLength(), faults_.slowByteMs());
    Echo(plan.echo, now);
    if (fault == FaultKind::Late) {
        heldReply_ = std::move(plan.bytes);
        return;
    }
    plan.bytes.insert(plan.bytes.begin(), heldReply_.begin(), heldReply_.end());
    heldReply_.clear();
    uint32_t due = now + turnaroundMs_;
    if (!output_.empty() && static_cast<int32_t>(output_.back().dueMs - due) > 0)
        due = output_.back().dueMs;
    for (size_t i = 0; i < plan.bytes.size(); ++i) {
        due += plan.byteGapMs;
        output_.push_back({plan.bytes[i], due, i + 1 == plan.bytes.size()});
    }
}

// An echo is heard while the request is still on the line, so it goes out without waiting
// for the inverter's turnaround.
void CSimServer::Echo(const std::vector<uint8_t>& bytes, uint32_t now) {
    for (uint8_t b : bytes) output_.push_back({b, now, false});
}

bool CSimServer::Flush(uint32_t now) {
    std::vector<uint8_t> chunk;
    for (const OutByte& out : output_) {
        if (static_cast<int32_t>(out.dueMs - now) > 0) break;
        chunk.push_back(out.byte);
    }
    if (chunk.empty()) return false;
    const ssize_t written = write(descriptor_, chunk.data(), chunk.size());
    if (written <= 0) return false;
    for (ssize_t i = 0; i < written; ++i) {
        if (output_.front().lastOfReply) ++repliesSent_;
        output_.pop_front();
    }
    return true;
}

void CSimServer::Log(const std::vector<uint8_t>& frame) {
    std::lock_guard lock(logMutex_);
    log_.push_back(frame);
    if (log_.size() > kLogLength) log_.pop_front();
}

std::vector<std::vector<uint8_t>> CSimServer::RecentRequests() const {
    std::lock_guard lock(logMutex_);
    return {log_.begin(), log_.end()};
}

}  // namespace pelorane::sim
