#pragma once

#include <functional>

namespace pelorane::base {

// The languages the program speaks: English, and Simplified Chinese, which holds the
// original program's Chinese texts.
enum class Language { English, Chinese };

// The value of an environment variable, or nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The language the locale of the environment asks for, as gettext reads it: the first entry
// of the colon-separated LANGUAGE that names a language of ours, otherwise the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty. Chinese for "zh", "zh_CN",
// "zh_SG" and "zh_Hans" (with any codeset or modifier); English for anything else,
// "C", "POSIX" and nothing set.
Language LanguageOfEnvironment(const EnvironmentLookup& variable);

// The same of this process's environment.
Language LanguageOfProcess();

}  // namespace pelorane::base
