#include "text/NonContentScan.h"

#include "text/LocalScan.h"

#include <cstring>

namespace harvina {
namespace {

constexpr size_t npos = std::string_view::npos;

// The element names of the lazy alternatives, in the order of `closings_`.
constexpr std::string_view kPairedNames[] = {"head", "button", "select", "script", "style", "object"};

bool NameAt(std::string_view text, size_t at, std::string_view name)
{
    return MatchesAt(text, at, name, true);
}

} // namespace

void NonContentScan::Start(std::string_view text)
{
    text_ = text;
    tagStarts_ = ByteCursor(text, '<', '<');
    for (NextLiteral& closing : closings_)
        closing.Start(text);
    bracketFrom_ = npos;
    bracket_ = npos;
}

size_t NonContentScan::NextBracket(size_t from)
{
    if (bracketFrom_ == npos || from < bracketFrom_ || (bracket_ != npos && from > bracket_)) {
        bracketFrom_ = from;
        const void* hit = from < text_.size() ? std::memchr(text_.data() + from, '>', text_.size() - from) : nullptr;
        bracket_ = hit ? static_cast<size_t>(static_cast<const char*>(hit) - text_.data()) : npos;
    }
    return bracket_;
}

size_t NonContentScan::MatchAt(size_t at)
{
    const size_t name = at + 1;
    if (name >= text_.size())
        return npos;
    // The names start with different letters but for the three starting with "s".
    switch (FoldAscii(text_[name])) {
    case 'i':
        return NameAt(text_, name, "input") ? InputEnd(name + 5) : npos;
    case 'h':
        return PairedEnd(name, 0);
    case 'b':
        return PairedEnd(name, 1);
    case 's': {
        const char second = name + 1 < text_.size() ? FoldAscii(text_[name + 1]) : '\0';
        return PairedEnd(name, second == 'e' ? 2 : second == 'c' ? 3 : 4);
    }
    case 'o':
        return PairedEnd(name, 5);
    case 't': {
        if (!NameAt(text_, name, "textarea"))
            return npos;
        // At least one character before the ">": the byte after the name never is one.
        const size_t open = NextBracket(name + 9);
        return open == npos ? npos : open + 1;
    }
    case '/':
        return NameAt(text_, name, "/textarea>") ? name + 10 : npos;
    default:
        return npos;
    }
}

size_t NonContentScan::InputEnd(size_t from) const
{
    // [^<]* runs to the next "<" and gives back up to the last ">" before it.
    const void* lt = std::memchr(text_.data() + from, '<', text_.size() - from);
    const size_t stop = lt ? static_cast<size_t>(static_cast<const char*>(lt) - text_.data()) : text_.size();
    for (size_t k = stop; k > from; --k) {
        if (text_[k - 1] == '>')
            return k;
    }
    return npos;
}

size_t NonContentScan::PairedEnd(size_t name, size_t k)
{
    if (!NameAt(text_, name, kPairedNames[k]))
        return npos;
    // The first ">" after the name; when no "/name>" follows it, none follows any
    // later ">" either.
    const size_t open = NextBracket(name + kPairedNames[k].size());
    if (open == npos)
        return npos;
    const size_t close = closings_[k].At(open + 1);
    return close == npos ? npos : close + kPairedNames[k].size() + 2;
}

bool NonContentScan::Find(size_t from, std::vector<size_t>& spans)
{
    for (size_t at = tagStarts_.Next(from); at != npos; at = tagStarts_.Next(at + 1)) {
        const size_t end = MatchAt(at);
        if (end != npos) {
            SetSpans(spans, at, end);
            return true;
        }
    }
    return false;
}

} // namespace harvina
