#pragma once

#include <span>

namespace pelorane::params_ui::p1 {

// Where the single-phase page puts each control of its register table: the groups of the
// page and, in each, the cells in reading order. A cell names the display box of a row
// (its label and editor come with it) or one of the few controls that are no table row.
struct Group {
    const char* title;  // "" for a frame without a title
    int cellsPerLine;
    std::span<const int> cells;
};

// The page's columns, left to right, each a stack of groups.
std::span<const std::span<const Group>> Columns();

// The check boxes and buttons along the bottom of the page.
std::span<const int> CommandCells();

// A control that is no row of the register table.
enum class Extra { Display, Editor, CheckBox, Combo, Button };
struct ExtraControl {
    int id;
    const char* text;
    Extra kind;
};
const ExtraControl* FindExtra(int id);

// The id of a display's or check box's label where the page hides it on its own, else -1.
int LabelIdOf(int control);

// Controls the page starts with hidden, whatever the protocol type.
std::span<const int> HiddenAtStart();

}  // namespace pelorane::params_ui::p1
