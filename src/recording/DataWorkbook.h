#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "base/HistoryWriter.h"
#include "recording/Sheet.h"
#include "recording/Status.h"
#include "store/TestResult.h"

namespace pelorane::recording {

// Samples examined so far and samples in the selection, about every tenth of an export.
using ExportProgress = std::function<void(size_t examined, size_t total)>;

// The data workbook of the measurement store: "SN: ...,Model: ..." in A1, the column
// titles of the model family in row 2, then one row per selected sample (at most 65530).
// History files and exports share it.
class CDataWorkbook {
public:
    static constexpr int kLastDataRow = 65532;  // 1-based, as a spreadsheet shows it

    // Fills `sheet`; progress is reported only when given.
    static Status Fill(const store::CTestResult& store, const base::WorkbookRequest& request,
                       CSheet& sheet, const ExportProgress& progress = nullptr);
    // The path with ".xls" appended unless it already ends in ".xls" or ".XLS".
    static std::string WithXlsSuffix(const std::string& path);
    // Writes the workbook to the request's path (with the suffix rule) safely.
    static Status Write(const store::CTestResult& store, const base::WorkbookRequest& request,
                        const ExportProgress& progress = nullptr);
};

}  // namespace pelorane::recording
