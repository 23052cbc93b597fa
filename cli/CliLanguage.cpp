/*
 * Chooses Chinese or English for the command line's own messages from the locale variables.
 */
#include "cli/CliLanguage.h"

#include <cstdlib>
#include <string_view>

namespace harvina {

Language LocaleLanguage()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset; only the first two letters are compared, so
        // "zh_TW.UTF-8" also gives Chinese.
        if (value && *value)
            return std::string_view(value).substr(0, 2) == "zh" ? Language::Chinese : Language::English;
    }
    return Language::English;
}

} // namespace harvina
