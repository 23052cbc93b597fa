#include "text/TextSearch.h"

#include "text/LocalScan.h"

#include <limits>

namespace harvina {
namespace {

// The first unit boundary at or after `from` (itself a boundary) where `needle`
// matches, npos when none.
size_t FindFrom(std::string_view text, std::string_view needle, size_t from, bool ignoreCase)
{
    return FindLocal(text, needle, from, ignoreCase);
}

} // namespace

bool LocalMatchesAt(std::string_view text, size_t at, std::string_view needle, bool ignoreCase)
{
    if (at > text.size() || text.size() - at < needle.size())
        return false;
    size_t k = 0;
    while (k < needle.size()) {
        const size_t unit = LocalUnitAt(needle, k);
        if (unit == 1) {
            char a = text[at + k];
            char b = needle[k];
            if (ignoreCase) {
                a = FoldAscii(a);
                b = FoldAscii(b);
            }
            if (a != b)
                return false;
        } else if (text.compare(at + k, unit, needle, k, unit) != 0) {
            return false;
        }
        k += unit;
    }
    return true;
}

int FindLocalText(std::string_view text, std::string_view needle, int from, bool ignoreCase)
{
    size_t i = from > 1 ? static_cast<size_t>(from - 1) : 0;
    if (i >= text.size())
        return -1;
    if (needle.empty())
        return 1;
    if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        text = text.substr(0, static_cast<size_t>(std::numeric_limits<int>::max()));
    const size_t at = FindFrom(text, needle, i, ignoreCase);
    return at == std::string_view::npos ? -1 : static_cast<int>(at + 1);
}

int FindLastLocalText(std::string_view text, std::string_view needle, size_t limit, bool ignoreCase)
{
    if (limit > text.size())
        limit = text.size();
    if (limit > static_cast<size_t>(std::numeric_limits<int>::max()))
        limit = static_cast<size_t>(std::numeric_limits<int>::max());
    if (needle.empty())
        return text.empty() ? -1 : 1;
    // Forward from the start so boundaries stay exact; a backward scan cannot tell
    // lead from trail bytes. Units past `limit` never matter: a match ends within it.
    const std::string_view within = text.substr(0, limit);
    int last = -1;
    for (size_t at = FindFrom(within, needle, 0, ignoreCase); at != std::string_view::npos;
         at = FindFrom(within, needle, AdvanceUnits(within, at, at + 1), ignoreCase))
        last = static_cast<int>(at + 1);
    return last;
}

std::string LowerLocalText(std::string_view text)
{
    std::string out(text);
    for (size_t i = 0; i < out.size(); i += LocalUnitAt(out, i))
        out[i] = FoldAscii(out[i]);
    return out;
}

} // namespace harvina
