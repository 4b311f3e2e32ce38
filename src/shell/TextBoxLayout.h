#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pelorane::shell {

// One piece of text of a text box and where its top-left corner goes.
struct PlacedText {
    std::string text;
    int x;
    int y;
    bool operator==(const PlacedText&) const = default;
};

// Lays out the first `lineCount` line-feed-separated lines of `text` in a box, as a block
// centred vertically. A line with a tab shows its label (before the tab) one eighth of the
// width from the left and its value (after it) ending one eighth from the right; a line
// without one is centred. A line of several label-tab-value pairs, tab-separated, puts each
// pair so in a column of its own. Missing lines count as empty.
std::vector<PlacedText> LayOutTextBox(const std::string& text, int lineCount, int left, int top,
                                      int right, int bottom, int lineHeight,
                                      const std::function<int(const std::string&)>& widthOf);

}  // namespace pelorane::shell
