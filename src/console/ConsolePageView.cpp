/*
 * Keeps, in maps keyed by control id, the text, check state, combo items and selection, and list
 * items that the page logic sets, so that Lines can later turn a page's displays into "label:
 * value" lines. SetText, SetChecked and ClearList also count one update for their control, while
 * AddListItem and the combo setters count none. Prompts for refused editor values are only
 * collected here, in the order they arrive.
 */
#include "console/ConsolePageView.h"

namespace pelorane::console {
namespace {

// Joins the items with commas, or gives "none" for an empty list: for {"a", "b"} the first item
// adds no separator, so the result is "a, b".
std::string Joined(const std::vector<std::string>& items) {
    if (items.empty()) return "none";
    std::string joined;
    for (const std::string& item : items) joined += (joined.empty() ? "" : ", ") + item;
    return joined;
}

}  // namespace

void CConsolePageView::SetText(int control, const std::string& text) {
    shown_[control] = text;
    ++updates_[control];
}

void CConsolePageView::SetChecked(int control, bool checked) {
    checks_[control] = checked;
    ++updates_[control];
}

void CConsolePageView::ClearList(int control) {
    lists_[control].clear();
    ++updates_[control];
}

// A control that was never set reads as empty text, and the lookup with find adds no entry, so the
// method can stay const.
std::string CConsolePageView::Text(int control) const {
    const auto found = shown_.find(control);
    return found == shown_.end() ? std::string() : found->second;
}

// A control that was never set counts as unchecked.
bool CConsolePageView::Checked(int control) const {
    const auto found = checks_.find(control);
    return found != checks_.end() && found->second;
}

void CConsolePageView::SetComboItems(int control, const std::vector<std::string>& items) {
    combos_[control] = items;
    // New items drop any earlier selection: -1 means nothing is selected, the same value
    // ComboSelection returns for a control that never had items.
    selections_[control] = -1;
}

int CConsolePageView::ComboSelection(int control) const {
    const auto found = selections_.find(control);
    return found == selections_.end() ? -1 : found->second;
}

void CConsolePageView::PromptInvalid(int, const std::string& prompt) {
    prompts_.push_back(prompt);
}

std::vector<std::string> CConsolePageView::Lines(
    const std::vector<params::DisplayEntry>& displays) const {
    using Kind = params::DisplayEntry::Kind;
    std::vector<std::string> lines;
    for (const params::DisplayEntry& display : displays) {
        std::string value;
        if (display.kind == Kind::List) {
            const auto list = lists_.find(display.control);
            // A list that was never cleared or filled prints as "none", the same as an empty one.
            value = Joined(list == lists_.end() ? std::vector<std::string>{} : list->second);
        } else if (display.kind == Kind::Check) {
            value = Checked(display.control) ? "on" : "off";
        } else {
            // Any other kind shows the control's text, which is empty if it was never set.
            value = Text(display.control);
        }
        lines.push_back(std::string(catalogue_.Label(display.label)) + ": " + value);
    }
    return lines;
}

}  // namespace pelorane::console
