#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "base/Clock.h"
#include "base/ModelFamily.h"
#include "params/ExchangeLink.h"
#include "params/PageView.h"
#include "params/ParameterPage.h"

namespace pelorane::workbook {
class ModelWorkbook;
}

namespace pelorane::params {

// A page of the parameter dialog with what its tab offers around it.
struct FamilyPage {
    std::unique_ptr<CParameterPage> page;
    const char* name;    // the tab's read command, which names it: "Read Par." or "Par. Set"
    int writeButton;     // the control that writes the page's settings
    bool settingsTools;  // the tab keeps, loads and compares settings files
};

// The family's parameter pages in tab order, each over the view of its tab and allowed to
// send commands: what both front ends build their dialog from. `workbook` null: the pages'
// built-in defaults and standard list.
std::vector<FamilyPage> MakeFamilyPages(base::ModelFamily family, ExchangeLink& link,
                                        const std::function<PageView&(size_t tab)>& viewOf,
                                        const workbook::ModelWorkbook* workbook,
                                        const base::Clock& clock);

}  // namespace pelorane::params
