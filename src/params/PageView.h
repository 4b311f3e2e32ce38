#pragma once

#include <string>
#include <vector>

#include "base/MessageCatalogue.h"
#include "params/ReadProgress.h"

namespace pelorane::params {

// The controls of a parameter page as its logic sees them, addressed by control id:
// display boxes, editors, check boxes, combo and list boxes, icons and buttons. The Qt
// pages implement it with widgets, the tests with a plain record. User interface thread
// only; none of these calls may call back into the page.
class PageView {
public:
    virtual ~PageView() = default;

    virtual void SetText(int control, const std::string& text) = 0;
    virtual std::string Text(int control) const = 0;
    virtual void SetChecked(int control, bool checked) = 0;
    virtual bool Checked(int control) const = 0;
    virtual void SetEnabled(int control, bool enabled) = 0;
    virtual void SetVisible(int control, bool visible) = 0;

    virtual void SetComboItems(int control, const std::vector<std::string>& items) = 0;
    virtual void SelectComboItem(int control, int index) = 0;
    virtual int ComboSelection(int control) const = 0;

    virtual void ClearList(int control) = 0;
    virtual void AddListItem(int control, const std::string& text) = 0;

    virtual void SetIcon(int control, int icon) = 0;
    // The button that Enter in an editor presses.
    virtual void SetDefaultButton(int control) = 0;
    // A value the user typed is refused: the prompt is shown and the editor gets the focus.
    virtual void PromptInvalid(int editor, const std::string& prompt) = 0;
    // How far the page's first read has got. Until it has ended the editors hold the page's
    // built-in values, not the inverter's; a view may leave them out meanwhile, or ignore
    // the progress altogether.
    virtual void ShowReadProgress(const ReadProgress&) {}
    // The language its user reads: the page renders its prompts and refusals with it.
    virtual const base::MessageCatalogue& catalogue() const = 0;
};

}  // namespace pelorane::params
