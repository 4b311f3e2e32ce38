// Writes the full three-phase export (65530 x 52) as one process, to be timed from outside
// beside other writers: pelorane-export-demo OUTPUT.xls [CELLS.tsv]. With a second path it
// also writes the cells as tab-separated text for another writer to take.
#include <cstdio>
#include <fstream>

#include "ExportDay.h"
#include "recording/DataWorkbook.h"

int main(int argc, char** argv) {
    using namespace pelorane;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.xls [CELLS.tsv]\n", argv[0]);
        return 2;
    }
    link::CVirtualClock clock(1750000000);
    store::CTestResult store(link::ModelFamily::ThreePhase, clock);
    bench::FillStore(store, clock, 65530, 1000);
    base::WorkbookRequest request;
    request.outputPath = argv[1];
    request.fromMinute = 0;
    request.toMinute = 1440 * 2;
    request.intervalMinutes = 0;
    request.startTime = 1750000000;
    request.protocolType = 2;
    if (argc > 2) {
        recording::CSheet sheet;
        recording::CDataWorkbook::Fill(store, request, sheet);
        std::ofstream cells(argv[2]);
        for (int row = 0; row < sheet.RowCount(); ++row) {
            for (int column = 0; column < 52; ++column) {
                if (column > 0) cells << '\t';
                cells << sheet.Cell(row, column).value_or("");
            }
            cells << '\n';
        }
    }
    const auto status = recording::CDataWorkbook::Write(store, request);
    if (!status.ok()) {
        std::fprintf(stderr, "%s\n", status.message().c_str());
        return 1;
    }
    return 0;
}
