/*
 * Cleaning operations on local text, almost all built on one regular expression each. With `apply`
 * false an operation returns only the pattern as the matcher holds it and never reads the text.
 * Most operations go through ApplyPattern, which builds a fresh matcher for every call. HtmlToText
 * chains several passes: hand-written one-pass replacements that write into ScratchText buffers
 * only when they change something, then tag removal, then entity decoding, with a single StripTags
 * pass for the usual options. ConvertPunctuation masks tags with TagMask before its passes and
 * restores them afterwards.
 */
#include "text/TextCleaner.h"

#include <algorithm>

#include "platform/Charset.h"
#include "text/DecodeEntities.h"
#include "text/LocalScan.h"
#include "text/RegexMatcher.h"
#include "text/ReplaceEach.h"
#include "text/ScratchText.h"
#include "text/StripTags.h"
#include "text/TagMask.h"
#include "text/TextBetween.h"

namespace harvina {
namespace {

// A matcher lives for one call: nothing is cached between operations.
std::string ApplyPattern(std::string_view pattern, std::string_view text, bool apply,
                         std::string_view replacement = {})
{
    RegexMatcher matcher;
    matcher.Create(pattern);
    // With `apply` false the text is never read and the caller gets back the pattern as the
    // matcher stores it.
    if (!apply)
        return matcher.GetPattern();
    return matcher.Replace(text, replacement);
}

// The replacement of "<p|</p>|<br>|</ br>|</br>|<br />" by the same items after
// CR LF, in one pass: every item starts with the only "<" it holds, so each "<"
// gains at most one line break and no insertion can make or break another match.
// False, and `out` untouched, when the text has none of them.
bool BreakBeforeLineTags(std::string_view text, std::string& out)
{
    // `out` is cleared only at the first match, which is what leaves it untouched when nothing
    // matches.
    bool changed = false;
    size_t copied = 0;
    // The search resumes at at + 1 rather than past the item; an item holds no other "<", so no
    // match is found twice.
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view item = LineTagAt(text, at);
        if (item.empty())
            continue;
        if (!changed) {
            out.clear();
            // Reserves the input size plus a 1/32 margin for the inserted CR LF pairs.
            out.reserve(text.size() + text.size() / 32);
            changed = true;
        }
        // Copies the unchanged run since the last match, then the break, then the item. For
        // "a<br>b" this gives "a\r\n<br>" with copied = 5, and the tail then adds "b".
        out.append(text, copied, at - copied);
        out += "\r\n";
        out += item;
        copied = at + item.size();
    }
    if (changed)
        out.append(text, copied, std::string_view::npos);
    return changed;
}

// The replacement of "Width>|Height>|Width<|Height<" by "Width＞|Height＞|Width＜|Height＜"
// in one pass: the brackets are the only places a match can end, and replacing one
// neither makes nor breaks another. False, and `out` untouched, when none is there.
bool GuardSizeComparisons(std::string_view text, std::string& out)
{
    // Static, so each full-width bracket is converted once for the whole program.
    static const std::string kGreater = LocalText("＞");
    static const std::string kLess = LocalText("＜");
    size_t copied = 0;
    size_t unitStart = 0; // just past the previous bracket: a unit boundary before any word
    constexpr size_t npos = std::string_view::npos;
    // Two cursors, one per bracket kind, let the loop visit every bracket in text order without
    // rescanning.
    size_t nextLess = text.find('<');
    size_t nextGreater = text.find('>');
    while (nextLess != npos || nextGreater != npos) {
        // npos is the largest size_t, so min picks the real bracket when only one kind remains.
        const size_t at = std::min(nextLess, nextGreater);
        const char bracket = text[at];
        // Only the cursor just consumed moves on; the other still points at its next bracket.
        if (at == nextLess)
            nextLess = text.find('<', at + 1);
        else
            nextGreater = text.find('>', at + 1);
        // Both words end in a letter that the bracket must follow.
        const char last = at > 0 ? FoldAscii(text[at - 1]) : '\0';
        // No match can end here, so the boundary simply moves past this single-byte bracket.
        if (last != 'h' && last != 't') {
            unitStart = at + 1;
            continue;
        }
        for (std::string_view word : {std::string_view("Width"), std::string_view("Height")}) {
            const size_t start = at - word.size();
            // The word must lie wholly after the previous bracket, match at `start`, and begin on
            // a unit boundary reached by walking characters from unitStart. This way a trail byte
            // of a Chinese character never starts a match.
            if (at < unitStart + word.size() || !MatchesAt(text, start, word, true) ||
                AdvanceUnits(text, unitStart, start) != start)
                continue;
            // copied is at least at + 1 after any match, so zero means nothing has been written
            // yet.
            if (copied == 0) {
                out.clear();
                out.reserve(text.size() + 64);
            }
            out.append(text, copied, start - copied);
            // The word is written as spelled in the list, not copied from the text. For example,
            // "Width>3" becomes "Width＞3": at = 5, start = 0, copied = 6, and the tail adds "3".
            out += word;
            out += bracket == '>' ? kGreater : kLess;
            copied = at + 1;
            break;
        }
        // Reached after a match or after the word loop; either way the next unit boundary lies
        // just past this one-byte bracket.
        unitStart = at + 1;
    }
    if (copied == 0)
        return false;
    out.append(text, copied, std::string_view::npos);
    return true;
}

// Adds caller alternatives to a "|" list; "a|b" with "c" gives "a|b|c", and an empty extra leaves
// the list as it is.
std::string WithExtra(std::string_view list, std::string_view extra)
{
    std::string out(list);
    if (!extra.empty()) {
        out += '|';
        out += extra;
    }
    return out;
}

} // namespace

