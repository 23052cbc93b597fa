#pragma once

#include <string>
#include <string_view>

namespace harvina {

// `utf8` as a JSON string, quotes included: '"' and '\' escaped, control
// characters as \n, \t, ... or \u00XX (DEL too), other characters as they
// are. Bytes that are not UTF-8 become U+FFFD, so the result is always valid
// JSON in UTF-8.
[[nodiscard]] std::string JsonString(std::string_view utf8);

} // namespace harvina
