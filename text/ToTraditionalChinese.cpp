/*
 * Converts simplified to traditional Chinese in local two-byte encoding by looking up each
 * two-byte character in a sorted table and writing the traditional code over it in place.
 * Single-byte and four-byte units pass through unchanged.
 */
#include "text/ContainsKeywords.h"

#include "text/TextSearch.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace harvina {
namespace {

// Both codes are two-byte local codes, with the lead byte in the high eight bits.
struct CharacterPair {
    uint16_t simplified;
    uint16_t traditional;
};

// lower_bound needs these entries sorted by `simplified` in ascending order.
constexpr CharacterPair kPairs[] = {
#include "text/TraditionalTable.inc"
};

} // namespace

// Character by character over two-byte codes only, so the byte length never changes.
std::string ToTraditionalChinese(std::string_view text)
{
    std::string out(text);
    for (size_t i = 0; i < out.size();) {
        const size_t unit = LocalUnitAt(out, i);
        if (unit == 2) {
            // The lead byte goes high and the trail byte low; bytes 0xB0 0xA1 give 0xB0A1.
            const auto code = static_cast<uint16_t>(static_cast<unsigned char>(out[i]) << 8 |
                                                    static_cast<unsigned char>(out[i + 1]));
            const auto* found = std::lower_bound(std::begin(kPairs), std::end(kPairs), code,
                                                 [](const CharacterPair& p, uint16_t c) { return p.simplified < c; });
            // Characters missing from the table keep their bytes.
            if (found != std::end(kPairs) && found->simplified == code) {
                out[i] = static_cast<char>(found->traditional >> 8);
                out[i + 1] = static_cast<char>(found->traditional & 0xFF);
            }
        }
        // Stepping by whole units means a trail byte is never read as the start of a character.
        i += unit;
    }
    return out;
}

} // namespace harvina
