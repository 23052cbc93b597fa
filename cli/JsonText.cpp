/*
 * Quotes text as a JSON string. Well-formed UTF-8 sequences are copied unchanged. Each byte that
 * starts no well-formed sequence becomes one replacement sequence, and scanning resumes at the
 * next byte.
 */
#include "cli/JsonText.h"

#include <cstdio>

namespace harvina {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at `i`, or 0: no overlong
// forms, no surrogates, nothing above U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // The lead byte fixes the length. For some leads the second byte's range is narrowed to rule
    // out overlong forms, surrogates and values above the limit: lead 0xE0 needs a second byte of
    // at least 0xA0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence that runs past the end counts as invalid. A cut last character therefore yields
    // one replacement for its lead and one for each continuation byte left.
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

} // namespace

std::string JsonString(std::string_view utf8)
{
    std::string json;
    json.reserve(utf8.size() + 2);
    json += '"';
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x80) {
            const std::size_t length = SequenceLength(utf8, i);
            json += length ? utf8.substr(i, length) : kReplacement;
            i += length ? length : 1;
            continue;
        }
        switch (c) {
        case '"': json += "\\\""; break;
        case '\\': json += "\\\\"; break;
        case '\n': json += "\\n"; break;
        case '\r': json += "\\r"; break;
        case '\t': json += "\\t"; break;
        case '\b': json += "\\b"; break;
        case '\f': json += "\\f"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                json += escape;
            } else {
                json += static_cast<char>(c);
            }
        }
        ++i;
    }
    json += '"';
    return json;
}

} // namespace harvina
