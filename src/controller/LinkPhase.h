#pragma once

#include <atomic>
#include <functional>

namespace pelorane::controller {

// Where the link to the inverter stands. Every piece of the controller asks this one value
// instead of keeping a flag of its own, so no two pieces can disagree on it.
enum class LinkPhase {
    Closed,       // no search runs and no inverter is connected
    Probing,      // a search probes the ports
    Identifying,  // an inverter answered; its serial number (and firmware) are read
    Monitoring,   // the monitoring cycle runs
    Recovering,   // the line was lost and is reopened at a slow pace
    Dialog,       // the parameter dialog holds the line
};

// The phase, shared by the poll thread and the user interface thread. A move that starts
// from a given phase loses against a change the other thread made meanwhile. Every change is
// reported, on the thread that made it.
class CLinkPhase {
public:
    using ChangeSink = std::function<void(LinkPhase phase)>;

    explicit CLinkPhase(ChangeSink changed) : changed_(std::move(changed)) {}

    LinkPhase get() const { return phase_; }
    bool Is(LinkPhase phase) const { return phase_ == phase; }
    // Reported even when the phase stays: a new search over an exhausted one is news.
    void Enter(LinkPhase next);
    // Moves to `to` only while the phase is `from`; false when it was not.
    bool Move(LinkPhase from, LinkPhase to);
    // An inverter answered and the link was not closed since.
    bool linkOpen() const;

private:
    ChangeSink changed_;
    std::atomic<LinkPhase> phase_{LinkPhase::Closed};
};

}  // namespace pelorane::controller
