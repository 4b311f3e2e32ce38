/*
 * Converts between the inverter's four clock registers and text: a long display text, a count of
 * seconds, and the pickers' fixed-width fields. Reading splits the words into bytes and checks the
 * date through std::chrono and the time by ranges. Any failure gives the invalid text or no value.
 * Writing parses the picker texts and packs each pair high byte first. Any part that does not
 * parse gets 0xFF bytes or 0xFFFF words.
 */
#include "params/ClockWords.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace pelorane::params::mp2 {
namespace {

constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;
constexpr uint16_t kNoByte = 0xFF;
constexpr uint16_t kNoWord = 0xFFFF;

std::optional<std::chrono::year_month_day> DateOf(int year, int month, int day) {
    if (year < kFirstYear || year > kLastYear) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // The casts to unsigned happen before this test. A zero or negative month or day fails here,
    // and ok() refuses dates such as 2023-02-29.
    if (month < 1 || day < 1 || !date.ok()) return std::nullopt;
    return date;
}

bool ValidTime(int hour, int minute, int second) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// Fixed-width decimal fields separated by one character each, as the pickers write them.
std::optional<std::array<int, 3>> Fields(std::string_view text, size_t firstWidth, char separator) {
    if (text.size() != firstWidth + 6) return std::nullopt;
    std::array<int, 3> fields{};
    size_t at = 0;
    for (size_t f = 0; f < 3; ++f) {
        const size_t width = f == 0 ? firstWidth : 2;
        if (f > 0 && text[at++] != separator) return std::nullopt;
        for (size_t i = 0; i < width; ++i, ++at) {
            if (text[at] < '0' || text[at] > '9') return std::nullopt;
            fields[f] = fields[f] * 10 + (text[at] - '0');
        }
    }
    return fields;
}

uint16_t Pair(int high, int low) {
    // Only the low byte of each half is kept, so kNoByte packs as 0xFF.
    return static_cast<uint16_t>((high & 0xFF) << 8 | (low & 0xFF));
}

}  // namespace

std::optional<long long> ClockSeconds(const ClockWords& words) {
    const int second = words[0] >> 8;
    const int hour = words[1] >> 8;
    const int minute = words[1] & 0xFF;
    // words[3] holds the whole year. The month is in the high byte of words[2] and the day in its
    // low byte.
    const auto date = DateOf(words[3], words[2] >> 8, words[2] & 0xFF);
    if (!date || !ValidTime(hour, minute, second)) return std::nullopt;
    const long long days = std::chrono::sys_days(*date).time_since_epoch().count();
    // For example, 1970-01-02 01:00:05 gives 1*86400 + 3600 + 5 = 90005.
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

std::string ClockText(const ClockWords& words) {
    const int second = words[0] >> 8;
    const int hour = words[1] >> 8;
    const int minute = words[1] & 0xFF;
    const int month = words[2] >> 8;
    const int day = words[2] & 0xFF;
    const int year = words[3];
    const auto date = DateOf(year, month, day);
    if (!date || !ValidTime(hour, minute, second)) return kInvalidDateTime;
    // c_encoding gives 0 for Sunday, which matches the order of kWeekdays. DateOf has already held
    // the month to 1 to 12, so kMonths[month - 1] is in range.
    const unsigned weekday = std::chrono::weekday{std::chrono::sys_days{*date}}.c_encoding();
    char text[80];
    std::snprintf(text, sizeof text, "%s, %s %02d, %d %02d:%02d:%02d", kWeekdays[weekday],
                  kMonths[month - 1], day, year, hour, minute, second);
    return text;
}

ClockWords ClockWordsOf(std::string_view dateText, std::string_view timeText) {
    ClockWords words{};
    uint16_t weekday = kNoByte;
    const auto date = Fields(dateText, 4, '-');
    const auto day = date ? DateOf((*date)[0], (*date)[1], (*date)[2]) : std::nullopt;
    if (day) {
        // The weekday written back uses the ISO encoding, 1 for Monday to 7 for Sunday. It stays
        // 0xFF when the date does not parse.
        weekday =
            static_cast<uint16_t>(std::chrono::weekday{std::chrono::sys_days{*day}}.iso_encoding());
        words[2] = Pair((*date)[1], (*date)[2]);
        words[3] = static_cast<uint16_t>((*date)[0]);
    } else {
        words[2] = kNoWord;
        words[3] = kNoWord;
    }
    const auto time = Fields(timeText, 2, ':');
    if (time && ValidTime((*time)[0], (*time)[1], (*time)[2])) {
        // The second goes in the high byte and the weekday in the low byte. A valid time therefore
        // still carries 0xFF when the date was invalid.
        words[0] = Pair((*time)[2], weekday);
        words[1] = Pair((*time)[0], (*time)[1]);
    } else {
        words[0] = Pair(kNoByte, weekday);
        words[1] = kNoWord;
    }
    return words;
}

std::string DatePickerText(const std::tm& time) {
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", time.tm_year + 1900, time.tm_mon + 1,
                  time.tm_mday);
    return text;
}

std::string TimePickerText(const std::tm& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

}  // namespace pelorane::params::mp2
