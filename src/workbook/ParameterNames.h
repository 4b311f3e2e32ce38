#pragma once

#include <string>
#include <vector>

#include "base/ModelFamily.h"

namespace pelorane::workbook {

// The names under which the model workbook holds each grid parameter; the index is the
// page's parameter number. A sheet row matches only when its name is identical.
const std::vector<std::string>& ParameterNamesOf(base::ModelFamily family);

}  // namespace pelorane::workbook
