#pragma once

#include <string>

#include "wording/FetchWording.h"

namespace harvina {

// The --help text (UTF-8) in the locale's language.
[[nodiscard]] std::string CliUsage(Language language);

} // namespace harvina
