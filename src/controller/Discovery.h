#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "controller/DetectionReport.h"
#include "controller/PortChoice.h"
#include "link/InverterCom.h"

namespace pelorane::controller {

// The search for the inverter: each port of the list in turn is opened and probed with
// the three protocol types, 2 s apart, until one answers. While the search is shown, every
// port gets a line; a search that is no longer shown lets the probes of its port run out
// unseen. Poll thread, apart from Start and the shown flag.
class CDiscovery {
public:
    // Hands a line of the detection list to the user interface thread.
    using LineSink = std::function<void(const std::string& text)>;

    // What a tick of the search did.
    struct Step {
        enum class Kind { Waiting, PortOpened, Exhausted };
        Kind kind = Kind::Waiting;
        // PortOpened: the list and the entry whose port was opened.
        std::shared_ptr<const link::PortCatalog> catalog;
        size_t entry = 0;
    };

    CDiscovery(link::CInverterCom& link, const base::Clock& clock, CPortChoice& ports,
               LineSink lines);

    // User interface thread: a new search over a fresh port list; false when it lists no port.
    bool Start();
    // Whether the search is shown (its lines are listed).
    void Show(bool shown) { shown_ = shown; }
    bool shown() const { return shown_; }
    // The inverter answered a probe: the search is over.
    void Answered() { shown_ = false; }

    // A tick of a shown search: the next port is opened, or the probe outstanding is judged.
    Step Tick();
    // A tick of a search that is no longer shown: only the probes of the open port go on.
    void JudgeProbe();
    // An adapter with local echo works as it is; the user learns once why every frame
    // comes back.
    void NoteEcho();

private:
    Step OpenNextPort();
    void EndSearch();
    void Probe(int protocolType);
    void ProbeWith(int protocolType, uint8_t slave, int reg);
    static std::array<int, 3> ProbeOrder(int first);

    link::CInverterCom& link_;
    const base::Clock& clock_;
    CPortChoice& ports_;
    LineSink lines_;

    std::atomic<bool> shown_{false};
    std::atomic<int> portIndex_{0};
    CDetectionReport report_;
    std::array<int, 3> probeOrder_{1, 0, 2};  // the protocol types to try on the port
    int probeStep_ = 0;
    bool echoNoted_ = false;
};

}  // namespace pelorane::controller
