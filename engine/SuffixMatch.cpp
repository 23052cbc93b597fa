#include "engine/SuffixMatch.h"


#include "text/ContainsKeywords.h"

namespace harvina {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithNoCase(std::string_view text, std::string_view tail)
{
    if (tail.size() > text.size())
        return false;
    const std::string_view end = text.substr(text.size() - tail.size());
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (LowerAscii(end[i]) != LowerAscii(tail[i]))
            return false;
    return true;
}

// The item is the domain's last labels: it starts at a dot of its own, or
// right after one of the domain's, or it is the whole domain. Dots and ASCII
// letters are never trail bytes of a double-byte character, so bytes will do
// at the boundary.
bool EndsAtLabel(std::string_view domain, std::string_view item)
{
    if (!EndsWithNoCase(domain, item))
        return false;
    const std::size_t start = domain.size() - item.size();
    return item.front() == '.' || start == 0 || domain[start - 1] == '.';
}

} // namespace

bool MatchesSuffixList(std::string_view domain, std::string_view items, SuffixMatch match)
{
    if (match == SuffixMatch::Contains) {
        KeywordOptions options;
        options.anyOne = true;
        options.separator = "|";
        options.ignoreCase = true;
        return ContainsKeywords(domain, items, options);
    }
    std::size_t start = 0;
    while (start <= items.size()) {
        const std::size_t bar = items.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? items.size() : bar;
        const std::string_view item = items.substr(start, end - start);
        if (!item.empty() && EndsAtLabel(domain, item))
            return true;
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    return false;
}

} // namespace harvina
