#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelorane::params {

// The inverter keeps the standard's name in six registers, two characters per word.
using StandardNameWords = std::array<std::uint16_t, 6>;

inline constexpr std::size_t kStandardNameLength = 12;

// The name as the inverter stores it: both VDE variants become "VDE" (the standard code
// tells them apart), blank-padded or cut to 12 characters.
std::string RegisterFormOfName(std::string_view comboText);

// Packs the register form of a combo text, the first character of each pair in the high byte.
StandardNameWords NameToWords(std::string_view comboText);

// The 12 characters of six name words, high byte first, trailing blanks kept.
std::string WordsToName(const StandardNameWords& words);

}  // namespace pelorane::params
