#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace pelorane::params::mp2 {

// The inverter's clock in four registers: second and weekday (1 Monday to 7 Sunday),
// hour and minute, month and day (the first of each pair in the high byte), then the year.
using ClockWords = std::array<uint16_t, 4>;

inline constexpr const char* kInvalidDateTime = "Invalid DateTime";

// "Tuesday, October 15, 2013 12:34:30", the weekday worked out from the date (the
// inverter's weekday byte is not trusted); "Invalid DateTime" when the words are no
// date and time of the years 100 to 9999.
std::string ClockText(const ClockWords& words);

// Seconds from 1970-01-01 00:00:00 of the clock the words hold, as a count on the clock's
// own calendar (no time zone); empty when they are no date and time.
std::optional<long long> ClockSeconds(const ClockWords& words);

// The words for the date picker's "yyyy-MM-dd" and the time picker's "HH:mm:ss". A picker
// without a valid value gives 255 in each of its bytes and 65535 for the year.
ClockWords ClockWordsOf(std::string_view dateText, std::string_view timeText);

// The pickers' texts of a local time.
std::string DatePickerText(const std::tm& time);
std::string TimePickerText(const std::tm& time);

}  // namespace pelorane::params::mp2
