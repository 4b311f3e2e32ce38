#include "params/InvComSet.h"

#include <utility>

#include "link/InverterCom.h"

namespace pelorane::params {

int CInvComSet::OnTick() {
    bool gaveUp = false;
    bool abandoned = false;
    {
        std::lock_guard lock(lock_);
        if (elapsed_ == kStopped) return kStopped;
        elapsed_ += kTickMs;
        if (!Outstanding()) {
            // Three idle ticks after a reply, so that the inverter is ready for the next request.
            if (idleTime_ <= kIdleWaitMs) {
                idleTime_ += kTickMs;
                return 0;
            }
            if (pendingOperation_ != operation_) operation_ = pendingOperation_;
            totalWait_ = 0;
            SendStep();
            return 0;
        }
        if (elapsed_ <= kRepeatAfterMs) return 0;
        totalWait_ += elapsed_;
        if (totalWait_ > kGiveUpAfterMs) {
            gaveUp = true;
            abandoned = GiveUp();
        } else {
            SendStep();
        }
    }
    // Outside the lock: the sink must not hold up the user interface thread's words.
    if (gaveUp && timeOut_) timeOut_();
    if (abandoned) OperationAbandoned();
    return 0;
}

// Stops the engine, or with a recovering page makes the link ready for the read cycle.
// True when a write or command was given up.
bool CInvComSet::GiveUp() {
    if (!recovering_) {
        elapsed_ = kStopped;
        return false;
    }
    link_.ResetReceiver();
    link_.SetExchangeState(link::kIdle);
    answered_ = true;
    sendFailed_ = false;
    elapsed_ = 0;
    idleTime_ = 0;
    totalWait_ = 0;
    if (operation_ == kReadCycle) return false;
    // writeIndex_ keeps counting the requests of the write that were answered.
    operation_ = kReadCycle;
    pendingOperation_ = kReadCycle;
    commandsOwed_ = true;
    return true;
}

void CInvComSet::SetRecovering(bool recovering) {
    std::lock_guard lock(lock_);
    recovering_ = recovering;
}

// The inverter refused the write or command outstanding: the rest of it is not sent, and
// the page reads on.
void CInvComSet::TakeRefusal(const link::ReplyWord& word) {
    {
        std::lock_guard lock(lock_);
        if (!Takes(word) || operation_ == kReadCycle) return;
        answered_ = true;
        link_.SetExchangeState(link::kIdle);
        idleTime_ = 0;
        operation_ = kReadCycle;
        pendingOperation_ = kReadCycle;
    }
    OperationRefused(word.value);
    OperationDone(true);
}

void CInvComSet::OnWord(const link::ReplyWord& word) {
    if (word.exception) {
        TakeRefusal(word);
        return;
    }
    int operation = kReadCycle;
    int reg = 0;
    bool owed = false;
    {
        std::lock_guard lock(lock_);
        if (!Takes(word)) return;
        operation = operation_;
        reg = sentRegister_ + word.index;
        owed = std::exchange(commandsOwed_, false);
    }
    // The commands given up on the poll thread are enabled again on this one.
    if (owed) OperationDone(true);
    // Decoding talks to the page's controls: never with the engine locked.
    if (operation == kReadCycle) {
        image_[reg] = {word.value, ++wordsRead_};
        DecodeWord(reg, word.value);
    }
    if (!word.last()) return;

    bool finished = false;
    {
        std::lock_guard lock(lock_);
        // The request may have been sent again while the word was decoded.
        if (!Takes(word)) return;
        answered_ = true;
        link_.SetExchangeState(link::kIdle);
        idleTime_ = 0;
        finished = Complete();
        if (pendingOperation_ != operation_) operation_ = pendingOperation_;
    }
    if (finished) OperationDone(true);
    if (operation == kReadCycle) BlockRead();
}

// The reply to the step has arrived: move to the next step. True when an operation other
// than reading has finished.
bool CInvComSet::Complete() {
    if (operation_ == kReadCycle) {
        if (blockIndex_ >= blockCount_) {
            // A one-off block outside the cycle.
            blockIndex_ = 0;
            elapsed_ = 0;
        } else {
            blockIndex_ = (blockIndex_ + 1) % blockCount_;
        }
        return false;
    }
    if (operation_ == kWriteSet) {
        if (++writeIndex_ < writeCount_) return false;
        writeIndex_ = 0;
    }
    pendingOperation_ = kReadCycle;
    return true;
}

void CInvComSet::SendNow() {
    std::lock_guard lock(lock_);
    if (elapsed_ == kStopped || Outstanding()) return;
    if (pendingOperation_ != operation_) operation_ = pendingOperation_;
    totalWait_ = 0;
    SendStep();
}

bool CInvComSet::RequestOperation(int operation, int subOperation, int writeCount) {
    std::lock_guard lock(lock_);
    if (operation == kReadCycle || operation_ != kReadCycle || pendingOperation_ != kReadCycle) {
        return false;
    }
    if (operation == kWriteSet && writeCount < 1) return false;
    pendingOperation_ = operation;
    subOperation_ = subOperation;
    commandsOwed_ = false;
    if (operation == kWriteSet) {
        writeCount_ = writeCount;
        writeIndex_ = 0;
    }
    return true;
}

void CInvComSet::ReadOnce(int block) {
    std::lock_guard lock(lock_);
    blockIndex_ = block;
}

void CInvComSet::Stop() {
    std::lock_guard lock(lock_);
    elapsed_ = kStopped;
}

void CInvComSet::RestartIdleWait() {
    std::lock_guard lock(lock_);
    idleTime_ = 0;
}

bool CInvComSet::Owns(const link::ReplyWord& word) const {
    std::lock_guard lock(lock_);
    return Takes(word);
}

bool CInvComSet::Takes(const link::ReplyWord& word) const {
    return elapsed_ != kStopped && !answered_ && word.sequence == sentSequence_;
}

std::optional<uint32_t> CInvComSet::OutstandingSequence() const {
    std::lock_guard lock(lock_);
    if (answered_ || sendFailed_) return std::nullopt;
    return sentSequence_;
}

void CInvComSet::SetBlockCount(int count) {
    std::lock_guard lock(lock_);
    blockCount_ = count > 0 ? count : 1;
}

int CInvComSet::operation() const {
    std::lock_guard lock(lock_);
    return operation_;
}

int CInvComSet::pendingOperation() const {
    std::lock_guard lock(lock_);
    return pendingOperation_;
}

int CInvComSet::blockIndex() const {
    std::lock_guard lock(lock_);
    return blockIndex_;
}

int CInvComSet::blockCount() const {
    std::lock_guard lock(lock_);
    return blockCount_;
}

int CInvComSet::writeIndex() const {
    std::lock_guard lock(lock_);
    return writeIndex_;
}

int CInvComSet::elapsed() const {
    std::lock_guard lock(lock_);
    return elapsed_;
}

// A step that could not be sent counts as a request without reply, so that a link that
// refuses to send ends in the time-out message rather than in silence.
bool CInvComSet::Outstanding() const {
    return sendFailed_ || link_.exchangeState() != link::kIdle;
}

void CInvComSet::SendStep() {
    const Step step{operation_, blockIndex_, writeIndex_, subOperation_};
    const uint32_t before = link_.record().sequence;
    const bool sent = ExecuteStep(step);
    const link::ExchangeRecord record = link_.record();
    sendFailed_ = !sent || record.sequence == before;
    sentSequence_ = record.sequence;
    sentRegister_ = record.firstRegister;
    answered_ = sendFailed_;
    idleTime_ = 0;
    elapsed_ = 0;
}

}  // namespace pelorane::params
