/*
 * Checks LanguageOfEnvironment, which picks English or Chinese from the locale variables. It reads
 * them through a lookup function passed in, so each case supplies its environment as a map and the
 * process's own variables stay untouched.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/Language.h"

namespace pelorane::base {
namespace {

// what names the case in the failure output.
struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    Language expected;
};

TEST(LanguageOfEnvironment, FollowsTheLocaleVariablesInGettextOrder) {
    constexpr Language kEn = Language::English;
    constexpr Language kZh = Language::Chinese;
    // LANGUAGE is read first as a colon list: empty and unknown entries are skipped, and the first
    // known entry wins, with "C" counting as English. If LANGUAGE holds nothing usable, the first
    // non-empty of LC_ALL, LC_MESSAGES and LANG decides. zh, zh_CN, zh_SG and zh-Hans give
    // Chinese, while zh_TW, zh_HK and zha_CN give English.
    const Case cases[] = {
        {"nothing set", {}, kEn},
        {"LANG zh_CN.UTF-8", {{"LANG", "zh_CN.UTF-8"}}, kZh},
        {"LANG zh", {{"LANG", "zh"}}, kZh},
        {"LANG zh_CN", {{"LANG", "zh_CN"}}, kZh},
        {"LANG zh_SG.GB2312", {{"LANG", "zh_SG.GB2312"}}, kZh},
        {"LANG zh_CN.GB18030@stroke", {{"LANG", "zh_CN.GB18030@stroke"}}, kZh},
        {"a BCP 47 tag", {{"LANG", "zh-Hans-CN"}}, kZh},
        {"Traditional Chinese is not ours", {{"LANG", "zh_TW.UTF-8"}}, kEn},
        {"Hong Kong", {{"LANG", "zh_HK.UTF-8"}}, kEn},
        {"LANG en_US.UTF-8", {{"LANG", "en_US.UTF-8"}}, kEn},
        {"LANG de_DE.UTF-8", {{"LANG", "de_DE.UTF-8"}}, kEn},
        {"LANG C", {{"LANG", "C"}}, kEn},
        {"LANG C.UTF-8", {{"LANG", "C.UTF-8"}}, kEn},
        {"LANG POSIX", {{"LANG", "POSIX"}}, kEn},
        {"only a prefix of zh", {{"LANG", "zha_CN"}}, kEn},
        {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "en_US.UTF-8"}}, kZh},
        {"LC_ALL before LC_MESSAGES", {{"LC_ALL", "C"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, kEn},
        {"LC_ALL before LANG", {{"LC_ALL", "zh_CN.UTF-8"}, {"LANG", "C"}}, kZh},
        {"an empty LC_ALL is not set", {{"LC_ALL", ""}, {"LANG", "zh_CN.UTF-8"}}, kZh},
        {"LANGUAGE before every locale", {{"LANGUAGE", "zh_CN"}, {"LC_ALL", "en_US.UTF-8"}}, kZh},
        {"LANGUAGE alone", {{"LANGUAGE", "zh_CN"}}, kZh},
        {"LANGUAGE English first", {{"LANGUAGE", "en:zh_CN"}, {"LANG", "zh_CN.UTF-8"}}, kEn},
        {"LANGUAGE skips languages we lack",
         {{"LANGUAGE", "fr:de_DE:zh"}, {"LANG", "en_US.UTF-8"}},
         kZh},
        {"LANGUAGE skips empty entries", {{"LANGUAGE", "::zh_CN"}}, kZh},
        {"LANGUAGE with nothing of ours", {{"LANGUAGE", "fr:de"}, {"LANG", "zh_CN.UTF-8"}}, kZh},
        {"an empty LANGUAGE", {{"LANGUAGE", ""}, {"LANG", "zh_CN.UTF-8"}}, kZh},
        {"LANGUAGE C", {{"LANGUAGE", "C"}, {"LANG", "zh_CN.UTF-8"}}, kEn},
    };
    for (const Case& c : cases) {
        const Language language = LanguageOfEnvironment([&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            // A name absent from the map reads as unset, a null pointer, as getenv gives for an
            // unset variable.
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(language, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace pelorane::base
