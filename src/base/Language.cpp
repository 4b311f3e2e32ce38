#include "base/Language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace pelorane::base {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The language a locale name such as "zh_CN.UTF-8" or "en_GB@euro" names, when it is one
// of ours. Traditional Chinese (zh_TW, zh_HK, zh_MO, zh_Hant) is not: its readers get the
// English texts rather than a script they did not ask for.
std::optional<Language> LanguageOfLocale(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale == "C" || locale == "POSIX") return Language::English;
    const std::string name = Lower(locale);
    const std::string language = name.substr(0, name.find_first_of("_-"));
    if (language == "en") return Language::English;
    if (language != "zh") return std::nullopt;
    const std::string region = name.size() > 2 ? name.substr(3) : std::string();
    if (region.empty() || region == "cn" || region == "sg" || region.rfind("hans", 0) == 0) {
        return Language::Chinese;
    }
    return std::nullopt;
}

std::optional<Language> FirstOfList(std::string_view list) {
    while (!list.empty()) {
        const size_t colon = list.find(':');
        if (auto language = LanguageOfLocale(list.substr(0, colon)); language) return language;
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

}  // namespace

Language LanguageOfEnvironment(const EnvironmentLookup& variable) {
    if (const char* list = variable("LANGUAGE")) {
        if (auto language = FirstOfList(list); language) return *language;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* locale = variable(name);
        if (locale && *locale) return LanguageOfLocale(locale).value_or(Language::English);
    }
    return Language::English;
}

Language LanguageOfProcess() {
    return LanguageOfEnvironment([](const char* name) { return std::getenv(name); });
}

}  // namespace pelorane::base
