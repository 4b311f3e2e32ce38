// The RTF reader over arbitrary bytes: it must end, stay within its nesting bound and hand
// out only well-formed UTF-8, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/RtfParser.h"

namespace {

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte: below 0x80 one byte, up to 0xDF two, up to 0xEF
        // three, otherwise four.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Leads from 0x80 to 0xC1 are continuation bytes or overlong two-byte starts, and leads
        // above 0xF4 would begin code points past the Unicode range.
        if (lead >= 0x80 && (lead < 0xC2 || lead > 0xF4)) return false;
        // A sequence cut off by the end of the text fails.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto result = pelorane::shell::CRtfParser::Parse(input);
    if (result.error != pelorane::shell::RtfError::None) {
        // On error the parser must also give a message and hand back no paragraphs.
        if (result.message.empty() || !result.text.paragraphs.empty()) std::abort();
        return 0;
    }
    for (const auto& paragraph : result.text.paragraphs) {
        for (const auto& run : paragraph.runs) {
            if (run.text.empty() || !IsUtf8(run.text)) std::abort();
            // A run's size must be positive and its colour must fit in 24 bits.
            if (run.format.halfPoints <= 0 || run.format.color > 0xFFFFFF) std::abort();
        }
    }
    return 0;
}