std::string TextCleaner::NormalizeParagraphs(std::string_view text, bool apply) const
{
    // Lines holding only spaces, full-width spaces or tabs are removed together with their CR LF;
    // the remaining CR LF pairs are then doubled, so paragraphs end up one blank line apart.
    static const std::string kPattern = LocalText("^[ 　\\t]*$\\r\\n");
    if (!apply)
        return ApplyPattern(kPattern, text, false);
    const std::string lines = ApplyPattern(kPattern, NormalizeLineBreaks(text), true);
    return ReplaceEach(lines, "\r\n", "\r\n\r\n", {.caseSensitive = true});
}

std::string TextCleaner::RemoveUrls(std::string_view text, bool apply) const
{
    // A scheme followed by "://", or "www" and one more character, then a run with no CJK
    // character in U+4E00–U+9FA5, no whitespace, no quote and no angle bracket.
    static const std::string kPattern = LocalText(R"re(([a-zA-z]+://|www.)[^\u4e00-\u9fa5\s'<>"]+)re");
    return ApplyPattern(kPattern, text, apply);
}

std::string TextCleaner::KeepWordChars(std::string_view text, bool apply) const
{
    // Removes every character that is not a word character, hyphen, comma or period.
    return ApplyPattern(R"re([^\w\-\,\.])re", text, apply);
}

std::string TextCleaner::KeepHanziAndAlnum(std::string_view text, bool apply) const
{
    // Removes every character except CJK U+4E00–U+9FA5, ASCII letters and digits.
    return ApplyPattern(R"re([^\u4e00-\u9fa5a-zA-Z\d])re", text, apply);
}

