/*
 * Translates 1-based settings positions, with -1 for none, to 0-based string_view offsets and
 * back, and caches the local texts the store writes.
 */
#include "settings/SettingsBytes.h"

#include "platform/Charset.h"

namespace harvina {

int FindBytes(std::string_view text, std::string_view needle, int from)
{
    // 0 and 1 both map to offset 0; a start one past the end still searches, and only an empty
    // needle matches there.
    size_t start = from <= 1 ? 0 : static_cast<size_t>(from - 1);
    if (start > text.size())
        return -1;
    size_t at = text.find(needle, start);
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

int FindLastBytes(std::string_view text, std::string_view needle, int before)
{
    if (before <= 1 || needle.size() > text.size())
        return -1;
    // Example: before 5 gives limit 3, so a match may start at 1-based position 4 at the latest.
    size_t limit = static_cast<size_t>(before - 2); // last allowed 0-based start
    size_t at = text.rfind(needle, limit);
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

bool HasLineBreak(std::string_view text) { return text.find(kLineBreak) != std::string_view::npos; }

bool StartsLine(std::string_view text, int position)
{
    // A position starts a line when the two bytes before it (0-based position-3 and position-2)
    // are CR LF; in "a\r\nb" position 4 checks offsets 1 and 2. One past the end counts after a
    // final CR LF.
    return position == 1 || (position >= 3 && static_cast<size_t>(position) <= text.size() + 1 &&
                             text.substr(static_cast<size_t>(position) - 3, 2) == kLineBreak);
}

std::string BytesBetween(std::string_view text, int first, int last)
{
    if (first < 1 || last < first || static_cast<size_t>(first) > text.size())
        return {};
    // A last beyond the text is cut to the bytes left, so it yields the tail.
    size_t count = std::min(static_cast<size_t>(last - first + 1), text.size() - static_cast<size_t>(first - 1));
    return std::string(text.substr(static_cast<size_t>(first - 1), count));
}

const std::string& LineBreakEscape()
{
    // Converted once, on the first call.
    static const std::string kEscape = LocalText("┊*┊");
    return kEscape;
}

const std::string& TrueText()
{
    static const std::string kTrue = LocalText("真");
    return kTrue;
}

const std::string& FalseText()
{
    static const std::string kFalse = LocalText("假");
    return kFalse;
}

} // namespace harvina
