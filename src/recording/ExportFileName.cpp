/*
 * Builds an export's file name from the serial text, the series' local date and the window as
 * HHMM-HHMM, followed by ".xls".
 */
#include "recording/ExportFileName.h"

#include <cstdio>

#include "link/RegisterMap.h"

namespace pelorane::recording {

std::string ExportFileName(const base::SerialBytes& serial, std::time_t seriesStart, int fromHour,
                           int fromMinute, int toHour, int toMinute) {
    std::tm day{};
    char date[16] = "unknown-day";
    // When localtime_r fails, the date part keeps "unknown-day" instead of being left empty.
    if (localtime_r(&seriesStart, &day)) std::strftime(date, sizeof date, "%Y-%m-%d", &day);
    char window[32];
    std::snprintf(window, sizeof window, "%02d%02d-%02d%02d", fromHour, fromMinute, toHour,
                  toMinute);
    return link::SerialText(serial) + "_" + date + "_" + window + ".xls";
}

}  // namespace pelorane::recording
