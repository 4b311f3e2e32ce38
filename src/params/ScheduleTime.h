#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelorane::params::mp2 {

// A time of day of the power-factor schedule. The inverter keeps it as four BCD digits
// hhmm, hours in the high byte; the user types it as "h:m".

inline constexpr const char* kTimeFormatInvalid = "Time format invalid!";

// The word of a typed "h:m" text: digits before and after one ":", minutes 0 to 59 and
// the time of day at most 24:00. Empty for any other text.
std::optional<uint16_t> ScheduleWordOf(std::string_view text);

// "hh:mm" of a word as the inverter holds it.
std::string ScheduleTextOf(uint16_t word);

// "h:m" of the minutes after midnight the model workbook gives (90 is "1:30").
std::string ScheduleTextOfMinutes(int minutes);

}  // namespace pelorane::params::mp2
