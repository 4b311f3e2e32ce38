#include "params/MonitorDlg.h"

#include "link/InverterCom.h"

namespace pelorane::params {

CMonitorDlg::CMonitorDlg(ExchangeLink& link, base::UiQueue& queue,
                         controller::MessageSink& messages)
    : link_(link), messages_(messages), poster_(queue) {}

CMonitorDlg::~CMonitorDlg() {
    Close();
}

void CMonitorDlg::Adopt(std::unique_ptr<CInvComSet> page) {
    // The poll thread holds the controller's tick lock: the box is shown later, on the
    // user interface thread.
    CInvComSet& adopted = *page;
    page->SetTimeOutSink([this, &adopted] { PostTimeOut(adopted); });
    pages_.push_back(std::move(page));
}

// A page that carries on after a time-out times out again every few seconds while the
// inverter stays silent: one message until it answers again, not a pile of them. The page
// itself hears of each one.
void CMonitorDlg::PostTimeOut(CInvComSet& page) {
    poster_.Post([&page] { page.OnTimeOut(); });
    if (timeOutShown_.exchange(true)) return;
    poster_.Post([this] { messages_.ShowMessage(kTimeOutTitle, kTimeOutText); });
}

void CMonitorDlg::SelectTab(int tab) {
    if (tab >= 0 && tab < pageCount()) selectedTab_ = tab;
}

std::optional<uint32_t> CMonitorDlg::Close() {
    started_ = false;
    std::optional<uint32_t> outstanding;
    for (auto& page : pages_) {
        if (auto sequence = page->OutstandingSequence()) outstanding = sequence;
        page->Stop();
    }
    return outstanding;
}

int CMonitorDlg::Tick() {
    if (!started_ || pages_.empty()) return CInvComSet::kStopped;
    const int selected = selectedTab_;
    const int active = activeTab_;
    if (selected != active && link_.exchangeState() == link::kIdle && AllReading()) {
        activeTab_ = selected;
        // Its idle time may date from before the other page's last reply.
        pages_[static_cast<size_t>(selected)]->RestartIdleWait();
        return pages_[static_cast<size_t>(selected)]->OnTick();
    }
    return pages_[static_cast<size_t>(active)]->OnTick();
}

bool CMonitorDlg::AllReading() const {
    for (const auto& page : pages_) {
        if (page->operation() != kReadCycle || page->pendingOperation() != kReadCycle) {
            return false;
        }
    }
    return true;
}

void CMonitorDlg::RouteWord(const link::ReplyWord& word) {
    for (auto& page : pages_) {
        if (page->Owns(word)) {
            timeOutShown_ = false;
            page->OnWord(word);
            return;
        }
    }
}

}  // namespace pelorane::params
