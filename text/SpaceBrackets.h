#pragma once

#include <string>
#include <string_view>

namespace harvina {

// Every "<" becomes " <" and every ">" becomes "> ", so tags never touch the text.
// Neither byte is ever part of a double-byte character.
[[nodiscard]] std::string SpaceBrackets(std::string_view page);

} // namespace harvina
