#pragma once

#include <string>
#include <string_view>

namespace harvina {

// A candidate host made a plain domain, the last step before the duplicate
// test for both passes: what follows "?", "#" or a backslash goes, then
// everything up to the last "@" (credentials), then a port or a bare ":" at
// the end, then blanks, control bytes and dots at the ends (dots at the end
// only); a host that still holds a blank or control byte is no domain (empty);
// the rest has its ASCII letters lowered. Whole characters throughout: a trail
// byte of a double-byte character is never taken for one of these.
[[nodiscard]] std::string CleanHost(std::string_view host);

} // namespace harvina
