#include "recording/Utf8.h"

#include <algorithm>
#include <cstdint>

namespace pelorane::recording {
namespace {

// Length of the sequence that starts with `lead`, the smallest value it may carry
// (anything below is an overlong form) and the value bits of the lead byte; length 0
// for a byte that cannot start a sequence.
struct Lead {
    int length;
    char32_t minimum;
    char32_t bits;
};

Lead ClassifyLead(uint8_t lead) {
    if (lead < 0x80) return {1, 0, lead};
    if ((lead & 0xE0) == 0xC0) return {2, 0x80, static_cast<char32_t>(lead & 0x1F)};
    if ((lead & 0xF0) == 0xE0) return {3, 0x800, static_cast<char32_t>(lead & 0x0F)};
    if ((lead & 0xF8) == 0xF0) return {4, 0x10000, static_cast<char32_t>(lead & 0x07)};
    return {0, 0, 0};
}

// Decodes the character at `i` and moves `i` past it; false for a malformed sequence.
bool DecodeNext(std::string_view text, size_t& i, char32_t& value) {
    const Lead lead = ClassifyLead(static_cast<uint8_t>(text[i]));
    if (lead.length == 0 || i + static_cast<size_t>(lead.length) > text.size()) {
        return false;
    }
    value = lead.bits;
    for (int k = 1; k < lead.length; ++k) {
        const auto next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        value = (value << 6) | (next & 0x3F);
    }
    if (value < lead.minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return false;
    }
    i += static_cast<size_t>(lead.length);
    return true;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char ch) { return static_cast<uint8_t>(ch) < 0x80; });
}

}  // namespace

bool Utf8ToUtf16(std::string_view text, std::u16string& out) {
    out.clear();
    if (IsAscii(text)) {
        out.assign(text.begin(), text.end());
        return true;
    }
    size_t i = 0;
    char32_t value = 0;
    while (i < text.size()) {
        if (!DecodeNext(text, i, value)) {
            return false;
        }
        if (value < 0x10000) {
            out.push_back(static_cast<char16_t>(value));
        } else {
            const char32_t offset = value - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        }
    }
    return true;
}

std::optional<size_t> Utf16Length(std::string_view text) {
    if (IsAscii(text)) {
        return text.size();
    }
    size_t length = 0;
    size_t i = 0;
    char32_t value = 0;
    while (i < text.size()) {
        if (!DecodeNext(text, i, value)) {
            return std::nullopt;
        }
        length += value < 0x10000 ? 1 : 2;
    }
    return length;
}

}  // namespace pelorane::recording
