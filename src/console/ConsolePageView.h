#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "params/PageView.h"

namespace pelorane::console {

// A parameter page without windows: remembers what the page logic shows, so that the
// console can print it as "label: value" lines.
class CConsolePageView final : public params::PageView {
public:
    void SetText(int control, const std::string& text) override { texts_[control] = text; }
    std::string Text(int control) const override;
    void SetChecked(int control, bool checked) override { checks_[control] = checked; }
    bool Checked(int control) const override;
    void SetEnabled(int, bool) override {}
    void SetVisible(int control, bool visible) override;

    void SetComboItems(int control, const std::vector<std::string>& items) override;
    void SelectComboItem(int control, int index) override { selections_[control] = index; }
    int ComboSelection(int control) const override;

    void ClearList(int control) override { lists_[control].clear(); }
    void AddListItem(int control, const std::string& text) override { lists_[control].push_back(text); }

    void SetIcon(int, int) override {}
    void SetDefaultButton(int) override {}
    void PromptInvalid(int editor, const std::string& prompt) override;

    // The single-phase page's displays, one "label: value" line each, in the page's order;
    // controls the protocol type hides are left out.
    std::vector<std::string> SinglePhaseLines() const;
    // The prompts of refused editor values, in order.
    const std::vector<std::string>& prompts() const { return prompts_; }

private:
    std::map<int, std::string> texts_;
    std::map<int, bool> checks_;
    std::map<int, std::vector<std::string>> combos_;
    std::map<int, int> selections_;
    std::map<int, std::vector<std::string>> lists_;
    std::set<int> hidden_;
    std::vector<std::string> prompts_;
};

}  // namespace pelorane::console
