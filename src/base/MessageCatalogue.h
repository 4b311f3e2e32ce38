#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "base/Language.h"
#include "base/Message.h"

namespace pelorane::base {

// One message of a language: its pattern, and the places of its arguments the pattern
// leaves out on purpose (bit n for %n), such as a field name that the original program's
// prompt never showed.
struct CatalogueEntry {
    MessageId id;
    const char* pattern;
    unsigned leftOut = 0;
};

// How a language writes number arguments: at the precision of their field, or as short as
// the value allows (the platform's prompts write 208 for a bound shown as 208.0).
enum class NumberStyle { FieldPrecision, Shortest };

// The texts of one language, rendered from message ids and arguments; the same catalogue
// serves the console and the windows. The catalogues are constant: the program picks one
// at start-up and hands it to whatever shows texts, and a test picks its own.
class MessageCatalogue {
public:
    static const MessageCatalogue& Of(Language language);

    MessageCatalogue(Language language, std::span<const CatalogueEntry> entries,
                     NumberStyle numbers);

    Language language() const { return language_; }
    std::string Text(const Message& message) const;
    std::string Text(MessageId id) const { return Text(Message{id, {}}); }
    // Empty for a message the language lacks.
    std::string_view Pattern(MessageId id) const;
    unsigned LeftOut(MessageId id) const;
    // A label of a register table as this language shows it: the label is its English
    // text; one without a message of its own reads the same in every language.
    std::string_view Label(std::string_view english) const;

private:
    std::string ArgumentText(const MessageArgument& argument) const;

    Language language_;
    NumberStyle numbers_;
    std::array<const CatalogueEntry*, kMessageCount> entries_{};
};

// The entries of each language, in no particular order.
std::span<const CatalogueEntry> EnglishMessages();
std::span<const CatalogueEntry> ChineseMessages();

}  // namespace pelorane::base
