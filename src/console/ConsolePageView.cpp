#include "console/ConsolePageView.h"

#include "params/SinglePhaseTable.h"

namespace pelorane::console {
namespace {

using params::Show;

std::string Joined(const std::vector<std::string>& items) {
    if (items.empty()) return "none";
    std::string joined;
    for (const std::string& item : items) joined += (joined.empty() ? "" : ", ") + item;
    return joined;
}

}  // namespace

std::string BareLabel(const char* label) {
    std::string text = label ? label : "";
    while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
    return text;
}

void CConsolePageView::SetText(int control, const std::string& text) {
    texts_[control] = text;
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

std::string CConsolePageView::Text(int control) const {
    const auto found = texts_.find(control);
    return found == texts_.end() ? std::string() : found->second;
}

bool CConsolePageView::Checked(int control) const {
    const auto found = checks_.find(control);
    return found != checks_.end() && found->second;
}

void CConsolePageView::SetVisible(int control, bool visible) {
    if (visible) {
        hidden_.erase(control);
    } else {
        hidden_.insert(control);
    }
}

void CConsolePageView::SetComboItems(int control, const std::vector<std::string>& items) {
    combos_[control] = items;
    selections_[control] = -1;
}

int CConsolePageView::ComboSelection(int control) const {
    const auto found = selections_.find(control);
    return found == selections_.end() ? -1 : found->second;
}

void CConsolePageView::PromptInvalid(int, const std::string& prompt) { prompts_.push_back(prompt); }

std::vector<std::string> CConsolePageView::SinglePhaseLines() const {
    std::vector<std::string> lines;
    for (const params::ParameterRow& row : params::p1::Rows()) {
        if (hidden_.count(row.display)) continue;
        std::string value;
        if (row.show == Show::Faults) {
            const auto list = lists_.find(row.display);
            value = Joined(list == lists_.end() ? std::vector<std::string>{} : list->second);
        } else if (row.show == Show::Check || row.show == Show::IslandCheck) {
            value = Checked(row.display) ? "on" : "off";
        } else {
            value = Text(row.display);
        }
        lines.push_back((row.show == Show::State ? "State" : BareLabel(row.label)) + ": " + value);
    }
    return lines;
}

}  // namespace pelorane::console
