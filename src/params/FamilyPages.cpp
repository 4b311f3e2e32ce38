/*
 * Builds a model family's parameter pages in tab order. The single-phase family gets one page, and
 * every other family gets a live page and a settings page. Each page takes the shared link and the
 * view of its tab index. Only the settings page receives the clock. The live page gets no workbook
 * and no settings tools.
 */
#include "params/FamilyPages.h"

#include "params/GridSettingsTable.h"
#include "params/InvParP1.h"
#include "params/MInvP1.h"
#include "params/MInvP2.h"
#include "params/SinglePhaseTable.h"
#include "params/ThreePhaseLiveTable.h"

namespace pelorane::params {

std::vector<FamilyPage> MakeFamilyPages(base::ModelFamily family, ExchangeLink& link,
                                        const std::function<PageView&(size_t tab)>& viewOf,
                                        const workbook::ModelWorkbook* workbook,
                                        const base::Clock& clock) {
    std::vector<FamilyPage> pages;
    if (family == base::ModelFamily::SinglePhase) {
        pages.push_back({std::make_unique<CInvParP1>(link, viewOf(0), workbook, true), "Read Par.",
                         p1::kSetAllButton, true});
        return pages;
    }
    pages.push_back(
        {std::make_unique<CMInvP1>(link, viewOf(0), true), "Read Par.", mp1::kSetButton, false});
    auto settings = std::make_unique<CMInvP2>(link, viewOf(1), workbook, true);
    settings->SetLocalClock(clock);
    pages.push_back({std::move(settings), "Par. Set", mp2::kSetAllButton, true});
    return pages;
}

}  // namespace pelorane::params
