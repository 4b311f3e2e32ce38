#pragma once

#include "base/HistoryWriter.h"

namespace pelorane::recording {

// The day's history workbook: written whole each time into its folder, which is created
// when missing. A failed write leaves the previous file as it was.
class CHistoryFiles final : public base::HistoryWriter {
public:
    std::string WriteHistory(const store::CTestResult& store,
                             const base::WorkbookRequest& request) override;
    bool HistoryExists(const std::string& outputPath) const override;
};

}  // namespace pelorane::recording