std::string TextCleaner::ConvertPunctuation(std::string_view text, bool toFullWidth, std::string_view extraSources,
                                            std::string_view extraTargets) const
{
    if (!toFullWidth) {
        // The source and target lists pair item by item, so any caller extras must keep both lists
        // the same length and order.
        static const std::string kSources = LocalText("，|。|；|：|？|！|‘|’|“|”");
        static const std::string kTargets = ",|.|;|:|?|!|'|'|\"|\"";
        return ReplaceEach(text, WithExtra(kSources, extraSources), WithExtra(kTargets, extraTargets));
    }
    static const std::string kSources = LocalText(",|. |.|;|:|?|!|．");
    static const std::string kTargets = LocalText("，|。|。|；|：|？|！|。");
    // A point between digits is hidden behind "⊥" before the punctuation pass, so "1.5,ok" becomes
    // "1⊥5,ok", then "1⊥5，ok", and finally "1.5，ok".
    static const std::string kGuardPoints = LocalText(R"re((\d+)([\.．])(\d+))re");
    static const std::string kGuarded = LocalText("$1⊥$3");
    static const std::string kGuardedPoints = LocalText(R"re((\d+)⊥(\d+))re");
    static const std::string kDoubleQuoted = LocalText("“$1”");
    static const std::string kSingleQuoted = LocalText("‘$1’");

    // Tags are masked first so that their quotes and dots are not converted; Restore at the end
    // brings them back.
    TagMask mask;
    std::string out = mask.Mask(text);
    out = ApplyPattern(kGuardPoints, out, true, kGuarded);
    out = ReplaceEach(out, WithExtra(kSources, extraSources), WithExtra(kTargets, extraTargets));
    // Both ASCII and full-width decimal points come back as ASCII ".".
    out = ApplyPattern(kGuardedPoints, out, true, "$1.$2");
    // Straight quote pairs with at least one character between them become curly full-width pairs.
    out = ApplyPattern(R"re("([^"]+)")re", out, true, kDoubleQuoted);
    out = ApplyPattern(R"re('([^']+)')re", out, true, kSingleQuoted);
    return mask.Restore(out);
}

std::string TextCleaner::HtmlToText(std::string_view text, bool apply, const HtmlToTextOptions& options) const
{
    // Without removeLinks only tags are removed; with it, whole links together with their text go
    // first.
    static constexpr std::string_view kTag = R"re(<[\s\S]+?>)re";
    static constexpr std::string_view kLinkOrTag = R"re(<a[\s\S]+?>[\s\S]+?/a>|<[\s\S]+?>)re";
    RegexMatcher matcher;
    matcher.Create(options.removeLinks ? kLinkOrTag : kTag);
    if (!apply)
        return matcher.GetPattern();

    // The usual case: the three steps before the entities in one pass.
    if (!options.removeLinks && !options.keepBreaks && !options.keepAngleBrackets) {
        // This path is taken when none of removeLinks, keepBreaks or keepAngleBrackets is set:
        // tags are stripped in one pass with no regex.
        ScratchText plain;
        StripTags(text, plain.Text());
        return options.keepEntities ? plain.Text() : DecodeEntities(plain.Text());
    }
    // Each step reads the latest text and writes a new one only when it changes
    // something, into buffers the thread keeps for the next page.
    std::string_view current = text;
    ScratchText broken;
    ScratchText guarded;
    // The breaks go in before tag removal, so they remain in the text where the line tags were.
    if (!options.keepBreaks && BreakBeforeLineTags(current, broken.Text()))
        current = broken.Text();
    // The guard must run before tag removal. "Width<" turned into "Width＜" no longer opens a tag
    // that would swallow the text up to the next ">".
    if (!options.keepAngleBrackets && GuardSizeComparisons(current, guarded.Text()))
        current = guarded.Text();
    if (options.keepEntities)
        return matcher.Replace(current);
    ScratchText plain;
    // The result goes into a scratch buffer so that entity decoding can read it without a separate
    // string.
    matcher.Replace(current, {}, plain.Text());
    return DecodeEntities(plain.Text());
}

std::string TextCleaner::UnwrapLinks(std::string_view text, bool apply) const
{
    // Removes only the opening and closing link tags and keeps the link text, unlike RemoveLinks.
    return ApplyPattern(R"re(<a[\s\S]+?>|</a>)re", text, apply);
}

std::string TextCleaner::RemoveNonContent(std::string_view text, bool apply) const
{
    // Input tags and the whole head, button, select, script, style and object elements are removed
    // together with their contents; for textarea only the tags go, so its text stays.
    static constexpr std::string_view kPattern =
        R"re(<input[^<]*>|<head[\s\S]*?>[\s\S]*?/head>|<button[\s\S]*?>[\s\S]*?/button>|)re"
        R"re(<select[\s\S]*?>[\s\S]*?/select>|<script[\s\S]*?>[\s\S]*?/script>|<style[\s\S]*?>[\s\S]*?/style>|)re"
        R"re(<object[\s\S]*?>[\s\S]*?/object>|<textarea[\s\S]+?>|</textarea>)re";
    return ApplyPattern(kPattern, text, apply);
}

std::string TextCleaner::RemoveComments(std::string_view text, bool apply) const
{
    // HTML comments are removed only when they fit on one line; C-style block comments are removed
    // across lines.
    return ApplyPattern(R"re(<!--[^\r\n]*?-->|/\*[\s\S]*?\*/)re", text, apply);
}

std::string TextCleaner::RemoveWhitespace(std::string_view text, bool apply) const
{
    static const std::string kPattern = LocalText("\\s|　");
    return ApplyPattern(kPattern, text, apply);
}

std::string TextCleaner::TrimLines(std::string_view text, bool apply) const
{
    // Removes blank lines with their CR LF, and leading and trailing spaces, full-width spaces and
    // tabs on each line.
    static const std::string kPattern = LocalText(R"re(^[　 \t]*$(\r\n)|^[ 　\t]+|[ 　\t]+$)re");
    return ApplyPattern(kPattern, text, apply);
}

std::string TextCleaner::JoinLines(std::string_view text, bool apply) const
{
    // Like TrimLines, but it also trims quote characters, and every CR, LF and tab is removed, so
    // the lines join into one.
    static const std::string kPattern =
        ExpandQuotes(LocalText(R"re(^[　 ''\t]+$(\r\n)|^[ 　''\t]+|[ 　''\t]+$|\r|\n|\t)re"));
    return ApplyPattern(kPattern, text, apply);
}

std::string TextCleaner::StripTitleSuffix(std::string_view text) const
{
    // Keeps what comes before the first "-", "_" or "—" that has at least one character before and
    // after it; "A-B_C" gives "A".
    static const std::string kPattern = LocalText("(.+?)(-|_|—).+");
    return ApplyPattern(kPattern, text, true, "$1");
}

std::string TextCleaner::RemoveLinks(std::string_view text, bool apply) const
{
    // Removes each whole link, its text included.
    return ApplyPattern(R"re(<a[\s\S]+?>[\s\S]+?/a>)re", text, apply);
}

} // namespace harvina
