/*
 * Turns text typed into parameter editors into checked numbers and 16-bit register words. Each
 * result is either a value or a message that names the field. ParseEditorText trims the text and
 * parses it by field type. CheckEditorText then applies the row's range, whose low end a lower
 * field can raise, and then the register's width. WordOfValue, WordLow and WordHigh share one
 * scaled range, and a negative scale selects a signed register.
 */
#include "params/FieldParsing.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace pelorane::params {
namespace {

std::string_view Trimmed(std::string_view text) {
    // Only spaces and tabs are trimmed. Text that is all blanks becomes empty, and the parsers
    // then refuse it.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::optional<double> WholeNumber(std::string_view text, bool allowSign) {
    std::string_view digits = text;
    if (allowSign && !digits.empty() && (digits[0] == '-' || digits[0] == '+'))
        digits.remove_prefix(1);
    // Ten digits are enough for 4294967295, and the limit keeps strtoll far from overflow.
    if (!AllDigits(digits) || digits.size() > 10) return std::nullopt;
    const std::string copy(text);
    const long long value = std::strtoll(copy.c_str(), nullptr, 10);
    // Signed fields accept the int range, and unsigned ones accept 0 to 4294967295. For example,
    // "-5" on an unsigned field already fails AllDigits.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<unsigned>::max()) {
        return std::nullopt;
    }
    if (allowSign && value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<double>(value);
}

std::optional<double> RealNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    // Hexadecimal, infinities and NaN are not numbers a user types into these editors.
    const bool plain = copy.find_first_of("xXnNiI") == std::string::npos;
    // The whole text must be consumed, so "12abc" is refused. ERANGE refuses values that a double
    // cannot hold.
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !plain || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

ParsedField Refused(base::MessageId id, const PromptField& field) {
    return {std::nullopt, {id, {field.name}}};
}

}  // namespace

ParsedField ParseEditorText(FieldType type, std::string_view text, const PromptField& field) {
    const std::string_view t = Trimmed(text);
    switch (type) {
        case FieldType::Int: {
            auto value = WholeNumber(t, true);
            return value ? ParsedField{value, {}} : Refused(base::MessageId::NotWhole, field);
        }
        case FieldType::Unsigned: {
            auto value = WholeNumber(t, false);
            return value ? ParsedField{value, {}}
                         : Refused(base::MessageId::NotUnsignedWhole, field);
        }
        case FieldType::Real:
        case FieldType::SignedReal: {
            auto value = RealNumber(t);
            return value ? ParsedField{value, {}} : Refused(base::MessageId::NotNumber, field);
        }
        // Any other field type is refused as not a number.
        default:
            return Refused(base::MessageId::NotNumber, field);
    }
}

std::optional<uint64_t> ParseSerialText(std::string_view text) {
    const std::string_view t = Trimmed(text);
    // The text may have at most 20 digits. The check in the loop refuses any value above the
    // uint64_t maximum before it would wrap.
    if (!AllDigits(t) || t.size() > 20) return std::nullopt;
    uint64_t value = 0;
    for (char c : t) {
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

base::Message RangePrompt(RangeKind kind, double low, double high, const PromptField& field) {
    const bool whole = kind == RangeKind::Whole;
    return {whole ? base::MessageId::OutsideWholeRange : base::MessageId::OutsideRange,
            {base::MessageNumber{whole ? std::trunc(low) : low, field.decimals},
             base::MessageNumber{whole ? std::trunc(high) : high, field.decimals}, field.name}};
}

std::optional<uint16_t> WordOfValue(double value, double scale, bool isSigned) {
    const double scaled = value * std::fabs(scale);
    if (!std::isfinite(scaled)) return std::nullopt;
    // A typed decimal is seldom exact in binary: 0.285 is 28.499999... hundredths. The
    // allowance is far below any step a user can type and keeps its half a half.
    constexpr double kAllowance = 1e-9;
    // Rounds half away from zero. For example, 0.285 at scale 100 is 28.499999999999996; adding
    // 0.5 and the allowance gives just over 29, which truncates to 29.
    const double magnitude = std::trunc(std::fabs(scaled) + 0.5 + kAllowance);
    const double rounded = scaled < 0 ? -magnitude : magnitude;
    const double low = isSigned ? -32768 : 0;
    const double high = isSigned ? 32767 : 65535;
    if (rounded < low || rounded > high) return std::nullopt;
    // Negative values become their two's-complement word, so -1 gives 0xFFFF.
    const auto whole = static_cast<int32_t>(rounded);
    return static_cast<uint16_t>(whole & 0xFFFF);
}

double WordLow(double scale, bool isSigned) {
    // Gives the register's bounds in the user's units. For example, scale -10 gives -3276.8 to
    // 3276.7.
    return isSigned ? -32768 / std::fabs(scale) : 0;
}
double WordHigh(double scale, bool isSigned) {
    return (isSigned ? 32767 : 65535) / std::fabs(scale);
}

ParsedField CheckEditorText(const ParameterRow& row, std::string_view text,
                            const PromptField& field, std::optional<double> lowerField,
                            std::optional<WordWidth> width) {
    ParsedField parsed = ParseEditorText(row.type, text, field);
    if (!parsed.value) return parsed;
    const double value = *parsed.value;
    const Range& range = row.range;
    if (range.kind != RangeKind::None) {
        // A lower field can raise the low end of the range but never lower it.
        const double low = lowerField ? std::max(range.low, *lowerField) : range.low;
        const bool whole = range.kind == RangeKind::Whole;
        // Whole ranges compare the truncated value against an untruncated high, so 9.7 passes a
        // whole range whose high is 9.
        const double checked = whole ? std::trunc(value) : value;
        if (checked < (whole ? std::trunc(low) : low) || checked > range.high) {
            return {std::nullopt, RangePrompt(range.kind, low, range.high, field)};
        }
    }
    // No wider than the register: a value is never cut to 16 bits.
    if (width && !WordOfValue(value, width->scale, width->scale < 0)) {
        const bool isSigned = width->scale < 0;
        return {std::nullopt, RangePrompt(width->kind, WordLow(width->scale, isSigned),
                                          WordHigh(width->scale, isSigned), field)};
    }
    return parsed;
}

}  // namespace pelorane::params
