#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "base/HistoryWriter.h"
#include "base/Status.h"
#include "recording/Sheet.h"
#include "store/TestResult.h"

namespace pelorane::recording {

// Samples examined so far and samples in the selection, about every tenth of an export.
using ExportProgress = std::function<void(size_t examined, size_t total)>;

// How value cells are stored. History files hold the printed texts; an export stores a
// text that is a number as a number cell showing the same digits, so that a spreadsheet
// sums and charts it at once.
enum class CellValues { Texts, Numbers };

// The data workbook of the measurement store: "SN: ...,Model: ..." in A1, the column
// titles of the model family in row 2, then one row per selected sample (at most 65530).
// History files and exports share it.
class CDataWorkbook {
public:
    static constexpr int kLastDataRow = 65532;  // 1-based, as a spreadsheet shows it

    // Fills `sheet`; progress is reported only when given. The window's minutes count from
    // the clock minute of the series start and select to the sample.
    static base::Status Fill(const store::CTestResult& store, const base::WorkbookRequest& request,
                             CSheet& sheet, const ExportProgress& progress = nullptr,
                             CellValues values = CellValues::Texts);
    // Data rows of a filled sheet (rows after the two header rows).
    static size_t DataRows(const CSheet& sheet);
    // The path with ".xls" appended unless it already ends in ".xls" or ".XLS".
    static std::string WithXlsSuffix(const std::string& path);
    // Writes the workbook to the request's path (with the suffix rule) safely.
    static base::Status Write(const store::CTestResult& store, const base::WorkbookRequest& request,
                              const ExportProgress& progress = nullptr,
                              CellValues values = CellValues::Texts);
};

}  // namespace pelorane::recording
