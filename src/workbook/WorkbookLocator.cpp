/*
 * Picks the workbook file name from the model family and finds the folder where that file lies.
 */
#include "workbook/WorkbookLocator.h"

#include <system_error>

namespace pelorane::workbook {

const char* WorkbookFileName(base::ModelFamily family) {
    return family == base::ModelFamily::ThreePhase ? "datacfg-mp.xls" : "datacfg-sp.xls";
}

std::filesystem::path LocateWorkbook(const std::filesystem::path& fileName,
                                     const std::vector<std::filesystem::path>& dataFolders) {
    std::error_code error;
    // The error_code overloads do not throw: a path that cannot be examined counts as not found,
    // and the search goes on.
    if (std::filesystem::is_regular_file(fileName, error)) {
        return fileName;
    }
    for (const auto& folder : dataFolders) {
        const auto candidate = folder / fileName;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return fileName;
}

}  // namespace pelorane::workbook
