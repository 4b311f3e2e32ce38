#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/GuardedPoster.h"
#include "base/UiQueue.h"
#include "controller/MessageSink.h"
#include "controller/ParameterDialog.h"
#include "params/ExchangeLink.h"
#include "params/InvComSet.h"

namespace pelorane::params {

// The parameter dialog's page cycle: the pages of the model family in tab order (one page
// for the single-phase family, two for the three-phase family), which of them owns the
// link, and the time-out message.
//
// The poll thread ticks the page that owns the link. The selected tab takes the link over
// only when the link is idle and no page runs or waits to run anything but its read
// cycle, so a write or a command always ends on the page that began it. Words go to the
// page that sent the request they answer; a word of any other request is dropped.
//
// The controller sets the dialog before Start and clears it after Close; it must clear
// it (waiting for a running tick) before the dialog is destroyed.
class CMonitorDlg final : public controller::ParameterDialog {
public:
    static constexpr const char* kTimeOutTitle = "Pelorane";
    static constexpr const char* kTimeOutText =
        "Time out. Not recieved a respond message from COM serail port during 5000ms!\n maybe "
        "connection line released, serial no not correct or machine reset!";

    CMonitorDlg(ExchangeLink& link, base::UiQueue& queue, controller::MessageSink& messages);
    ~CMonitorDlg() override;

    // User interface thread, before Start: a page, in tab order. The dialog owns it.
    template <typename Page>
    Page& AddPage(std::unique_ptr<Page> page) {
        Page& added = *page;
        Adopt(std::move(page));
        return added;
    }
    // User interface thread: the pages are initialised; ticks reach them from now on.
    void Start() { started_ = true; }
    // User interface thread: the tab the user selected.
    void SelectTab(int tab);
    // User interface thread, when the dialog closes: every page stops sending and taking
    // words. Returns the sequence of a request a page leaves unanswered: its reply belongs
    // to no one, and the controller must not take it for its own cycle.
    std::optional<uint32_t> Close();

    // Poll thread: ticks the page that owns the link; -1 before Start, after Close and
    // once that page has stopped.
    int Tick();
    void DialogTick() override { Tick(); }
    void RouteReply(const link::InverterReply& reply) override {
        for (const link::ReplyWord& word : link::WordsOf(reply)) RouteWord(word);
    }
    // Each word carries its place in the reply, so pages need not count.
    void RouteWord(const link::ReplyWord& word);

    int activeTab() const { return activeTab_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    CInvComSet& page(int tab) { return *pages_.at(static_cast<size_t>(tab)); }

private:
    void Adopt(std::unique_ptr<CInvComSet> page);
    bool AllReading() const;
    void PostTimeOut(CInvComSet& page);

    ExchangeLink& link_;
    controller::MessageSink& messages_;
    base::CGuardedPoster poster_;
    std::vector<std::unique_ptr<CInvComSet>> pages_;
    std::atomic<bool> started_{false};
    std::atomic<int> selectedTab_{0};
    std::atomic<int> activeTab_{0};
    std::atomic<bool> timeOutShown_{false};  // posted and not yet closed by the user
};

}  // namespace pelorane::params
