#include "text/RegexMatcher.h"

#include "platform/RegexEngine.h"
#include "platform/RegexSubject.h"
#include "text/LocalScan.h"
#include "text/PatternScan.h"
#include "text/TextSearch.h"

#include <vector>

namespace harvina {
namespace {

// Caps on what one run may produce.
constexpr size_t kMaxSubjectBytes = size_t{1} << 30;
constexpr size_t kMaxMatches = size_t{1} << 20;
constexpr size_t kMaxReplaceBytes = size_t{1} << 28;

std::string EscapeSet(std::string_view text, std::string_view set)
{
    std::string out(text);
    // Escaping goes set character by set character; the backslash leads every set, so
    // backslashes added later are never doubled. Double-byte characters are stepped
    // over whole: a trail byte such as 0x5C or 0x7C is not the character it looks like.
    for (const char c : set) {
        std::string next;
        next.reserve(out.size() + 8);
        for (size_t i = 0; i < out.size();) {
            const size_t length = LocalUnitAt(out, i);
            if (length == 1 && out[i] == c)
                next += '\\';
            next.append(out, i, length);
            i += length;
        }
        out.swap(next);
    }
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

struct RegexMatcher::Impl {
    RegexEngine engine;
    std::unique_ptr<PatternScan> scan; // for the system's own patterns, in place of the engine
    std::string pattern;
    bool created = false;
    bool global = true;

    std::string text;          // of the last Execute
    std::vector<size_t> spans; // per match: (captures + 1) begin/end pairs, in bytes
    size_t pairsPerMatch = 1;
    size_t matchCount = 0;
    // Where the last character count stopped, so that offsets read in order walk once.
    mutable size_t countedBytes = 0;
    mutable size_t countedChars = 0;

    [[nodiscard]] bool Compiled() const { return scan || engine.Compiled(); }
    [[nodiscard]] int CaptureCount() const { return scan ? scan->CaptureCount() : engine.CaptureCount(); }

    // Calls `each(spans)` with byte spans for every match the flags ask for, in order.
    std::vector<size_t> found; // kept between searches: many are short

    template <typename Each>
    void ForEachMatch(std::string_view subject, size_t maxMatches, Each&& each)
    {
        if (scan) {
            scan->Start(subject);
            size_t from = 0;
            for (size_t count = 0; count < maxMatches && from <= subject.size(); ++count) {
                if (!scan->Find(from, found) || !each(found) || !global)
                    return;
                // An empty match moves the next search on by one character.
                from = found[1] > found[0] ? found[1]
                                           : found[0] + (found[0] < subject.size() ? LocalUnitAt(subject, found[0]) : 1);
            }
            return;
        }
        const RegexSubject decoded = RegexSubject::Borrowing(subject);
        const std::u32string& units = decoded.CodePoints();
        std::vector<size_t> bytes;
        size_t from = 0;
        for (size_t count = 0; count < maxMatches && from <= units.size(); ++count) {
            if (!engine.Find(units, from, found))
                return;
            bytes.resize(found.size());
            for (size_t k = 0; k < found.size(); ++k)
                bytes[k] = found[k] == RegexEngine::kUnset ? PatternScan::kUnset : decoded.ByteOffset(found[k]);
            if (!each(bytes) || !global)
                return;
            from = found[1] > found[0] ? found[1] : found[0] + 1;
        }
    }

    std::string Group(size_t match, size_t group) const
    {
        const size_t at = (match * pairsPerMatch + group) * 2;
        if (match >= matchCount || group >= pairsPerMatch || spans[at] == PatternScan::kUnset)
            return {};
        return text.substr(spans[at], spans[at + 1] - spans[at]);
    }

    // The match's start in characters of the subject.
    int FirstIndex(size_t match) const
    {
        if (match >= matchCount)
            return 0;
        const size_t byte = spans[match * pairsPerMatch * 2];
        if (byte < countedBytes) {
            countedBytes = 0;
            countedChars = 0;
        }
        for (; countedBytes < byte; ++countedChars)
            countedBytes += LocalUnitAt(text, countedBytes);
        return static_cast<int>(countedChars);
    }
};

RegexMatcher::RegexMatcher() : impl_(std::make_unique<Impl>()) {}
RegexMatcher::~RegexMatcher() = default;
RegexMatcher::RegexMatcher(RegexMatcher&&) noexcept = default;
RegexMatcher& RegexMatcher::operator=(RegexMatcher&&) noexcept = default;

std::string RegexMatcher::WildcardToPattern(std::string_view text)
{
    std::string out = EscapeSet(text, "\\^$+.{}[]=()-\"");
    out = ReplaceAll(out, "*", ".*");
    return ReplaceAll(out, "?", ".?");
}

std::string RegexMatcher::EscapeAll(std::string_view text) { return EscapeSet(text, "\\^$+.{}[]=()?*|\""); }

std::string RegexMatcher::EscapeKeepBars(std::string_view text) { return EscapeSet(text, "\\^$+.{}[]=()?*\""); }

std::string RegexMatcher::EscapeKeepGroups(std::string_view text) { return EscapeSet(text, "\\^$+.{}[]=?*\""); }

bool RegexMatcher::Create(std::string_view pattern, bool ignoreCase, bool multiline, bool global)
{
    Impl& d = *impl_;
    d.pattern = std::string(pattern);
    d.created = true;
    d.global = global;
    d.spans.clear();
    d.matchCount = 0;
    d.text.clear();
    d.scan = ScanForPattern(pattern, ignoreCase, multiline);
    if (d.scan)
        return true;
    return d.engine.Compile(LocalToCodePoints(pattern), ignoreCase, multiline);
}

int RegexMatcher::Execute(std::string_view text)
{
    Impl& d = *impl_;
    d.spans.clear();
    d.matchCount = 0;
    d.text.clear();
    d.countedBytes = 0;
    d.countedChars = 0;
    if (!d.Compiled() || text.size() > kMaxSubjectBytes)
        return 0;
    d.text.assign(text);
    d.pairsPerMatch = static_cast<size_t>(d.CaptureCount()) + 1;
    d.ForEachMatch(d.text, kMaxMatches, [&d](const std::vector<size_t>& found) {
        d.spans.insert(d.spans.end(), found.begin(), found.end());
        ++d.matchCount;
        return true;
    });
    return MatchCount();
}

// The pattern as given, even one that did not compile: the instance exists once created.
std::string RegexMatcher::GetPattern() const { return impl_->created ? impl_->pattern : std::string(); }

// $1..$99 name groups (two digits when that group exists), $& the match, $` and $'
// the text before and after it, $$ a dollar; any other $ stays as written.
std::string RegexMatcher::Replace(std::string_view text, std::string_view replacement)
{
    std::string out;
    Replace(text, replacement, out);
    return out;
}

void RegexMatcher::Replace(std::string_view text, std::string_view replacement, std::string& out)
{
    Impl& d = *impl_;
    // Without a usable pattern nothing matches, so the text comes back unchanged.
    if (!d.Compiled() || text.size() > kMaxSubjectBytes) {
        out.assign(text);
        return;
    }
    const int captures = d.CaptureCount();
    out.clear();
    out.reserve(text.size());
    size_t copied = 0; // bytes of the text already in `out`
    const auto slice = [&](size_t begin, size_t end) { return text.substr(begin, end - begin); };
    // Past the output cap the rest of the text stays as it is.
    d.ForEachMatch(text, static_cast<size_t>(-1), [&](const std::vector<size_t>& found) {
        if (out.size() > kMaxReplaceBytes)
            return false;
        out += slice(copied, found[0]);
        auto group = [&](int g) {
            if (found[2 * g] != PatternScan::kUnset)
                out += slice(found[2 * g], found[2 * g + 1]);
        };
        for (size_t i = 0; i < replacement.size(); ++i) {
            const char c = replacement[i];
            // A "$" inside a character is not a group reference; a stray byte is a character of its own.
            if (const size_t unit = LocalUnitAt(replacement, i); unit > 1) {
                out.append(replacement, i, unit);
                i += unit - 1;
                continue;
            }
            if (c != '$' || i + 1 == replacement.size()) {
                out += c;
                continue;
            }
            const char next = replacement[i + 1];
            if (next == '$') {
                out += '$';
                ++i;
            } else if (next == '&') {
                group(0);
                ++i;
            } else if (next == '`') {
                out += slice(0, found[0]);
                ++i;
            } else if (next == '\'') {
                out += slice(found[1], text.size());
                ++i;
            } else if (IsDigit(next)) {
                int g = next - '0';
                size_t used = 1;
                if (i + 2 < replacement.size() && IsDigit(replacement[i + 2])) {
                    const int two = g * 10 + (replacement[i + 2] - '0');
                    if (two >= 1 && two <= captures) {
                        g = two;
                        used = 2;
                    }
                }
                if (g >= 1 && g <= captures) {
                    group(g);
                    i += used;
                } else {
                    out += c;
                }
            } else {
                out += c;
            }
        }
        copied = found[1];
        return true;
    });
    out += slice(copied, text.size());
}

int RegexMatcher::MatchCount() const { return static_cast<int>(impl_->matchCount); }

std::string RegexMatcher::MatchText(int i) const { return i >= 1 ? impl_->Group(static_cast<size_t>(i - 1), 0) : ""; }

std::string RegexMatcher::SubMatchText(int i, int j) const
{
    if (i < 1 || j < 1)
        return {};
    return impl_->Group(static_cast<size_t>(i - 1), static_cast<size_t>(j));
}

int RegexMatcher::SubMatchCount() const
{
    return impl_->matchCount > 0 ? static_cast<int>(impl_->pairsPerMatch - 1) : 0;
}

std::string RegexMatcher::MatchTextAt(int i, int* offset) const
{
    if (offset && i >= 1)
        *offset = impl_->FirstIndex(static_cast<size_t>(i - 1));
    return MatchText(i);
}

std::string RegexMatcher::SubMatchTextAt(int i, int j, int* offset) const
{
    if (offset && i >= 1)
        *offset = impl_->FirstIndex(static_cast<size_t>(i - 1));
    return SubMatchText(i, j);
}

} // namespace harvina
