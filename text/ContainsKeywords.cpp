/*
 * Tests a text against a separated keyword list. The list is split on character boundaries unless
 * the options supply pre-split keywords. Each non-empty keyword is compared with the whole text or
 * searched for within it, case optionally ignored, and retried in traditional form when asked. The
 * results are combined as "any one" or "all".
 */
#include "text/ContainsKeywords.h"

#include "text/TextSearch.h"

namespace harvina {
namespace {

// Split on character boundaries: "|" is also a valid GBK trail byte.
std::vector<std::string> SplitKeywords(std::string_view list, std::string_view separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    size_t i = 0;
    while (i < list.size()) {
        // For example, "a||b" splits into "a", "" and "b"; empty pieces are skipped by the caller.
        if (LocalMatchesAt(list, i, separator, false)) {
            parts.emplace_back(list.substr(start, i - start));
            i += separator.size();
            start = i;
        } else {
            i += LocalUnitAt(list, i);
        }
    }
    // The last piece is always added, so an empty list yields one empty keyword, and the result is
    // false because nothing is tested.
    parts.emplace_back(list.substr(start));
    return parts;
}

int TestKeyword(std::string_view text, std::string_view keyword, const KeywordOptions& options)
{
    if (options.wholeText) {
        if (options.ignoreCase)
            return LowerLocalText(text) == LowerLocalText(keyword) ? 1 : -1;
        return text == keyword ? 1 : -1;
    }
    // The caller treats -1 as a miss and any other value as a hit.
    return FindLocalText(text, keyword, 1, options.ignoreCase);
}

} // namespace

bool ContainsKeywords(std::string_view text, std::string_view keywordList, const KeywordOptions& options)
{
    std::vector<std::string> ownKeywords;
    const std::vector<std::string>* keywords = options.splitKeywords;
    if (!keywords) {
        ownKeywords = SplitKeywords(keywordList, options.separator.empty() ? std::string_view("|") : options.separator);
        keywords = &ownKeywords;
    }

    int tested = 0;
    int hits = 0;
    for (const std::string& keyword : *keywords) {
        if (keyword.empty())
            continue;
        ++tested;
        int result = TestKeyword(text, keyword, options);
        if (result == -1 && options.tryTraditional)
            result = TestKeyword(text, ToTraditionalChinese(keyword), options);
        // foundAt ends up holding the result of the last keyword tested.
        if (options.foundAt)
            *options.foundAt = result;
        if (result != -1) {
            ++hits;
            // Asking for matchedKeyword makes the first hit return true even when every keyword is
            // required.
            if (options.anyOne || options.matchedKeyword) {
                if (options.matchedKeyword)
                    *options.matchedKeyword = keyword;
                return true;
            }
        } else if (!options.anyOne) {
            return false;
        }
    }
    // In "any one" mode, reaching here means no hit, so hits stays 0 and the result is false.
    return tested > 0 && hits == tested;
}

} // namespace harvina
