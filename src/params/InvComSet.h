#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "link/ExchangeRecord.h"
#include "params/ExchangeLink.h"

namespace pelorane::params {

// What a page is doing. Any value other than reading and writing is a single exchange of
// the page's own.
enum PageOperation : int {
    kReadCycle = 0,
    kWriteSet = 1,
    kClearEnergy = 2,
    kSelfTest = 6,
};

// What a write sequence of the single-phase page writes.
enum WriteKind : int {
    kWriteAll = 0,
    kWriteGfci = 1,
    kWriteIso = 2,
    kWriteIsland = 3,
};

// The exchange engine of a parameter page. The poll thread ticks it every 200 ms; it sends
// the page's next request once the link has been idle for three ticks, sends an unanswered
// request again after 1600 ms and gives up after more than 5000 ms of waiting in all, after
// which it sends nothing more. The user interface thread hands it the words of replies.
//
// Words carry the sequence of the request they answer: the engine takes only the words of
// the request it sent last and places each by its index in the reply, so a late or foreign
// reply can never shift the registers. An operation asked for by a command handler starts
// only at an idle point, never in the middle of a reply.
class CInvComSet {
public:
    static constexpr int kTickMs = 200;
    static constexpr int kIdleWaitMs = 500;
    static constexpr int kRepeatAfterMs = 1500;
    static constexpr int kGiveUpAfterMs = 5000;
    static constexpr int kStopped = -1;

    // The request a page sends for one step.
    struct Step {
        int operation = kReadCycle;
        int blockIndex = 0;
        int writeIndex = 0;
        int subOperation = 0;
    };

    explicit CInvComSet(ExchangeLink& link) : link_(link) {}
    virtual ~CInvComSet() = default;
    CInvComSet(const CInvComSet&) = delete;
    CInvComSet& operator=(const CInvComSet&) = delete;

    // Poll thread. Returns -1 once the engine has stopped, else 0.
    virtual int OnTick();
    // User interface thread: one word of a reply.
    virtual void OnWord(const link::ReplyWord& word);

    // Called on the poll thread when the engine gives up; it must only hand the news on.
    void SetTimeOutSink(std::function<void()> sink) { timeOut_ = std::move(sink); }
    // User interface thread: the news of the sink has been handed there.
    virtual void OnTimeOut() {}

    // User interface thread, while the link is idle: sends the current step at once
    // instead of after the idle wait.
    void SendNow();
    // User interface thread: a command asks for an operation (with the sub-operation and
    // number of writes of a write sequence). It starts at the next idle point. Refused while
    // another operation than reading runs or waits.
    bool RequestOperation(int operation, int subOperation = 0, int writeCount = 0);
    // A one-off read of a block outside the cycle; reading returns to block 0 after it.
    void ReadOnce(int block);
    // Nothing is sent any more and no word is taken (the dialog closes).
    void Stop();
    // The page takes over a link another page used: its next request waits the whole
    // idle time again, counted from now.
    void RestartIdleWait();

    // True when this engine sent the request the word answers.
    bool Owns(const link::ReplyWord& word) const;
    // The sequence of this engine's request that is still unanswered, if any.
    std::optional<uint32_t> OutstandingSequence() const;

    // A word of the read cycle as the page last took it; `read` numbers the words taken, so
    // that a reading after a write is known to be newer than the write.
    struct ReadWord {
        uint16_t word = 0;
        uint64_t read = 0;
    };
    // User interface thread: every register the read cycle has reported, by its address.
    const std::map<int, ReadWord>& image() const { return image_; }
    uint64_t wordsRead() const { return wordsRead_; }

    int operation() const;
    int pendingOperation() const;
    int blockIndex() const;
    int blockCount() const;
    int writeIndex() const;
    int elapsed() const;
    bool stopped() const { return elapsed() == kStopped; }

protected:
    // User interface thread: one word of a block read, with its register (index with
    // protocol types 0 and 1). Words of write and command replies are not decoded.
    virtual void DecodeWord(int reg, uint16_t value) = 0;
    // Sends the request of the step with the link's builders; false when nothing was sent.
    // Runs with the engine locked: it must not call back into the engine.
    virtual bool ExecuteStep(const Step& step) = 0;
    // User interface thread: false when a command starts, true when an exchange other
    // than a block read has finished, or at the first word of a reply after a recovering
    // engine gave the operation up.
    virtual void OperationDone(bool done) = 0;
    // Poll thread, after the time-out news: a recovering engine gave up a write or command
    // whose request went unanswered. It must only hand the news on.
    virtual void OperationAbandoned() {}
    // User interface thread: the whole reply to a request of the read cycle has been taken.
    virtual void BlockRead() {}
    // User interface thread, before OperationDone(true): the inverter answered a request of
    // the write or command with this Modbus exception code; writeIndex() is that request.
    virtual void OperationRefused(uint16_t) {}

    // After giving up, the link's receiver is reset, the link made idle and the read cycle
    // goes on at the block it was at. A write or command then running is not sent again:
    // a late reply to it could otherwise be taken as the answer to its repeat.
    void SetRecovering(bool recovering);

    void SetBlockCount(int count);
    ExchangeLink& link() { return link_; }
    const ExchangeLink& link() const { return link_; }

private:
    bool Takes(const link::ReplyWord& word) const;
    void TakeRefusal(const link::ReplyWord& word);
    bool Outstanding() const;
    void SendStep();
    bool Complete();
    bool GiveUp();

    ExchangeLink& link_;
    std::function<void()> timeOut_;
    std::map<int, ReadWord> image_;  // user interface thread
    uint64_t wordsRead_ = 0;

    mutable std::mutex lock_;  // the fields below: the poll and user interface threads share them
    int operation_ = kReadCycle;
    int pendingOperation_ = kReadCycle;
    int subOperation_ = 0;
    int blockIndex_ = 0;
    int blockCount_ = 1;
    int writeIndex_ = 0;
    int writeCount_ = 0;
    int elapsed_ = 0;
    int idleTime_ = 0;
    int totalWait_ = 0;
    bool sendFailed_ = false;  // the last step could not be sent: waited for like a silent reply
    uint32_t sentSequence_ = 0;
    int sentRegister_ = 0;
    bool answered_ = true;  // the last request sent has had its whole reply
    bool recovering_ = false;
    bool commandsOwed_ = false;  // an operation was given up: OperationDone(true) is due
};

}  // namespace pelorane::params
