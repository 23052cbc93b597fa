#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalString.h"

namespace harvina {

inline constexpr std::string_view kCrLf = "\r\n";

[[nodiscard]] bool ContainsNoCase(std::string_view text, std::string_view needle);
// Starts with "http://" or "https://", case ignored.
[[nodiscard]] bool HasWebScheme(std::string_view url);
// Every piece between separators, empty ones included.
[[nodiscard]] std::vector<std::string> SplitText(std::string_view text, std::string_view separator);
// Seconds to milliseconds, truncated and held within int range.
[[nodiscard]] int SecondsToMs(double seconds);
// Truncated toward zero, held within int range; NaN gives 0.
[[nodiscard]] int TruncateSeconds(double seconds);

} // namespace harvina
