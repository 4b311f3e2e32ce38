#pragma once

#include "params-ui/PageLayout.h"

namespace pelorane::params_ui::mp2 {

// The page's two fixed notes, which its logic never addresses.
enum Note : int { kGridTimeNote = 2001, kTimeFormatNote = 2002 };

// Where the three-phase grid and power-control page puts each control of its register
// table: one frame per part of the page the table names, each limit beside its trip time,
// the power-factor points in pairs, "Set All Pars" along the bottom.
const PageLayout& Layout();

}  // namespace pelorane::params_ui::mp2
