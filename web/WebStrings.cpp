/*
 * Small text and number helpers for the web code: a case-ignoring search, a web scheme check,
 * splitting on a separator, and second-to-millisecond conversion held within int range.
 */
#include "web/WebStrings.h"

#include "text/TextSearch.h"

#include <cmath>
#include <limits>

namespace harvina {
namespace {

// Clamps, then truncates toward zero: 3e9 gives INT_MAX and -2.7 gives -2. NaN gives 0 because it
// would pass both bounds checks untouched.
int ClampToInt(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    if (value >= kMax)
        return std::numeric_limits<int>::max();
    if (value <= kMin)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

bool ContainsNoCase(std::string_view text, std::string_view needle)
{
    return FindLocalText(text, needle, 1, true) > 0;
}

bool HasWebScheme(std::string_view url)
{
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

std::vector<std::string> SplitText(std::string_view text, std::string_view separator)
{
    std::vector<std::string> pieces;
    // An empty separator would match at every position, so the whole text becomes the single
    // piece.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        // Example: "a,,b" split on "," gives "a", "" and "b"; an empty text gives one empty piece.
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

int SecondsToMs(double seconds)
{
    return ClampToInt(seconds * 1000.0);
}

int TruncateSeconds(double seconds)
{
    return ClampToInt(seconds);
}

} // namespace harvina
