#include "controller/Discovery.h"

#include <algorithm>
#include <cstdio>

namespace pelorane::controller {
namespace {

constexpr uint32_t kProbeTimeoutMs = 2000;
constexpr uint8_t kProbeSlaveType1 = 255;
constexpr uint8_t kProbeSlaveType2 = 0;

}  // namespace

CDiscovery::CDiscovery(link::CInverterCom& link, const base::Clock& clock, CPortChoice& ports,
                       LineSink lines)
    : link_(link), clock_(clock), ports_(ports), lines_(std::move(lines)) {}

bool CDiscovery::Start() {
    const std::shared_ptr<const link::PortCatalog> catalog = ports_.Rescan();
    portIndex_ = 0;
    // An exhausted earlier search leaves the probe flag set with nothing outstanding;
    // without clearing it no port would be opened again.
    link_.SetLearnAddress(false);
    shown_ = !catalog->entries.empty();
    return shown_;
}

CDiscovery::Step CDiscovery::Tick() {
    if (!link_.learnAddress()) return OpenNextPort();
    JudgeProbe();
    return {};
}

CDiscovery::Step CDiscovery::OpenNextPort() {
    const std::shared_ptr<const link::PortCatalog> catalog = ports_.catalog();
    const int index = portIndex_;
    if (!catalog || index >= static_cast<int>(catalog->entries.size())) return {};
    if (index == 0) report_.Clear();
    const link::PortEntry& entry = catalog->entries[index];
    ports_.Use(entry);
    char line[64];
    std::snprintf(line, sizeof line, "Detecting COM%u", ports_.port());
    lines_(std::string(line) + " (" + entry.device + ")");

    if (!link_.OpenPort(ports_.port())) {
        lines_(report_.OpenFailed(entry.name, link_.openStatus().errorCode()));
        portIndex_ = index + 1;
        if (portIndex_ >= static_cast<int>(catalog->entries.size())) {
            EndSearch();
            link_.SetLearnAddress(true);
            return {Step::Kind::Exhausted, nullptr, 0};
        }
        return {};
    }
    link_.StartIoThread();
    link_.SetLearnAddress(true);
    probeOrder_ = ProbeOrder(index == 0 ? catalog->firstProtocol : -1);
    probeStep_ = 0;
    Probe(probeOrder_[0]);
    portIndex_ = index + 1;
    return {Step::Kind::PortOpened, catalog, static_cast<size_t>(index)};
}

// Probes go type 1, 0, then 2; a type that answered on the port before goes first.
std::array<int, 3> CDiscovery::ProbeOrder(int first) {
    std::array<int, 3> order{1, 0, 2};
    const auto at = std::find(order.begin(), order.end(), first);
    if (at != order.end()) std::rotate(order.begin(), at, at + 1);
    return order;
}

void CDiscovery::Probe(int protocolType) {
    switch (protocolType) {
        case 0:
            // Type 0 has no probe: the serial number request is the question.
            link_.ResetReceiver();
            link_.SetProtocolType(0);
            link_.RequestSerialNumber();
            break;
        case 1:
            ProbeWith(1, kProbeSlaveType1, 142);
            break;
        default:
            ProbeWith(2, kProbeSlaveType2, 40012);
    }
}

void CDiscovery::ProbeWith(int protocolType, uint8_t slave, int reg) {
    link_.ResetReceiver();
    link_.SetProtocolType(protocolType);
    link_.SetSlaveAddress(slave);
    link_.RequestRead(reg, 1);
}

void CDiscovery::JudgeProbe() {
    if (!link_.learnAddress()) return;
    // A reply that arrived but waits in the queue for the user interface thread counts as
    // an answer: switching the protocol type under it would mix up two exchanges.
    const link::ExchangeRecord record = link_.record();
    if (link_.exchangeState() == link::kIdle || record.answered ||
        record.SinceSent(clock_.TickMs()) < kProbeTimeoutMs) {
        return;
    }
    if (++probeStep_ < static_cast<int>(probeOrder_.size())) {
        Probe(probeOrder_[probeStep_]);
        return;
    }
    // After "Abort" the last probes run out unseen.
    if (shown_) lines_(report_.NoAnswer(ports_.portName()));
    const std::shared_ptr<const link::PortCatalog> catalog = ports_.catalog();
    const int listed = catalog ? static_cast<int>(catalog->entries.size()) : 0;
    if (portIndex_ < listed) {
        link_.SetLearnAddress(false);
    } else if (shown_) {
        EndSearch();
    }
}

void CDiscovery::EndSearch() {
    lines_(report_.Advice());
    lines_("Detecting End");
    shown_ = false;
}

void CDiscovery::NoteEcho() {
    if (echoNoted_ || !link_.echoSeen()) return;
    echoNoted_ = true;
    lines_("The line echoes what is sent; the echo is skipped");
}

}  // namespace pelorane::controller
