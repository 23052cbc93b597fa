#pragma once

#include <string>

#include "wording/FetchWording.h"

namespace harvina {

// The language of the locale's messages: Chinese when the first of LC_ALL,
// LC_MESSAGES and LANG that is set starts with "zh", English otherwise.
[[nodiscard]] Language LocaleLanguage();

// The text of `language` among two (UTF-8), for the command line's own words.
[[nodiscard]] inline std::string Say(Language language, const char* english, const char* chinese)
{
    return language == Language::Chinese ? chinese : english;
}

} // namespace harvina
