/*
 * Checks UTF-8 one byte at a time, keeping the bytes still expected of the current sequence and
 * the allowed range of the next, so a sequence may be split across Feed calls. Once a byte fails,
 * valid_ stays false and later calls return false at once.
 */
#include "platform/Utf8Check.h"

namespace harvina {

bool Utf8Check::Feed(std::string_view bytes)
{
    for (const char c : bytes) {
        if (!valid_)
            return false;
        const auto b = static_cast<unsigned char>(c);
        if (pending_ > 0) {
            if (b < lower_ || b > upper_) {
                valid_ = false;
                return false;
            }
            // Only the first continuation byte has a narrowed range; the rest take 0x80 to 0xBF.
            lower_ = 0x80;
            upper_ = 0xBF;
            --pending_;
            continue;
        }
        if (b < 0x80)
            continue;
        multiByte_ = true;
        // The first continuation byte's range rules out overlong forms,
        // surrogates and code points past U+10FFFF.
        if (b >= 0xC2 && b <= 0xDF) {
            pending_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            pending_ = 2;
            // E0 needs A0 or more, which rules out overlong forms; ED allows at most 9F, which
            // rules out surrogates.
            lower_ = b == 0xE0 ? 0xA0 : 0x80;
            upper_ = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            pending_ = 3;
            lower_ = b == 0xF0 ? 0x90 : 0x80;
            upper_ = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            valid_ = false;
        }
    }
    return valid_;
}

bool IsUtf8(std::string_view bytes)
{
    Utf8Check check;
    check.Feed(bytes);
    return check.Complete();
}

} // namespace harvina
