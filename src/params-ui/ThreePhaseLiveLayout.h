#pragma once

#include "params-ui/PageLayout.h"

namespace pelorane::params_ui::mp1 {

// Where the three-phase live page puts each control of its register table: strings,
// energy and temperatures; the grid phases and the slave CPU's own measurements side by
// side; bus, leakage and insulation, the state with its fault list, and the identity with
// its commands.
const PageLayout& Layout();

}  // namespace pelorane::params_ui::mp1
