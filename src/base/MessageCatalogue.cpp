/*
 * Builds the two constant catalogues once and indexes each language's entries by message id. A
 * message is rendered by copying its pattern and putting the text of argument n in place of each
 * %n. Number arguments follow the catalogue's number style. Labels are found by matching the given
 * English text against the English catalogue's patterns for the label ids.
 */
#include "base/MessageCatalogue.h"

#include <cstdio>

namespace pelorane::base {
namespace {

// The messages that are labels of the register tables.
constexpr MessageId kLabels[] = {MessageId::RemoteSwitchEnableLabel, MessageId::RemoteSwitchLabel};

// A first snprintf with no buffer only measures the text. The second prints into a buffer one byte
// longer, to hold the terminator, which pop_back then drops. A size of zero or less gives an empty
// text. Example: "%.*f" with 2 and 208 gives "208.00".
std::string Printed(const char* format, int decimals, double value) {
    const int size = std::snprintf(nullptr, 0, format, decimals, value);
    if (size <= 0) return {};
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, decimals, value);
    text.pop_back();
    return text;
}

}  // namespace

// Each static is built on the first call, which the language makes thread-safe. Any language other
// than Chinese gets the English catalogue.
const MessageCatalogue& MessageCatalogue::Of(Language language) {
    static const MessageCatalogue english(Language::English, EnglishMessages(),
                                          NumberStyle::FieldPrecision);
    static const MessageCatalogue chinese(Language::Chinese, ChineseMessages(),
                                          NumberStyle::Shortest);
    return language == Language::Chinese ? chinese : english;
}

MessageCatalogue::MessageCatalogue(Language language, std::span<const CatalogueEntry> entries,
                                   NumberStyle numbers)
    : language_(language), numbers_(numbers) {
    // An id at or past the table's size is skipped. When two entries share an id, the later one
    // wins.
    for (const CatalogueEntry& entry : entries) {
        const auto index = static_cast<size_t>(entry.id);
        if (index < entries_.size()) entries_[index] = &entry;
    }
}

std::string_view MessageCatalogue::Pattern(MessageId id) const {
    const auto index = static_cast<size_t>(id);
    if (index >= entries_.size() || !entries_[index] || !entries_[index]->pattern) return {};
    return entries_[index]->pattern;
}

unsigned MessageCatalogue::LeftOut(MessageId id) const {
    const auto index = static_cast<size_t>(id);
    return index < entries_.size() && entries_[index] ? entries_[index]->leftOut : 0;
}

std::string MessageCatalogue::Text(const Message& message) const {
    const std::string_view pattern = Pattern(message.id);
    std::string text;
    // Only single-digit places are recognised, so "%12" is argument 1 followed by a literal "2". A
    // place with no argument, or a '%' not followed by 1-9, is copied as it stands. Example: "%3
    // bad" with two arguments stays "%3 bad".
    for (size_t i = 0; i < pattern.size(); ++i) {
        const bool place = pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
                           pattern[i + 1] <= '9';
        const size_t argument = place ? static_cast<size_t>(pattern[i + 1] - '1') : 0;
        if (place && argument < message.arguments.size()) {
            text += ArgumentText(message.arguments[argument]);
            // Steps past the digit of the place just replaced.
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string MessageCatalogue::ArgumentText(const MessageArgument& argument) const {
    if (const auto* text = std::get_if<std::string>(&argument)) return *text;
    const MessageNumber& number = std::get<MessageNumber>(argument);
    // Fixed point at the given decimals applies only with FieldPrecision and decimals of 0 or
    // more. Otherwise %.15g drops trailing zeros, so 208.0 prints as "208".
    if (numbers_ == NumberStyle::FieldPrecision && number.decimals >= 0) {
        return Printed("%.*f", number.decimals, number.value);
    }
    return Printed("%.*g", 15, number.value);
}

std::string_view MessageCatalogue::Label(std::string_view english) const {
    const MessageCatalogue& reference = Of(Language::English);
    // Only the ids in kLabels are searched. A label whose pattern this language lacks falls back
    // to the English text given.
    for (MessageId id : kLabels) {
        if (reference.Pattern(id) == english && !Pattern(id).empty()) return Pattern(id);
    }
    return english;
}

}  // namespace pelorane::base
