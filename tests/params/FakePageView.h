/*
 * Records every call a page makes on its controls in public maps keyed by control number, so a
 * test can read back texts, checks, combo lists and selections, list rows, icons, prompts and
 * progress, and can also set state itself before handing control to the page. A control that was
 * never set reads with a default: empty text, unchecked, selection -1, enabled and visible.
 * Enabled and visible state is private and is read only through Enabled and Visible.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "params/PageView.h"

namespace pelorane::params::testing {

// A page's controls as plain state: what the logic last put in each one. Controls start
// enabled and visible, and empty.
class FakePageView final : public PageView {
public:
    void SetText(int control, const std::string& text) override { texts[control] = text; }
    std::string Text(int control) const override {
        const auto it = texts.find(control);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetChecked(int control, bool checked) override { checks[control] = checked; }
    bool Checked(int control) const override {
        const auto it = checks.find(control);
        // A control never set reads as unchecked, while Enabled and Visible default to true.
        return it != checks.end() && it->second;
    }
    void SetEnabled(int control, bool enabled) override { enabled_[control] = enabled; }
    bool Enabled(int control) const {
        const auto it = enabled_.find(control);
        // A missing entry counts as enabled, so only an explicit SetEnabled(false) makes this
        // false.
        return it == enabled_.end() || it->second;
    }
    void SetVisible(int control, bool visible) override { visible_[control] = visible; }
    bool Visible(int control) const {
        const auto it = visible_.find(control);
        return it == visible_.end() || it->second;
    }
    void SetComboItems(int control, const std::vector<std::string>& items) override {
        comboItems[control] = items;
        // Filling a combo resets its selection to -1, so a selection made before the items were
        // set does not carry over.
        selections[control] = -1;
    }
    void SelectComboItem(int control, int index) override { selections[control] = index; }
    int ComboSelection(int control) const override {
        const auto it = selections.find(control);
        return it == selections.end() ? -1 : it->second;
    }
    void ClearList(int control) override { lists[control].clear(); }
    void AddListItem(int control, const std::string& text) override {
        lists[control].push_back(text);
    }
    void SetIcon(int control, int icon) override { icons[control] = icon; }
    void SetDefaultButton(int control) override { defaultButton = control; }
    // Prompts are appended rather than replaced, so a test sees every invalid entry in order; an
    // empty vector shows that every value passed its range.
    void PromptInvalid(int editor, const std::string& prompt) override {
        prompts.push_back({editor, prompt});
    }
    void ShowReadProgress(const ReadProgress& shown) override { progress.push_back(shown); }
    const base::MessageCatalogue& catalogue() const override {
        // The catalogue follows the public language field, which the rig sets before the page is
        // built.
        return base::MessageCatalogue::Of(language);
    }

    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    std::map<int, std::vector<std::string>> comboItems;
    std::map<int, int> selections;
    std::map<int, std::vector<std::string>> lists;
    std::map<int, int> icons;
    // Stays -1 until the page names a default button.
    int defaultButton = -1;
    std::vector<std::pair<int, std::string>> prompts;
    std::vector<ReadProgress> progress;
    base::Language language = base::Language::English;  // of the page's user

private:
    std::map<int, bool> enabled_;
    std::map<int, bool> visible_;
};

}  // namespace pelorane::params::testing
