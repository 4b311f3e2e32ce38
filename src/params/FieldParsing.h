#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Message.h"
#include "params/ParameterRow.h"

namespace pelorane::params {

// A field as its prompts name it: the label a user knows it by, and the digits its editor
// shows after the point (-1: as many as a value needs).
struct PromptField {
    std::string name;
    int decimals = -1;
};

// An editor's text read as its field's type, or the prompt that refuses it.
struct ParsedField {
    std::optional<double> value;
    base::Message prompt;
};
ParsedField ParseEditorText(FieldType type, std::string_view text, const PromptField& field);

// The serial editor: decimal digits only, up to the largest 64-bit number.
std::optional<uint64_t> ParseSerialText(std::string_view text);

// The prompt of a value outside [low, high]; whole-number ranges show whole bounds.
base::Message RangePrompt(RangeKind kind, double low, double high, const PromptField& field);

// The register word of a value shown in units of 1 / scale: rounded half away from zero.
// Empty when the word cannot hold it (a signed word holds -32768 to 32767, an unsigned
// one 0 to 65535): such a value is refused, never cut to 16 bits.
std::optional<uint16_t> WordOfValue(double value, double scale, bool isSigned);

// The largest and smallest value a word of the scale holds, as the editor shows it.
double WordLow(double scale, bool isSigned);
double WordHigh(double scale, bool isSigned);

// An editor's text checked as the editor checks it: read as the row's type, held to the
// row's range, whose low bound is raised to `lowerField` (the value of the field the range
// names), and, with a scale, to what the register word holds; `widthKind` is how the
// prompt of a value too wide for the word shows its bounds.
struct WordWidth {
    float scale;
    RangeKind kind;
};
ParsedField CheckEditorText(const ParameterRow& row, std::string_view text,
                            const PromptField& field, std::optional<double> lowerField,
                            std::optional<WordWidth> width);

}  // namespace pelorane::params
