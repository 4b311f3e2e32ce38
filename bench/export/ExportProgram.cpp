// Writes the full three-phase export (65530 x 52) as one process, to be timed from outside
// beside other writers: pelorane-export-demo OUTPUT.xls [CELLS.tsv]. The workbook is
// written the way the program exports, numbers as numbers. With a second path it also
// writes the cells as a table (see CellTable.h) for another writer to take.
#include <cstdio>
#include <fstream>

#include "CellTable.h"
#include "ExportDay.h"
#include "recording/DataWorkbook.h"

int main(int argc, char** argv) {
    using namespace pelorane;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.xls [CELLS.tsv]\n", argv[0]);
        return 2;
    }
    base::CVirtualClock clock(1750000000);
    store::CTestResult store(base::ModelFamily::ThreePhase, clock);
    bench::FillStore(store, clock, 65530, 1000);
    const base::WorkbookRequest request = bench::WholeStoreRequest(argv[1]);
    if (argc > 2) {
        recording::CSheet sheet;
        std::ofstream cells(argv[2]);
        const auto filled = recording::CDataWorkbook::Fill(store, request, sheet, nullptr,
                                                           recording::CellValues::Numbers);
        if (!filled.ok() || !bench::WriteCellTable(sheet, cells)) {
            std::fprintf(stderr, "could not write the cells to %s\n", argv[2]);
            return 1;
        }
    }
    const auto status =
        recording::CDataWorkbook::Write(store, request, nullptr, recording::CellValues::Numbers);
    if (!status.ok()) {
        std::fprintf(stderr, "%s\n", status.message().c_str());
        return 1;
    }
    return 0;
}
