/*
 * Converts power-factor schedule times between the text a user types, the inverter's word and the
 * workbook's minute counts. ScheduleWordOf trims blanks, splits at the first colon, checks each
 * side with TwoDigits, then packs hours times 100 plus minutes through link::ToBcdWord.
 * ScheduleTextOf reverses that from the word's four BCD digits.
 */
#include "params/ScheduleTime.h"

#include <cstdio>

#include "link/RegisterMap.h"

namespace pelorane::params::mp2 {
namespace {

// 24:00 is 1440 minutes and passes; 24:01 is 1441 and is refused.
constexpr int kMinutesPerDay = 1440;

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// One or two decimal digits: more could only be a time past the end of the day.
std::optional<int> TwoDigits(std::string_view text) {
    if (text.empty() || text.size() > 2) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<uint16_t> ScheduleWordOf(std::string_view text) {
    const std::string_view t = Trimmed(text);
    const auto colon = t.find(':');
    // A leading colon, as in ":30", leaves no hours. An empty side after the colon, as in "7:",
    // fails in TwoDigits.
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const auto hours = TwoDigits(t.substr(0, colon));
    const auto minutes = TwoDigits(t.substr(colon + 1));
    if (!hours || !minutes || *minutes > 59 || *hours * 60 + *minutes > kMinutesPerDay)
        return std::nullopt;
    // "7:05" gives hours 7 and minutes 5, so 705 is packed.
    return link::ToBcdWord(static_cast<int16_t>(*hours * 100 + *minutes));
}

std::string ScheduleTextOf(uint16_t word) {
    const std::string digits = link::BcdWordText(word);
    return digits.substr(0, 2) + ":" + digits.substr(2);
}

std::string ScheduleTextOfMinutes(int minutes) {
    char text[32];
    // There is no zero padding: 90 gives "1:30" and 65 gives "1:5".
    std::snprintf(text, sizeof text, "%d:%d", minutes / 60, minutes % 60);
    return text;
}

}  // namespace pelorane::params::mp2
