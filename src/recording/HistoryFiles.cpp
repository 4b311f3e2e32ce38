/*
 * Writes a day's history through CDataWorkbook::Write after creating the output's parent folder.
 * It checks for the file under the name with the .xls suffix rule applied.
 */
#include "recording/HistoryFiles.h"

#include <filesystem>

#include "recording/DataWorkbook.h"

namespace pelorane::recording {

std::string CHistoryFiles::WriteHistory(const store::CTestResult& store,
                                        const base::WorkbookRequest& request) {
    const std::filesystem::path folder = std::filesystem::path(request.outputPath).parent_path();
    std::error_code error;
    // A path with no folder part skips the creation step.
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) {
        return "Cannot create the history folder " + folder.string() + ": " + error.message();
    }
    const base::Status status = CDataWorkbook::Write(store, request);
    // Success is an empty string; any failure is the status message.
    return status.ok() ? std::string() : status.message();
}

bool CHistoryFiles::HistoryExists(const std::string& outputPath) const {
    std::error_code error;
    return std::filesystem::exists(CDataWorkbook::WithXlsSuffix(outputPath), error);
}

}  // namespace pelorane::recording
