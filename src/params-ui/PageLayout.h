#pragma once

#include <optional>
#include <span>

namespace pelorane::params_ui {

// How one row of a page's register table looks in its cell.
enum class Look {
    Box,     // label, read-only display box and, where the row has one, its editor
    Faults,  // label and a list box
    State,   // the state icon beside the display box
    Check,   // a check box whose clicks are commands
};
enum class EditorKind { Box, Combo, Date, Time };

// What the page widget needs to know of a row, found by its display id.
struct RowCell {
    const char* label;
    Look look = Look::Box;
    int editor = -1;
    EditorKind editorKind = EditorKind::Box;
    int digits = 8;  // width of its boxes
};
using RowLookup = std::optional<RowCell> (*)(int display);

// A frame of cells in reading order, and the buttons that act on them in a line below.
// A cell names the display box of a row (its label and editor come with it), a control
// that is no row, or kGap for an empty cell.
inline constexpr int kGap = 0;
struct Group {
    const char* title;  // "" for a frame without a title
    int cellsPerLine;
    std::span<const int> cells;
    std::span<const int> buttons = {};
};

// A control that is no row of the register table. An editor takes the editor column of
// its cell; a picker, like a combo box, the display and editor columns beside its label;
// a note runs to the end of its line. Buttons go where a group or the page's bottom line
// names them.
enum class Extra { Display, Editor, Date, Time, CheckBox, Combo, Button, Note };
struct ExtraControl {
    int id;
    const char* text;
    Extra kind;
};

// A label the page logic hides together with its control.
struct LabelOf {
    int control;
    int label;
};

// Where a page puts its controls: columns left to right, each a stack of groups, the
// check boxes and buttons along the bottom, and the controls hidden from the start.
struct PageLayout {
    std::span<const std::span<const Group>> columns;
    std::span<const int> commands;
    std::span<const ExtraControl> extras;
    std::span<const LabelOf> labels;
    std::span<const int> hiddenAtStart;
    RowLookup row;
    int stateIcon;  // the label that shows the state icon

    const ExtraControl* FindExtra(int id) const;
    // The id of a control's own label, else -1.
    int LabelIdOf(int control) const;
};

}  // namespace pelorane::params_ui
