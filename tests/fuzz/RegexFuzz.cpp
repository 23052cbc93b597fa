// RegexMatcher running the system's own patterns over random texts: Execute, the
// match readers, and Replace with the replacements the system uses, each match and
// each replacement equal to the plain interpreter's over the whole text. Escaped
// random text must match itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "engine/DomainFilter.h"
#include "platform/Charset.h"
#include "platform/RegexSubject.h"
#include "tests/fuzz/FuzzHost.h"
#include "tests/text/ReferenceRegex.h"
#include "text/RegexMatcher.h"
#include "text/TextCleaner.h"

using namespace harvina;

namespace {

const std::vector<std::string>& SystemPatterns()
{
    // The list is built once, on the first call. It holds what each cleaner call returns for an
    // empty text with false as its second argument.
    static const std::vector<std::string> patterns = [] {
        const TextCleaner cleaner;
        HtmlToTextOptions withLinks;
        // A second HtmlToText entry is made with removeLinks set.
        withLinks.removeLinks = true;
        return std::vector<std::string>{
            AddressPattern(),
            CleanupPattern(),
            LocalText("[\\s　]{0,10}=[\\s　]{0,10}"), // the markup reader's blanks around "="
            cleaner.NormalizeParagraphs("", false),
            cleaner.RemoveUrls("", false),
            cleaner.KeepWordChars("", false),
            cleaner.KeepHanziAndAlnum("", false),
            cleaner.HtmlToText("", false),
            cleaner.HtmlToText("", false, withLinks),
            cleaner.UnwrapLinks("", false),
            cleaner.RemoveNonContent("", false),
            cleaner.RemoveComments("", false),
            cleaner.RemoveWhitespace("", false),
            cleaner.TrimLines("", false),
            cleaner.JoinLines("", false),
            cleaner.RemoveLinks("", false),
            LocalText("(.+?)(-|_|—).+"),           // title suffix
            LocalText("(\\d+)([\\.．])(\\d+)"),   // points between digits
            LocalText("(\\d+)⊥(\\d+)"),
            "\"([^\"]+)\"",
            "'([^']+)'",
        };
    }();
    return patterns;
}

const std::vector<std::string>& Replacements()
{
    // One entry strings several dollar forms together and ends in a lone $. Another is a bare line
    // break.
    static const std::vector<std::string> replacements = {
        "", "=", "$1", "$1.$2", LocalText("$1⊥$3"), LocalText("“$1”"), "$&|$`|$'|$$|$9|$10|$", "\r\n",
    };
    return replacements;
}

// Indices 0 and count+1 are read too, so the checks cover both out-of-range sides.
void ReadMatches(const RegexMatcher& matcher, const std::string& text, int count)
{
    const RegexSubject subject(text);
    // Starting at -1 lets a first match at offset 0 pass the order check.
    int lastOffset = -1;
    for (int i = 0; i <= count + 1; ++i) {
        // If -7 were left unwritten, it would fail the order check, because lastOffset is never
        // below -1.
        int offset = -7;
        const std::string match = matcher.MatchTextAt(i, &offset);
        if (i < 1 || i > count) {
            if (!match.empty() || !matcher.SubMatchText(i, 1).empty())
                fuzz::Fail("match text outside 1..count", match);
            continue;
        }
        if (match != matcher.MatchText(i))
            fuzz::Fail("MatchTextAt and MatchText differ", match);
        // Offsets count characters of the subject, not bytes. Equal offsets are allowed, since
        // empty matches can share a start.
        if (offset < lastOffset || static_cast<size_t>(offset) > subject.Length())
            fuzz::Fail("match offsets out of order or out of the subject", text);
        lastOffset = offset;
        // Match texts are cut from the subject's own bytes at its character offsets.
        const size_t at = subject.ByteOffset(static_cast<size_t>(offset));
        if (text.compare(at, match.size(), match) != 0)
            fuzz::Fail("match text is not the subject's bytes at its offset", match);
        // Group indices also run from 0 to one past SubMatchCount. Only real groups must report
        // their match's offset.
        for (int j = 0; j <= matcher.SubMatchCount() + 1; ++j) {
            int subOffset = -7;
            const std::string group = matcher.SubMatchTextAt(i, j, &subOffset);
            if (j >= 1 && subOffset != offset)
                fuzz::Fail("group offset is not its match's offset", group);
            if (group.size() > text.size())
                fuzz::Fail("group longer than the subject", group);
        }
    }
}

// Matches, their offsets and groups, and a replacement without group references,
// as the plain interpreter gives them: every start position tried, nothing bounded.
void CompareWithPlainEngine(const RegexMatcher& matcher, const std::string& pattern, bool ignoreCase, bool multiline,
                            bool global, const std::string& text, int count, const std::string& replacement,
                            const std::string& replaced)
{
    // The reference gives one vector per match, holding byte spans as start and end pairs. Pair 0
    // is the whole match and pair k is group k.
    const testing::ReferenceRegex reference(pattern, testing::ReferenceRegex::Engine::kInterpreter, ignoreCase,
                                            multiline);
    std::vector<std::vector<size_t>> expected = reference.Matches(text);
    // A non-global matcher keeps only the first match.
    if (!global && expected.size() > 1)
        expected.resize(1);
    if (static_cast<size_t>(count) != expected.size())
        fuzz::Fail("match count differs from the plain engine's", text);
    const RegexSubject subject(text);
    for (int i = 1; i <= count; ++i) {
        const std::vector<size_t>& spans = expected[static_cast<size_t>(i - 1)];
        int offset = 0;
        const std::string match = matcher.MatchTextAt(i, &offset);
        // The matcher's character offset is turned into a byte offset before it is compared with
        // the reference's byte start.
        if (subject.ByteOffset(static_cast<size_t>(offset)) != spans[0] ||
            match != text.substr(spans[0], spans[1] - spans[0]))
            fuzz::Fail("a match differs from the plain engine's", text);
        // A spans vector of size 6 gives groups 1 and 2.
        for (size_t group = 1; 2 * group < spans.size(); ++group) {
            const bool unset = spans[2 * group] == testing::ReferenceRegex::kUnset;
            // A group the reference leaves unset must read as empty text.
            const std::string want = unset ? "" : text.substr(spans[2 * group], spans[2 * group + 1] - spans[2 * group]);
            if (matcher.SubMatchText(i, static_cast<int>(group)) != want)
                fuzz::Fail("a group differs from the plain engine's", text);
        }
    }
    // Replace is compared only for global runs whose replacement has no $. That way no reference
    // syntax enters the comparison.
    if (global && replacement.find('$') == std::string::npos && replaced != reference.Replace(text, replacement))
        fuzz::Fail("Replace differs from the plain engine's", text);
}

// Every character decodes, and none is the replacement character.
bool IsWellFormed(const std::string& text)
{
    // Text that survives the round trip to UTF-8 and back unchanged, and decodes with no U+FFFD,
    // counts as well formed.
    return LocalText(Utf8Text(text)) == text && LocalToCodePoints(text).find(U'\uFFFD') == std::u32string::npos;
}

void CheckEscapes(const std::string& literal)
{
    RegexMatcher matcher;
    using Escape = std::string (*)(std::string_view);
    // Each escape form is compiled and run on the random text only so that it must not crash. The
    // results are ignored.
    for (const Escape escape : {Escape{&RegexMatcher::EscapeAll}, Escape{&RegexMatcher::EscapeKeepBars},
                                Escape{&RegexMatcher::EscapeKeepGroups}, Escape{&RegexMatcher::WildcardToPattern}}) {
        (void)matcher.Create(escape(literal));
        (void)matcher.Execute(literal);
    }
    // Escaped text stands for itself: its first match in itself is all of it. Only for
    // well-formed text: a backslash put after a stray lead byte joins it into a character.
    if (literal.empty() || !IsWellFormed(literal))
        return;
    const std::string escaped = RegexMatcher::EscapeAll(literal);
    // EscapeAll output must always compile.
    if (!matcher.Create(escaped))
        fuzz::Fail("EscapeAll of a text does not compile", literal);
    if (matcher.Execute(literal) < 1 || matcher.MatchText(1) != literal)
        fuzz::Fail("EscapeAll of a text does not match that text", literal);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::vector<std::string>& patterns = SystemPatterns();
    const std::string& pattern = patterns[in.ConsumeIntegralInRange<size_t>(0, patterns.size() - 1)];
    const bool ignoreCase = in.ConsumeBool();
    const bool multiline = in.ConsumeBool();
    const bool global = in.ConsumeBool();
    const std::vector<std::string>& replacements = Replacements();
    // The upper bound equals the list's size, so that extra value picks the random replacement.
    const size_t pick = in.ConsumeIntegralInRange<size_t>(0, replacements.size());
    const std::string randomReplacement = in.ConsumeRandomLengthString(16);
    const std::string& replacement = pick < replacements.size() ? replacements[pick] : randomReplacement;
    const std::string literal = in.ConsumeRandomLengthString(64);
    const std::string text = in.ConsumeRemainingBytesAsString();

    RegexMatcher matcher;
    if (!matcher.Create(pattern, ignoreCase, multiline, global))
        fuzz::Fail("a system pattern does not compile", pattern);
    if (matcher.GetPattern() != pattern)
        fuzz::Fail("GetPattern differs from the pattern", pattern);
    const int count = matcher.Execute(text);
    // A non-global matcher may report at most one match.
    if (count != matcher.MatchCount() || count < 0 || (!global && count > 1))
        fuzz::Fail("Execute and MatchCount disagree", text);
    ReadMatches(matcher, text, count);
    const std::string replaced = matcher.Replace(text, replacement);
    CompareWithPlainEngine(matcher, pattern, ignoreCase, multiline, global, text, count, replacement, replaced);
    // With no matches, Replace must return the text unchanged.
    if (count == 0 && replaced != text)
        fuzz::Fail("Replace changed a text without matches", text);
    // Replacing with nothing can only shrink the text or keep its size.
    if (replacement.empty() && replaced.size() > text.size())
        fuzz::Fail("Replace by nothing grew the text", text);
    CheckEscapes(literal);
    return 0;
}
