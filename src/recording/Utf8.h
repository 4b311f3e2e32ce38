#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pelorane::recording {

// UTF-8 to UTF-16 code units (characters beyond the first plane become surrogate pairs).
// Returns false for text that is not well-formed UTF-8: overlong forms, encoded
// surrogates, values beyond U+10FFFF, stray or missing continuation bytes.
bool Utf8ToUtf16(std::string_view text, std::u16string& out);

// The number of UTF-16 code units of well-formed UTF-8 text, nullopt for malformed text.
std::optional<size_t> Utf16Length(std::string_view text);

}  // namespace pelorane::recording
