#include "text/EqualsBlanksScan.h"

#include "text/LocalScan.h"

#include <array>
#include <cstring>

namespace harvina {
namespace {

constexpr size_t kMaxBlanks = 10;

// Bytes of the blank character at `at`, 0 when it is none: \s (tab, LF, VT, FF, CR,
// space) or the ideographic space, which is A1 A1 as a whole character.
size_t BlankAt(std::string_view text, size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == ' ' || (c >= '\t' && c <= '\r'))
        return 1;
    if (c == 0xA1 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0xA1)
        return 2;
    return 0;
}

} // namespace

bool EqualsBlanksScan::Find(size_t from, std::vector<size_t>& spans)
{
    const size_t n = text_.size();
    if (from >= n)
        return false;
    // Every "=" matches, with no blanks if need be, so the first one after `from` does.
    const void* hit = std::memchr(text_.data() + from, '=', n - from);
    if (!hit)
        return false;
    const size_t sign = static_cast<size_t>(static_cast<const char*>(hit) - text_.data());
    // The blanks just before it, in characters from `from`: the last ten of them start
    // the match (with more, a start further left meets a blank where "=" must be).
    std::array<size_t, kMaxBlanks> starts{}; // ring of the latest blank starts
    size_t blanks = 0;
    for (size_t at = from; at < sign;) {
        const size_t blank = BlankAt(text_, at);
        if (blank != 0) {
            starts[blanks % kMaxBlanks] = at;
            ++blanks;
            at += blank;
            continue;
        }
        blanks = 0;
        at += static_cast<unsigned char>(text_[at]) < 0x80 ? 1 : LocalUnitAt(text_, at);
    }
    const size_t begin = blanks == 0 ? sign : starts[blanks > kMaxBlanks ? blanks % kMaxBlanks : 0];
    size_t end = sign + 1;
    for (size_t taken = 0; taken < kMaxBlanks && end < n; ++taken) {
        const size_t blank = BlankAt(text_, end);
        if (blank == 0)
            break;
        end += blank;
    }
    SetSpans(spans, begin, end);
    return true;
}

} // namespace harvina
