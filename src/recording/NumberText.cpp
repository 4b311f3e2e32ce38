/*
 * Recognises a number printed in fixed notation by checking its shape by hand. It then converts
 * only the checked span with from_chars, so the result keeps the count of decimals as printed.
 */
#include "recording/NumberText.h"

#include <charconv>

namespace pelorane::recording {
namespace {

size_t DigitsFrom(std::string_view text, size_t at) {
    size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    return end - at;
}

}  // namespace

std::optional<CSheet::Number> NumberOfText(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const std::string_view number = text.substr(first);
    const size_t sign = number.front() == '-' ? 1 : 0;
    // For example, "  -3.50" becomes "-3.50" after the blanks, with sign 1, whole 1 and decimals
    // 2. The length of 5 equals its size, so the result is -3.5 with 2 decimals.
    const size_t whole = DigitsFrom(number, sign);
    if (whole == 0) return std::nullopt;
    size_t length = sign + whole;
    int decimals = 0;
    if (length < number.size() && number[length] == '.') {
        decimals = static_cast<int>(DigitsFrom(number, length + 1));
        if (decimals == 0 || decimals > CSheet::kMaxDecimals) return std::nullopt;
        length += 1 + static_cast<size_t>(decimals);
    }
    if (length != number.size()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + length, value);
    if (error != std::errc() || end != number.data() + length) return std::nullopt;
    // The comparison with 0 turns -0.0 into 0.0.
    return CSheet::Number{value == 0 ? 0.0 : value, decimals};
}

}  // namespace pelorane::recording
