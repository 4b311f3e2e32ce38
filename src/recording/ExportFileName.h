#pragma once

#include <ctime>
#include <string>

#include "base/SerialBytes.h"

namespace pelorane::recording {

// The file name proposed for an export: the inverter's serial number, the series' day in
// local time and the chosen window, as in 123456789012_2026-06-15_0800-1200.xls, so that
// exports of several inverters and days sort and tell apart in one folder.
std::string ExportFileName(const base::SerialBytes& serial, std::time_t seriesStart, int fromHour,
                           int fromMinute, int toHour, int toMinute);

}  // namespace pelorane::recording
