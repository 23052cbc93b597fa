#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace harvina {

// The registrable domain of a host name in UTF-8 (lower case, Unicode or
// punycode labels) by the Public Suffix List: "news.sina.com.cn" gives
// "sina.com.cn". An IP address is its own registrable unit and comes back
// whole. Nothing when the name is a public suffix itself ("com.cn"), has a
// single label, or is not a host name at all.
[[nodiscard]] std::optional<std::string> RegistrableDomain(std::string_view utf8Host);

} // namespace harvina
