#pragma once

#include <string>
#include <string_view>

namespace harvina {

// UTF-8 to GB18030 without a converter call per character: each code point's
// GB18030 bytes are looked up in a table that iconv itself filled, 256 code
// points at a time as they are first met, so the result is the converter's own.
//
// Appends the conversion of `run` (bytes of 0x80 and above only) to `out` and
// returns true; returns false and leaves `out` as it was when the run holds a
// sequence that is not well-formed UTF-8 or a character the converter refuses,
// whose handling is the converter's business.
[[nodiscard]] bool AppendUtf8RunAsGb18030(std::string_view run, std::string& out);

} // namespace harvina
