/*
 * Converts a standard's combo text to its six name words and back, two characters per word with
 * the first character in the high byte.
 */
#include "params/StandardNameCodec.h"

namespace pelorane::params {

std::string RegisterFormOfName(std::string_view comboText) {
    std::string name{comboText};
    if (name == "VDE-OLD" || name == "VDE-NEW") {
        name = "VDE";
    }
    // Example: "VDE-NEW" becomes "VDE" plus nine blanks, and a text longer than 12 characters is
    // cut.
    name.resize(kStandardNameLength, ' ');
    return name;
}

StandardNameWords NameToWords(std::string_view comboText) {
    const std::string name = RegisterFormOfName(comboText);
    StandardNameWords words{};
    for (std::size_t k = 0; k < words.size(); ++k) {
        const auto high = static_cast<unsigned char>(name[2 * k]);
        const auto low = static_cast<unsigned char>(name[2 * k + 1]);
        // Casting to unsigned char keeps bytes above 127 from going negative; for example, "VD"
        // packs to 0x56 * 256 + 0x44 = 0x5644.
        words[k] = static_cast<std::uint16_t>(high * 256 + low);
    }
    return words;
}

std::string WordsToName(const StandardNameWords& words) {
    std::string name;
    name.reserve(kStandardNameLength);
    for (const std::uint16_t word : words) {
        // No trimming is done: blanks and zero bytes stay, so the result is always 12 characters.
        name.push_back(static_cast<char>(word >> 8));
        name.push_back(static_cast<char>(word & 0xFF));
    }
    return name;
}

}  // namespace pelorane::params
