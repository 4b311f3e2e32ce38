#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pelorane::workbook {

// Scheme year of a decoded product code (2010 old style, 2011 new style); `error` is set
// when the code cannot become a serial number.
struct ProductCodeResult {
    int schemeYear = 0;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Week of the year (weeks counted from the first day of January as the inverter's factory
// does) and weekday digit (Monday 1 to Sunday 7) of a production date.
struct ProductionWeek {
    int week = 0;
    int weekdayDigit = 0;
};

// Model code for a model name (scheme 2010) or a two-character model code (scheme 2011);
// 999 when the workbook has none.
using ModelCodeLookup = std::function<int(std::string_view text, int schemeYear)>;

// The model name that an old-style product code stands for: c0 the variant letter, c1 the
// size digit, c3 the series letter. Unknown letters give an empty name or part.
std::string OldStyleModelName(char variant, char size, char series);

// A day beyond the month's end has already been set to 1 by the caller; a day past a
// short February (29 in 2010) rolls into March as the calendar does.
ProductionWeek ProductionWeekOf(int year, int month, int day);

// Rewrites a 10-character product code into the 12-digit serial number. On failure the
// code is left as far as the conversion got (the lead digit and the model code, once known).
ProductCodeResult DecodeProductCode(std::string& code, const ModelCodeLookup& modelCodeOf);

}  // namespace pelorane::workbook
