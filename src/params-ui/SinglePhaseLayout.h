#pragma once

#include <span>

#include "params-ui/PageLayout.h"

namespace pelorane::params_ui::p1 {

// Where the single-phase page puts each control of its register table.
const PageLayout& Layout();

// The page's columns, left to right, each a stack of groups.
std::span<const std::span<const Group>> Columns();

// The check boxes and buttons along the bottom of the page.
std::span<const int> CommandCells();

}  // namespace pelorane::params_ui::p1
