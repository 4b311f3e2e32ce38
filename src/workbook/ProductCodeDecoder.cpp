/*
 * Turns a 10-character product code into a 12-digit serial number made of a lead digit, a
 * three-digit model code, a two-digit year, a two-digit week, a weekday digit and a three-digit
 * sequence. The third character decides the scheme. The model code comes from the lookup the
 * caller passes in, which is given either the first two characters or a model name rebuilt from
 * the old-style letters. The production date becomes a week and a weekday through calendar
 * arithmetic.
 */
#include "workbook/ProductCodeDecoder.h"

#include <chrono>
#include <cstdio>

namespace pelorane::workbook {

namespace {

// These are scheme years, and the serial's year field is the scheme year minus 2000, so it is
// always 10 or 11, whatever the production date.
constexpr int kOldScheme = 2010;
constexpr int kNewScheme = 2011;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string SizeText(char size) {
    switch (size) {
        case '1':
            return "1.5K";
        case '2':
            return "2K";
        case '3':
            return "2.8K";
        case '4':
            return "4K";
        case '5':
            return "5K";
        default:
            return {};
    }
}

std::string PowerText(char size) {
    switch (size) {
        case '1':
            return "1750";
        case '2':
            return "2330";
        case '3':
            return "3180";
        case '4':
            return "4600";
        case '5':
            return "5200";
        default:
            return {};
    }
}

// Months 1 to 9 are digits and 10 to 12 are 'A' to 'C'; any other character is taken as January
// rather than rejected.
int MonthOf(char c) {
    if (c >= '1' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'C') {
        return 10 + (c - 'A');
    }
    return 1;
}

// The number formed by the leading digits; 0 when the text does not start with a digit.
int LeadingNumber(std::string_view text) {
    int number = 0;
    for (const char c : text) {
        if (!IsDigit(c)) {
            break;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

// February has 29 days under the old scheme, so day 29 passes the check there and the date
// arithmetic rolls it into March.
int DaysInMonth(int month, bool newStyle) {
    switch (month) {
        case 2:
            return newStyle ? 28 : 29;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        default:
            return 31;
    }
}

std::string Padded(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

}  // namespace

std::string OldStyleModelName(char variant, char size, char series) {
    switch (series) {
        case 'S': {
            const char* suffix = variant == 'A' ? "(A)" : variant == 'V' ? "(V)" : "";
            return "R" + SizeText(size) + suffix;
        }
        case 'C':
            return "QDR " + SizeText(size);
        case 'A':
            return "T" + PowerText(size);
        case 'I':
            return "Brevant Solar " + SizeText(size);
        default:
            return {};
    }
}

ProductionWeek ProductionWeekOf(int year, int month, int day) {
    using namespace std::chrono;
    // Counted on the calendar, not between local time stamps, so a daylight-saving change
    // between January and the date cannot shorten the day count.
    const sys_days firstOfYear{std::chrono::year{year} / January / 1};
    const sys_days date =
        sys_days{std::chrono::year{year} / std::chrono::month(static_cast<unsigned>(month)) / 1} +
        days{day - 1};
    const int dayOfYear = static_cast<int>((date - firstOfYear).count());
    const int firstWeekday = static_cast<int>(weekday{firstOfYear}.c_encoding());  // Sunday 0
    // When January 1 is not a Monday, it can fall in week 0. In 2011 January 1 is a Saturday (6)
    // and gives (0 + 6) / 7 = 0, while March 15, day 73, gives (73 + 6) / 7 = 11.
    const int week = firstWeekday == 1 ? dayOfYear / 7 + 1 : (dayOfYear + firstWeekday) / 7;
    return {week, static_cast<int>(weekday{date}.iso_encoding())};
}

ProductCodeResult DecodeProductCode(std::string& code, const ModelCodeLookup& modelCodeOf) {
    if (code.size() != 10) {
        return {0, "A product code has exactly 10 characters."};
    }
    // New-style codes have a digit from 1 to 9 as the third character, and that digit becomes the
    // serial's lead digit. Old-style codes have a letter there and lead with 1.
    const bool newStyle = code[2] >= '1' && code[2] <= '9';
    const int year = newStyle ? kNewScheme : kOldScheme;
    const int lead = newStyle ? code[2] - '0' : 1;
    const int modelCode =
        newStyle ? modelCodeOf(code.substr(0, 2), kNewScheme)
                 : modelCodeOf(OldStyleModelName(code[0], code[1], code[3]), kOldScheme);
    const int month = MonthOf(code[4]);
    // Day and sequence use only leading digits: "5X" gives day 5 and a non-digit start gives 0. A
    // day past the month's end becomes 1.
    int day = LeadingNumber(std::string_view(code).substr(5, 2));
    if (day > DaysInMonth(month, newStyle)) {
        day = 1;
    }
    const int sequence = LeadingNumber(std::string_view(code).substr(7, 3));
    const std::string original = code;
    // The code is overwritten before the checks below, so a failing call still leaves the lead
    // digit and the padded model code in it.
    code = std::to_string(lead) + Padded(modelCode, 3);
    if (modelCode < 0 || modelCode > 999) {
        return {year, "The model code " + std::to_string(modelCode) + " of " + original +
                          " does not fit in three digits."};
    }
    if (day == 0) {
        return {year, "The product code " + original + " gives no production day."};
    }
    const ProductionWeek week = ProductionWeekOf(year, month, day);
    // Take "AB3X315007" with a lookup that gives 42 for "AB": the lead is 3, the model is 042 and
    // the year is 11. March 15 2011 is week 11, a Tuesday (2), and the sequence is 007, so the
    // code becomes "304211112007".
    code += std::to_string(year - 2000) + Padded(week.week, 2) + std::to_string(week.weekdayDigit) +
            Padded(sequence, 3);
    return {year, {}};
}

}  // namespace pelorane::workbook
