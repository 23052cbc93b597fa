#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace harvina {

// The ASCII (punycode) form of an international host name given in UTF-8, by the
// IDNA2008 lookup rules with the UTS #46 mapping that browsers apply: the
// non-transitional processing first, the transitional one for names it disallows.
// Empty when the name is no valid host name under either.
[[nodiscard]] std::optional<std::string> AsciiHostName(std::string_view utf8Host);

// The Unicode form (UTF-8) of a host name whose labels may be punycode
// ("xn--..."): each such label decoded, the others kept. Nothing when a
// punycode label does not decode to a valid name.
[[nodiscard]] std::optional<std::string> UnicodeHostName(std::string_view asciiHost);

} // namespace harvina
