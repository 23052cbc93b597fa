/*
 * Finds the cleaner's anchor and tag matches by byte search. Find jumps from one "<" to the next
 * with memchr and, according to shape_, asks WholeAnchorEnd or NextBracket where a match starting
 * there ends. NextBracket remembers the last ">" it found together with where that search began.
 * closing_ remembers its own "/a>" search. Start must run before Find, since it resets the text
 * and both caches.
 */
#include "text/AnchorScan.h"

#include "text/LocalScan.h"

#include <cstring>

namespace harvina {
namespace {

constexpr size_t npos = std::string_view::npos;

} // namespace

void AnchorScan::Start(std::string_view text)
{
    text_ = text;
    closing_.Start(text);
    bracketFrom_ = npos;
    bracket_ = npos;
}

size_t AnchorScan::NextBracket(size_t from)
{
    // The cached answer holds for any `from` in [bracketFrom_, bracket_], because no ">" lies
    // between them; with bracket_ at npos, no ">" follows bracketFrom_ at all.
    if (bracketFrom_ == npos || from < bracketFrom_ || (bracket_ != npos && from > bracket_)) {
        bracketFrom_ = from;
        const void* hit = from < text_.size() ? std::memchr(text_.data() + from, '>', text_.size() - from) : nullptr;
        bracket_ = hit ? static_cast<size_t>(static_cast<const char*>(hit) - text_.data()) : npos;
    }
    return bracket_;
}

size_t AnchorScan::WholeAnchorEnd(size_t at)
{
    // A character after "<a", then the first ">"; a character after that, then the
    // first "/a>". When no "/a>" follows the first ">", none follows a later one.
    const size_t open = NextBracket(at + 3);
    if (open == npos)
        return npos;
    // The lazy run after ">" needs at least one byte, so "/a>" can begin no earlier than open + 2.
    const size_t close = closing_.At(open + 2);
    return close == npos ? npos : close + 3;
}

bool AnchorScan::Find(size_t from, std::vector<size_t>& spans)
{
    const size_t n = text_.size();
    // After a failed "<", the ++at restarts the search one byte past it.
    for (size_t at = from; at < n; ++at) {
        const void* lt = std::memchr(text_.data() + at, '<', n - at);
        if (!lt)
            return false;
        at = static_cast<size_t>(static_cast<const char*>(lt) - text_.data());
        const bool anchor = at + 1 < n && FoldAscii(text_[at + 1]) == 'a';
        size_t end = npos;
        switch (shape_) {
        case Shape::kWholeAnchors:
            end = anchor ? WholeAnchorEnd(at) : npos;
            break;
        case Shape::kAnchorsOrTags:
            end = anchor ? WholeAnchorEnd(at) : npos;
            if (end == npos) {
                // Any tag: a character after "<", then the first ">".
                const size_t close = NextBracket(at + 2);
                end = close == npos ? npos : close + 1;
            }
            break;
        case Shape::kAnchorTags:
            if (anchor) {
                // "<a" must be followed by at least one byte before its ">", so the search starts
                // at at + 3 and a bare "<a>" is not an anchor tag.
                const size_t close = NextBracket(at + 3);
                end = close == npos ? npos : close + 1;
            } else if (MatchesAt(text_, at, "</a>", true)) {
                end = at + 4;
            }
            break;
        }
        if (end != npos) {
            SetSpans(spans, at, end);
            return true;
        }
    }
    return false;
}

} // namespace harvina
