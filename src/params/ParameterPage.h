#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "params/InvComSet.h"
#include "params/PageView.h"

namespace pelorane::params {

// How the last write or command a user asked for of a page ended.
enum class WriteResult {
    None,      // nothing asked yet
    Running,   // accepted; its requests go out at the page's idle points
    Done,      // the inverter answered its last request
    Refused,   // nothing was sent: a value was refused, or the page cannot send now
    TimedOut,  // a request went unanswered; the rest was not sent
};

// A display of a page as a reader without windows sees it.
struct DisplayEntry {
    enum class Kind { Text, Check, List };
    std::string label;  // without a closing colon
    int control;
    Kind kind;
};

// An editor of a page: the field it edits, and the display beside it (-1: none).
struct FieldEntry {
    std::string field;
    std::string label;
    int display;
    int editor;
};

// A label as a user names it: without its closing colon.
std::string BareLabel(std::string_view label);

// A request that writes registers as a user reads it: "registers 40201-40215",
// "index 30" (index numbering).
std::string RegisterWriteText(bool registerNumbering, int first, size_t words);

// The grid standard a page writes: its name and code.
struct StandardChoice {
    std::string name;
    int code = 0;
};

// What every parameter page offers its front ends (the Qt dialog, the console): the
// handlers of its controls, the editing of a field by name, and how the last write or
// command ended.
class CParameterPage : public CInvComSet {
public:
    // `commandsAllowed`: the page may send writes and commands, not only read.
    CParameterPage(ExchangeLink& link, PageView& view, bool commandsAllowed)
        : CInvComSet(link), view_(view), commandsAllowed_(commandsAllowed) {}

    // User interface thread, when the page's controls exist and the link is idle: defaults
    // into the editors, hidden controls hidden, the first block requested.
    virtual void Initialise() = 0;

    // User interface thread: a button or check box clicked, a combo box selection changed
    // (by control id). Returns what became of a write or command it asks for; None for a
    // control that asks for none.
    virtual WriteResult OnClicked(int control) = 0;
    virtual WriteResult OnSelectionChanged(int control) = 0;

    // The page's button that writes every editor.
    virtual WriteResult SetAllParameters() = 0;
    // For a front end without windows: the editor of a field (as the page's table names
    // it) gets the text; false when the field has no editor.
    virtual bool SetFieldText(std::string_view field, const std::string& text) = 0;
    // Selects the standard in the combo box and runs its handler; false when the page has
    // no such standard.
    virtual bool ChooseStandard(std::string_view name) = 0;

    // Every block has been read once and the editors are loaded.
    virtual bool firstCycleDone() const = 0;
    // The editors have been filled from the inverter, once.
    bool editorsLoaded() const { return editorsLoaded_; }

    // The displays in the page's order; those the page hides are left out.
    virtual std::vector<DisplayEntry> Displays() const = 0;
    // The editors a user may change, in the page's order.
    virtual std::vector<FieldEntry> Fields() const = 0;
    // The editor a user names by its field or its label.
    std::optional<FieldEntry> FieldNamed(std::string_view name) const;
    // The standard the page would write; none on a page without one.
    virtual std::optional<StandardChoice> standard() const { return std::nullopt; }
    // The requests of the write or command running or last started, in the order they go
    // out, each as a user reads it; with writeIndex() and operation() they tell which were
    // answered when a write stops.
    virtual std::vector<std::string> RequestTexts() const { return {}; }

    int OnTick() override;

    // How the last write or command ended, and why it was refused.
    WriteResult result() const { return result_; }
    std::string refusal() const { return refusal_; }
    // Told each result but Running: on the user interface thread, except TimedOut, which
    // the poll thread tells and which must only be handed on. Set before Initialise.
    void SetResultSink(std::function<void(WriteResult)> sink) { resultSink_ = std::move(sink); }

protected:
    // A command starts (false) or an exchange other than a block read has ended (true): the
    // page's command controls follow while the page may send commands.
    void OperationDone(bool done) final;
    // The buttons, check boxes and combo boxes that OperationDone enables and disables.
    virtual std::span<const int> CommandControls() const = 0;

    PageView& view() const { return view_; }
    bool commandsAllowed() const { return commandsAllowed_; }
    void MarkEditorsLoaded() { editorsLoaded_ = true; }

    // Why the page cannot start a write or command now; nullptr when it can.
    const char* NotReady() const;
    // The editor's value is refused: the prompt is shown and kept as the refusal; false.
    bool Refuse(int editor, const std::string& prompt);
    // A write or command of `count` requests starts at the next idle point: Running, or
    // Refused when another one runs or waits.
    WriteResult Begin(int operation, int subOperation, int count);

    // Tells the result and keeps it.
    void Tell(WriteResult result);
    // A write or command is refused for the reason given; returns Refused.
    WriteResult Refused(const std::string& why);
    // A write or command was accepted: its result is Running until it ends.
    void Accepted();
    // Its last request has been answered.
    void Finished();
    // The engine gave up while a write or command ran. Poll thread.
    void TimedOut();
    void SetRefusal(std::string why) { refusal_ = std::move(why); }

private:
    PageView& view_;
    const bool commandsAllowed_;
    bool editorsLoaded_ = false;  // user interface thread
    std::string refusal_;
    std::function<void(WriteResult)> resultSink_;
    std::atomic<WriteResult> result_{WriteResult::None};
};

}  // namespace pelorane::params
