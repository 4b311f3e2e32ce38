#pragma once

#include <ctime>
#include <string>

#include "base/SerialBytes.h"

namespace pelorane::store {
class CTestResult;
}

namespace pelorane::base {

// What a data workbook is written from, besides the store.
struct WorkbookRequest {
    std::string outputPath;
    int fromMinute = 0;
    int toMinute = 1440;
    int intervalMinutes = 1;
    std::time_t startTime = 0;  // the chart's start: the time of the series' first sample
    base::SerialBytes serialNumber{};
    int protocolType = 0;
    int ratedPower = 0;  // watts, as the file header names the model
};

// Writes the day's history workbook. Called on the user interface thread.
class HistoryWriter {
public:
    virtual ~HistoryWriter() = default;
    // Empty when written, otherwise a message for the user.
    virtual std::string WriteHistory(const store::CTestResult& store,
                                     const WorkbookRequest& request) = 0;
    // Whether a file for this output path is there already (another series wrote it).
    virtual bool HistoryExists(const std::string& outputPath) const = 0;
};

}  // namespace pelorane::base
