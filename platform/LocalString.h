#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace harvina {

// The small helpers every layer needs on local text (GB18030) and on the ASCII
// texts of protocols, in one place.
//
// Character units follow GB18030: a lead byte 0x81-0xFE takes a trail byte
// 0x40-0x7E or 0x80-0xFE (two bytes), or a digit, a lead byte and a digit (four
// bytes); any other byte is a unit of its own, so an invalid byte never takes
// the ASCII byte after it. Case folding touches the letters A-Z of single-byte
// units only: a trail byte that looks like a letter belongs to its character.

[[nodiscard]] inline bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
[[nodiscard]] inline char FoldAscii(char c) { return IsAsciiUpper(c) ? static_cast<char>(c + ('a' - 'A')) : c; }

// Bytes in the unit starting at the byte of 0x80 or above at `i`.
[[nodiscard]] std::size_t HighUnitAt(std::string_view text, std::size_t i);

// Bytes in the unit starting at `i` (1, 2 or 4; never past the end).
[[nodiscard]] inline std::size_t LocalUnitAt(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]) < 0x80 ? 1 : HighUnitAt(text, i);
}

// ASCII spaces and ideographic spaces off both ends, by whole characters;
// tabs and line breaks stay.
[[nodiscard]] std::string_view TrimSpaces(std::string_view text);
// Spaces and tabs off both ends, as header names and values and cookie
// parts are trimmed.
[[nodiscard]] std::string_view TrimBlanks(std::string_view text);

// ASCII A-Z lowered byte for byte: for the ASCII texts of protocols (header
// names, cookie domains). Local text is lowered by units (LowerLocalText).
[[nodiscard]] std::string LowerAscii(std::string_view text);
// Equal, or `text` begins with `prefix`, A-Z folded in single-byte units.
[[nodiscard]] bool EqualsNoCase(std::string_view a, std::string_view b);
[[nodiscard]] bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Every occurrence of `from` replaced by `to`, left to right, byte for byte
// (an empty `from` replaces nothing).
[[nodiscard]] std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

} // namespace harvina
