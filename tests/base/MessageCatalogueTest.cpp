#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "base/MessageCatalogue.h"

namespace pelorane::base {
namespace {

constexpr Language kLanguages[] = {Language::English, Language::Chinese};

const char* NameOf(Language language) {
    return language == Language::English ? "English" : "Chinese";
}

// The places %1 to %9 a pattern fills.
std::set<int> PlacesOf(std::string_view pattern) {
    std::set<int> places;
    for (size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] == '%' && pattern[i + 1] >= '1' && pattern[i + 1] <= '9')
            places.insert(pattern[i + 1] - '0');
    }
    return places;
}

std::set<int> PlacesOf(unsigned mask) {
    std::set<int> places;
    for (int place = 0; place < 32; ++place) {
        if (mask & (1u << place)) places.insert(place);
    }
    return places;
}

// No message is missing, empty or unfinished in either language: both take the same
// arguments, %1 to %n without a gap, and a place a translation does not show is one it
// declares as left out.
TEST(MessageCatalogue, EveryMessageIsCompleteInEveryLanguage) {
    for (int index = 0; index < kMessageCount; ++index) {
        const auto id = static_cast<MessageId>(index);
        std::map<Language, std::set<int>> arguments;
        for (Language language : kLanguages) {
            SCOPED_TRACE(::testing::Message() << "message " << index << " in " << NameOf(language));
            const MessageCatalogue& catalogue = MessageCatalogue::Of(language);
            const std::string_view pattern = catalogue.Pattern(id);
            EXPECT_FALSE(pattern.empty());
            EXPECT_EQ(pattern.find("TODO"), std::string_view::npos);
            const std::set<int> shown = PlacesOf(pattern);
            const std::set<int> leftOut = PlacesOf(catalogue.LeftOut(id));
            for (int place : leftOut)
                EXPECT_FALSE(shown.count(place)) << "%" << place << " is shown and left out";
            arguments[language] = shown;
            arguments[language].insert(leftOut.begin(), leftOut.end());
            int expected = 1;
            for (int place : arguments[language])
                EXPECT_EQ(place, expected++) << "a gap before %" << place;
        }
        EXPECT_EQ(arguments[Language::English], arguments[Language::Chinese])
            << "message " << index;
        EXPECT_TRUE(MessageCatalogue::Of(Language::English).LeftOut(id) == 0)
            << "message " << index << ": English shows every argument";
    }
}

// A message given twice would leave one of them unseen.
TEST(MessageCatalogue, EachLanguageGivesEachMessageOnce) {
    for (const auto& entries : {EnglishMessages(), ChineseMessages()}) {
        std::set<MessageId> seen;
        for (const CatalogueEntry& entry : entries)
            EXPECT_TRUE(seen.insert(entry.id).second) << static_cast<int>(entry.id);
    }
}

TEST(MessageCatalogue, RendersArgumentsInTheirPlacesAndNumbersInTheLanguagesStyle) {
    struct Case {
        Message message;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {{MessageId::OutsideWholeRange,
          {MessageNumber{208, 1}, MessageNumber{310, 1}, "VacHigh(V)"}},
         "VacHigh(V) must be between 208.0 and 310.0",
         "请输入一个在 208 和 310 之间的整数。"},
        {{MessageId::OutsideRange, {MessageNumber{47.5, 2}, MessageNumber{60, 2}, "FacLow(Hz)"}},
         "FacLow(Hz) must be between 47.50 and 60.00",
         "请输入一个在 47.5 和 60 之间的数字。"},
        {{MessageId::OutsideRange,
          {MessageNumber{-30, 1}, MessageNumber{30, 1}, "Kac_Offset_1(V)"}},
         "Kac_Offset_1(V) must be between -30.0 and 30.0",
         "请输入一个在 -30 和 30 之间的数字。"},
        // A field without a known precision writes its bounds as short as they are.
        {{MessageId::OutsideRange, {MessageNumber{0.8}, MessageNumber{655.35}, "x"}},
         "x must be between 0.8 and 655.35",
         "请输入一个在 0.8 和 655.35 之间的数字。"},
        {{MessageId::OutsideWholeRange,
          {MessageNumber{10, 0}, MessageNumber{600000, 0}, "Time(ms)"}},
         "Time(ms) must be between 10 and 600000",
         "请输入一个在 10 和 600000 之间的整数。"},
        {{MessageId::NotWhole, {"Language"}},
         "Language must be a whole number",
         "请输入一个整数。"},
        {{MessageId::NotNumber, {"Kpv_Gain_1"}}, "Kpv_Gain_1 must be a number", "请输入一个数字。"},
        {{MessageId::NotUnsignedWhole, {"SN"}},
         "SN must be a whole number, 0 or more",
         "请输入一个正整数。"},
        // An argument that holds a place mark is not filled in again.
        {{MessageId::NothingSent, {"%1 of 100%"}},
         "Nothing was sent: %1 of 100%",
         "未发送任何数据：%1 of 100%"},
        // A place without an argument stays as it is, for a person to notice.
        {{MessageId::NotWhole, {}}, "%1 must be a whole number", "请输入一个整数。"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageCatalogue::Of(Language::English).Text(c.message), c.english);
        EXPECT_EQ(MessageCatalogue::Of(Language::Chinese).Text(c.message), c.chinese);
    }
}

TEST(MessageCatalogue, LabelsAreFoundByTheirEnglishText) {
    const MessageCatalogue& english = MessageCatalogue::Of(Language::English);
    const MessageCatalogue& chinese = MessageCatalogue::Of(Language::Chinese);
    EXPECT_EQ(chinese.Label("ON/OFF function enable"), "远程开关机使能");
    EXPECT_EQ(chinese.Label("ON/OFF register"), "远程开关机");
    EXPECT_EQ(english.Label("ON/OFF register"), "ON/OFF register");
    // A label without a message reads the same in every language.
    EXPECT_EQ(chinese.Label("VacHigh(V)"), "VacHigh(V)");
    // Only labels: the English text of another message is no label.
    EXPECT_EQ(chinese.Label("The serial number has at most 12 digits."),
              "The serial number has at most 12 digits.");
}

TEST(MessageCatalogue, EachLanguageHasItsOwnCatalogue) {
    for (Language language : kLanguages)
        EXPECT_EQ(MessageCatalogue::Of(language).language(), language);
}

}  // namespace
}  // namespace pelorane::base
