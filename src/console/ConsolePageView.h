#pragma once

#include <map>
#include <string>
#include <vector>

#include "params/PageView.h"
#include "params/ParameterPage.h"

namespace pelorane::console {

// A parameter page without windows: remembers what the page logic shows, so that the
// console can print it as "label: value" lines.
class CConsolePageView final : public params::PageView {
public:
    explicit CConsolePageView(const base::MessageCatalogue& catalogue) : catalogue_(catalogue) {}

    void SetText(int control, const std::string& text) override;
    std::string Text(int control) const override;
    void SetChecked(int control, bool checked) override;
    bool Checked(int control) const override;
    void SetEnabled(int, bool) override {}
    void SetVisible(int, bool) override {}

    void SetComboItems(int control, const std::vector<std::string>& items) override;
    void SelectComboItem(int control, int index) override { selections_[control] = index; }
    int ComboSelection(int control) const override;

    void ClearList(int control) override;
    void AddListItem(int control, const std::string& text) override {
        lists_[control].push_back(text);
    }

    void SetIcon(int, int) override {}
    void SetDefaultButton(int) override {}
    void PromptInvalid(int editor, const std::string& prompt) override;
    const base::MessageCatalogue& catalogue() const override { return catalogue_; }

    // One "label: value" line for each display, the label in the user's language: a check
    // box as on or off, a list as its items or "none".
    std::vector<std::string> Lines(const std::vector<params::DisplayEntry>& displays) const;
    // The prompts of refused editor values, in order.
    const std::vector<std::string>& prompts() const { return prompts_; }
    // How often each control was given a value: a display given one again was read again.
    const std::map<int, int>& updates() const { return updates_; }

private:
    const base::MessageCatalogue& catalogue_;
    std::map<int, std::string> shown_;
    std::map<int, bool> checks_;
    std::map<int, std::vector<std::string>> combos_;
    std::map<int, int> selections_;
    std::map<int, std::vector<std::string>> lists_;
    std::vector<std::string> prompts_;
    std::map<int, int> updates_;
};

}  // namespace pelorane::console
