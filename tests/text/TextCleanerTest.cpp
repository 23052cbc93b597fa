/*
 * Tests the text-cleaning routines, the tag mask, item-list replacement, line-break normalising,
 * entity decoding and character counting on local text. Each table case is written in UTF-8.
 * RunCases converts it with L before the call and turns the result back with Utf8Text, so expected
 * strings read as UTF-8 while the code under test sees local bytes. Several tests compare a
 * one-pass routine with a slow reference on thousands of random texts: ReplaceEach over item
 * lists, a regex tag replacement, or NumericReferencesBySteps. The seeds are fixed, so a failure
 * repeats with the same text. Raw byte cases such as "\x81" check that no match starts inside a
 * multi-byte character.
 */
#include "platform/Charset.h"
#include "text/DecodeEntities.h"
#include "text/LeftChars.h"
#include "text/RegexMatcher.h"
#include "text/ReplaceEach.h"
#include "text/TagMask.h"
#include "text/TextCleaner.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace harvina {
namespace {

// Cases are written in UTF-8 and run in local text.
std::string L(std::string_view utf8) { return LocalText(utf8); }

using Operation = std::function<std::string(std::string_view)>;

// One table row. run gets the input already in local text, and name labels the failure message.
struct CleanCase {
    const char* name;
    Operation run;
    std::string input;    // UTF-8
    std::string expected; // UTF-8
};

// Uses EXPECT, so one failing case is reported with its name and the remaining cases still run.
void RunCases(const std::vector<CleanCase>& cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(Utf8Text(c.run(L(c.input))), c.expected) << c.name;
}

// One shared cleaner for every case. Its methods are const, so the lambdas below use it directly
// without capturing anything.
const TextCleaner kCleaner;

// Turns a method taking (text, apply) into an Operation that always passes true. With true the
// method returns the cleaned text rather than its pattern.
Operation Applied(std::string (TextCleaner::*op)(std::string_view, bool) const)
{
    return [op](std::string_view text) { return (kCleaner.*op)(text, true); };
}

TEST(TextCleaner, RemovesCommentsWithinOneLineAndBlockCommentsAcrossLines)
{
    // HTML comments may not cross a line break, but block comments may. Both patterns are lazy, so
    // each comment ends at its own closer: "1<!--a-->2<!--b-->3" gives "123", not "13".
    const Operation run = Applied(&TextCleaner::RemoveComments);
    RunCases({
        {"one-line comment", run, "a<!-- x -->b", "ab"},
        {"comment over a line break stays", run, "a<!-- x\r\ny -->b", "a<!-- x\r\ny -->b"},
        {"block comment over lines", run, "a/* x\r\n y */b", "ab"},
        {"shortest comment each", run, "1<!--a-->2<!--b-->3", "123"},
        {"nothing to clean", run, "中文 text", "中文 text"},
    });
}

TEST(TextCleaner, ApplyClearReturnsThePatternAndLeavesTheText)
{
    const std::string text = "a<!-- x -->b";
    // With apply false the method returns the pattern it would apply instead of any cleaned text.
    EXPECT_EQ(kCleaner.RemoveComments(text, false), "<!--[^\\r\\n]*?-->|/\\*[\\s\\S]*?\\*/");
    EXPECT_EQ(text, "a<!-- x -->b");
    // The stored pattern's "''" pairs are double quotes by the time it is used.
    EXPECT_EQ(Utf8Text(kCleaner.JoinLines(text, false)),
              "^[　 \"\\t]+$(\\r\\n)|^[ 　\"\\t]+|[ 　\"\\t]+$|\\r|\\n|\\t");
    EXPECT_EQ(kCleaner.HtmlToText(text, false), "<[\\s\\S]+?>");
    // The links option puts a whole-anchor alternative first, so an anchor goes together with its
    // text before the plain tag alternative can take its tags alone.
    EXPECT_EQ(kCleaner.HtmlToText(text, false, {.removeLinks = true}), "<a[\\s\\S]+?>[\\s\\S]+?/a>|<[\\s\\S]+?>");
}

TEST(TextCleaner, RemovesNonContentElements)
{
    // Each listed element goes with its content, but textarea loses only its tags and keeps its
    // text. Tag names match in any case.
    const Operation run = Applied(&TextCleaner::RemoveNonContent);
    RunCases({
        {"script with content", run, "a<script type=x>if(a<b)x();</script>b", "ab"},
        {"head with its title", run, "<html><head><title>T</title></head><body>x", "<html><body>x"},
        {"textarea keeps its text", run, "<textarea rows=2>keep</textarea>", "keep"},
        {"input tag", run, "a<input type=text value=v>b", "ab"},
        {"style, select, button, object", run,
         "1<style>p{}</style>2<select><option>o</select>3<button>b</button>4<object>o</object>5", "12345"},
        {"case ignored", run, "a<SCRIPT>x</Script>b", "ab"},
    });
}

TEST(TextCleaner, HtmlToTextBreaksLinesDropsTagsAndDecodes)
{
    // Default options insert a CRLF before break and paragraph tags, drop tags, and decode
    // entities last. "height<" becomes "Height＜", so "<2 <i>" is not taken as one tag and "<i>" is
    // still removed. Decoding after tag removal is why "&lt;b&gt;" survives as "<b>".
    const Operation run = [](std::string_view text) { return kCleaner.HtmlToText(text, true); };
    RunCases({
        {"break tag", run, "a<br>b", "a\r\nb"},
        {"paragraph", run, "<p>x</p>", "\r\nx\r\n"},
        {"all break forms, any case", run, "a<BR>b</br>c</ br>d<br />e", "a\r\nb\r\nc\r\nd\r\ne"},
        {"script comparison is no tag", run, "if (a.width>3) x", "if (a.Width＞3) x"},
        {"comparison inside would-be tag", run, "x<b>y</b> h.height<2 <i>z", "xy h.Height＜2 z"},
        {"tags across lines", run, "a<div\r\nclass=x>b", "ab"},
        {"entities decoded after tags", run, "x &lt;b&gt; &amp;lt; &#20013;", "x <b> < 中"},
        // No ">" follows, so the item stays, spelled as the list of break items spells it.
        {"unclosed paragraph start", run, "a<Pb", "a\r\n<pb"},
    });
}

TEST(TextCleaner, HtmlToTextOptions)
{
    // Each option switches off one step or adds one. keepBreaks skips the CRLF insertion,
    // keepAngleBrackets skips the comparison rewrite, keepEntities skips decoding, and removeLinks
    // drops anchors along with their text.
    auto with = [](HtmlToTextOptions options) {
        return [options](std::string_view text) { return kCleaner.HtmlToText(text, true, options); };
    };
    RunCases({
        {"remove links", with({.removeLinks = true}), "x<a href=1>link</a>y<b>z</b>", "xyz"},
        {"links kept by default", with({}), "x<a href=1>link</a>y", "xlinky"},
        {"keep breaks", with({.keepBreaks = true}), "a<br>b", "ab"},
        {"keep angle brackets", with({.keepAngleBrackets = true}), "if (a.width>3) x", "if (a.width>3) x"},
        {"keep entities", with({.keepEntities = true}), "<b>&lt;</b>", "&lt;"},
        {"unclosed paragraph start, links removed", with({.removeLinks = true}), "a<Pb", "a\r\n<pb"},
    });
}

TEST(TextCleaner, HtmlToTextMatchesItsReplacementsAppliedItemByItem)
{
    // The one-pass break and comparison steps must give what the item lists give.
    const std::string greater = L("Width＞|Height＞|Width＜|Height＜");
    // The pieces include "<p" with no ">", mixed case, "<pre>" (which "<p" also matches) and lone
    // or partial multi-byte bytes. The replacements must therefore respect character boundaries
    // just as the item lists do.
    const std::vector<std::string> pieces = {"<p", "<P>", "</p>", "<BR>", "</ br>", "</br>", "<br />", "<pre>",
                                             "width", "HEIGHT", ">", "<", "x", " ", "\x81", "\x81\x30", L("中")};
    std::mt19937 random(11);
    RegexMatcher tags;
    tags.Create("<[\\s\\S]+?>");
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 10);
        for (int k = 0; k < count; ++k)
            text += pieces[random() % pieces.size()];
        // The reference prepends CRLF to each break item. Default options ignore case, so "<P>"
        // and "<BR>" are caught too.
        std::string expected = ReplaceEach(text, "<p|</p>|<br>|</ br>|</br>|<br />",
                                           "\r\n<p|\r\n</p>|\r\n<br>|\r\n</ br>|\r\n</br>|\r\n<br />");
        // The comparison items map in order onto the full-width targets converted to local text.
        expected = ReplaceEach(expected, "Width>|Height>|Width<|Height<", greater);
        // keepEntities keeps decoding out of the comparison, since the regex reference does not
        // decode.
        EXPECT_EQ(kCleaner.HtmlToText(text, true, {.keepEntities = true}), tags.Replace(expected)) << text;
    }
}

TEST(TextCleaner, LineAndCharacterOperations)
{
    RunCases({
        {"paragraphs spaced, blank lines gone", Applied(&TextCleaner::NormalizeParagraphs), "a\n \t　\nb\rc",
         "a\r\n\r\nb\r\n\r\nc"},
        {"urls", Applied(&TextCleaner::RemoveUrls), "see http://x.com/a?b=1 or www.y.cn/中文 end",
         "see  or 中文 end"},
        {"word chars", Applied(&TextCleaner::KeepWordChars), "a b-c,d.e!?", "ab-c,d.e"},
        {"hanzi and alnum", Applied(&TextCleaner::KeepHanziAndAlnum), "中a 1!，", "中a1"},
        {"unwrap links", Applied(&TextCleaner::UnwrapLinks), "<a href=x>t</a><b>", "t<b>"},
        {"whitespace", Applied(&TextCleaner::RemoveWhitespace), "a b\t　c\r\nd", "abcd"},
        {"trim lines", Applied(&TextCleaner::TrimLines), "  a  \r\n \t \r\n　b", "a\r\nb"},
        {"join lines", Applied(&TextCleaner::JoinLines), " \"a\" \r\n\"\"\r\n b\t", "ab"},
        {"remove links", Applied(&TextCleaner::RemoveLinks), "x<a href=1>t</a>y", "xy"},
    });
}

TEST(TextCleaner, StripTitleSuffixCutsAtTheFirstSeparator)
{
    // Each line is cut at its first hyphen, underscore or em dash, keeping what comes before it,
    // including a trailing blank. A line is cut only when both sides are non-empty, so "-x" and
    // "x-" stay whole.
    const Operation run = [](std::string_view text) { return kCleaner.StripTitleSuffix(text); };
    RunCases({
        {"hyphen", run, "Title - Site", "Title "},
        {"underscore, first wins", run, "新闻_频道-网站", "新闻"},
        {"em dash", run, "标题—网站", "标题"},
        {"nothing before the separator", run, "-x", "-x"},
        {"nothing after it", run, "x-", "x-"},
        {"each line on its own", run, "a-b\r\nc", "a\r\nc"},
    });
}

TEST(TextCleaner, ConvertPunctuationToFullWidthLeavesTagsAndNumbers)
{
    // Commas, full stops, "!" and "?" become full width outside tags. A half-width full stop and
    // the blank after it become one full-width stop. A full stop between digits becomes or stays
    // half width: "3．14" gives "3.14". Quotes alternate between opening and closing forms. The
    // last two arguments add extra source and target items.
    auto full = [](std::string_view text) { return kCleaner.ConvertPunctuation(text, true); };
    RunCases({
        {"full stop takes its space", full, "Hi, you.", "Hi， you。"},
        {"decimal points stay", full, "pi is 3.14 or 3．14!", "pi is 3.14 or 3.14！"},
        {"tags untouched", full, "<a href='x.html'>Hi, you.</a>", "<a href='x.html'>Hi， you。</a>"},
        {"double quotes", full, "say \"hello\" now", "say “hello” now"},
        {"single quotes", full, "say 'hi'", "say ‘hi’"},
        {"extra items", [](std::string_view t) { return kCleaner.ConvertPunctuation(t, true, "(|)", L("（|）")); },
         "f(x)", "f（x）"},
    });
    // With false the conversion runs the other way, and curly quotes become straight ones.
    RunCases({
        {"back to half-width", [](std::string_view t) { return kCleaner.ConvertPunctuation(t, false); },
         "你好，世界。“引”‘号’？！；：", "你好,世界.\"引\"'号'?!;:"},
    });
}

TEST(TagMask, MasksInnermostTagsAndRestoresThem)
{
    TagMask mask;
    // With no placeholder given, each masked tag becomes ten 0xFF bytes.
    const std::string placeholder(10, '\xFF');
    // Mask stores the removed tags in the TagMask object, and Restore reads them back from it.
    // Restore must therefore run on the same object as the Mask whose tags it restores.
    EXPECT_EQ(mask.Mask("a<b>c<d>e"), "a" + placeholder + "c" + placeholder + "e");
    EXPECT_EQ(mask.Restore(mask.Mask("a<b>c<d>e")), "a<b>c<d>e");
    // An outer ">" without its own "<" stays a character.
    EXPECT_EQ(mask.Mask("a<b>c>d", "#"), "a#c>d");
    EXPECT_EQ(mask.Restore("a#c>d"), "a<b>c>d");
    EXPECT_EQ(mask.Mask("1 > 2 <i>z</i>", "#"), "1 > 2 #z#");
    // Placeholders beyond the listed tags stay; the last ones take the tags.
    EXPECT_EQ(mask.Mask("<x>", "#"), "#");
    EXPECT_EQ(mask.Restore("#-#"), "#-<x>");
    // A keep-list mask leaves the earlier tags listed.
    EXPECT_EQ(mask.Mask("<y>", "#", true), "#");
    EXPECT_EQ(mask.Restore("#"), "<x>");
}

TEST(TagMask, LongRunsOfBracketsStayLinear)
{
    // One "<" followed by 200,000 "x>". Only the first "x>" closes a tag, so the masked text
    // starts "#x" and the rest stays as it is. Both Mask and Restore must finish on this text, and
    // the round trip must give it back.
    std::string text = "<";
    for (int i = 0; i < 200000; ++i)
        text += "x>";
    TagMask mask;
    const std::string masked = mask.Mask(text, "#");
    EXPECT_EQ(masked.substr(0, 2), "#x");
    EXPECT_EQ(mask.Restore(masked), text);
}

// sources and targets are item lists split at "|" unless options.separator names another
// separator.
struct ReplaceCase {
    const char* name;
    std::string text, sources, targets;
    ReplaceOptions options;
    std::string expected;
};

TEST(ReplaceEach, ItemByItem)
{
    // Items apply in order to the whole text, so "ab" becomes "bb" and then "cc". Missing targets
    // are empty, which deletes "b" and "c", unless fillFromFirst repeats the first target. count
    // limits the replacements each item makes. Empty source items are skipped, so in "||a" only
    // "a" is replaced, by the third target "z".
    const std::vector<ReplaceCase> cases = {
        {"case ignored by default", "aAa", "a", "b", {}, "bbb"},
        {"case sensitive", "aAa", "a", "b", {.caseSensitive = true}, "bAb"},
        {"count limits each item", "aAa", "a", "b", {.count = 2}, "bba"},
        {"targets padded with empty items", "abc", "a|b|c", "x", {}, "x"},
        {"fill from first", "abc", "a|b|c", "x", {.fillFromFirst = true}, "xxx"},
        {"extra targets cut", "ab", "a", "1|2|3", {}, "1b"},
        {"each item sees the results before it", "ab", "a|b", "b|c", {}, "cc"},
        {"empty source item replaces nothing", "a|b", "||a", "x|y|z", {}, "z|b"},
        {"own separator", "a|b,c", "|,,", "-", {.separator = ","}, "a-b,c"},
        {"target holding the source is not rescanned", "<p><p>", "<p", "\r\n<p", {}, "\r\n<p>\r\n<p>"},
        {"no match inside a double-byte character", "\x81" "aa", "a", "b", {}, "\x81" "ab"},
        {"no match in a four-byte character", "\x81\x30\x81\x30" "0", "0", "z", {}, "\x81\x30\x81\x30" "z"},
        {"lone lead byte at the end", "a\x81", "a", "b", {}, "b\x81"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceEach(c.text, c.sources, c.targets, c.options), c.expected) << c.name;
}

TEST(ReplaceEach, BlockReplacementOfALoneByteAgreesWithSearching)
{
    // Every occurrence of a byte that never lies inside a character is replaced a block
    // at a time; a count that is never reached takes the searching path instead.
    const char alphabet[] = {'<', '>', 'a', ' ', '\x81', '\xFE', '0'};
    const std::string targets[] = {"", "x", " <", "0123456789abcdef", "0123456789abcdefg"};
    std::mt19937 random(13);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Some texts long enough for the counting to carry its tallies over many blocks.
        for (size_t k = random() % (round % 10 == 0 ? 12000 : 80); k > 0; --k)
            text += alphabet[random() % std::size(alphabet)];
        // The source is always a single "<" or ">".
        const std::string source(1, random() % 2 ? '<' : '>');
        const std::string& target = targets[random() % std::size(targets)];
        // A count of 1 << 30 is never reached, so the second call takes the searching path and
        // both paths must agree.
        EXPECT_EQ(ReplaceEach(text, source, target, {.caseSensitive = true}),
                  ReplaceEach(text, source, target, {.caseSensitive = true, .count = 1 << 30}))
            << round;
    }
    // A byte in every lane of every block.
    const std::string run(5000, '<');
    // Each of the 5000 "<" bytes becomes "ab", giving 10000 bytes.
    EXPECT_EQ(ReplaceEach(run, "<", "ab", {.caseSensitive = true}).size(), 10000u);
}

TEST(ReplaceEach, NormalizeLineBreaks)
{
    // CR, LF and CRLF each become one CRLF, so "\n\r\r\n" holds three breaks. Only the lower-case
    // "[#rn#]" placeholder is converted.
    EXPECT_EQ(NormalizeLineBreaks("a\rb\nc\r\nd"), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(NormalizeLineBreaks("\n\r\r\n"), "\r\n\r\n\r\n");
    EXPECT_EQ(NormalizeLineBreaks("x[#rn#]y[#RN#]"), "x\r\ny[#RN#]");
    // A "[" that is a trail byte starts no placeholder.
    EXPECT_EQ(NormalizeLineBreaks("\x81[#rn#]"), "\x81[#rn#]");
}

TEST(DecodeEntities, NamedAndNumericReferences)
{
    // Named references come from a fixed table and ignore case, while numeric ones may be decimal
    // or hex. A reference without ";" stays as it is. "&#0;" and "&#;" vanish.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"&#20013;", "中"},
        {"&#x4E2D;|&#X4e2d;", "中|中"},
        {"a&nbsp;b", "a b"},
        {"&amp;lt;", "<"},
        {"&amp;amp;lt;", "&amp;lt;"}, // "&amp;" is replaced once, not again
        {"&AMP;&Lt;&QUOT;", "&<\""},
        {"&Prime;&prime;", "′′"}, // case ignored: the earlier table item takes both
        {"&hellip;&sim;&there4;&perp;", "…～∴⊥"},
        {"&#20013", "&#20013"},
        {"x&#0;y", "xy"},
        {"&#;", ""},
        {"&#65&#59;", "A"}, // the right reference's ";" ends the left one
        {"&#65&#66", "&#65&#66"},
        {"&#x1F600;", "😀"},
        {"&#xD800;", "?"},
        {"&unknown; & ;", "&unknown; & ;"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(Utf8Text(DecodeEntities(L(input))), expected) << input;
    // With true only named references are decoded, and numeric ones are left as they are.
    EXPECT_EQ(DecodeEntities("&lt;&#65;", true), "<&#65;");
}

TEST(DecodeEntities, NamedPassMatchesTheTableAppliedItemByItem)
{
    // The single pass must give what forty whole-text replacements in table order give.
    const std::string sources =
        "&amp;|&ndash;|&mdash;|&ldquo;|&rdquo;|&nbsp;|&lt;|&gt;|&quot;|&times;|&divide;|&middot;|"
        "&hellip;|&lsquo;|&rsquo;|&permil;|&prime;|&Prime;|&larr;|&uarr;|"
        "&rarr;|&darr;|&radic;|&prop;|&infin;|&ang;|&and;|&or;|&cap;|&cup;|&int;|&there4;|"
        "&sim;|&asymp;|&ne;|&equiv;|&le;|&ge;|&oplus;|&perp;";
    // The targets are converted to local text, and their order pairs them with the sources.
    const std::string targets = L("&|–|—|“|”| |<|>|\"|×|÷|·|…|‘|’|‰|′|″|←|↑|"
                                  "→|↓|√|∝|∞|∠|∧|∨|∩|∪|∫|∴|～|≈|≠|≡|≤|≥|⊕|⊥");
    // The pieces split entity names across boundaries and mix cases. "&amp;" is included to show
    // that its "&" output is not read again as a reference start.
    const std::vector<std::string> pieces = {"&", "amp;", "AMP;", "lt;", "Prime;", "gt", ";", "x", L("中"),
                                             "&amp;", "nbsp;", "#", "&quot;", "le;", "perp;",
                                             "there4;", "HELLIP;", "hellips;", "l", "e;"};
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 8);
        for (int k = 0; k < count; ++k)
            text += pieces[random() % pieces.size()];
        EXPECT_EQ(DecodeEntities(text, true), ReplaceEach(text, sources, targets)) << text;
    }
}

// The numeric references as their steps are written: from the last "&#" towards the
// start, each taking the first ";" after it in the text as it is by then.
std::string NumericReferencesBySteps(std::string text)
{
    // before is the exclusive limit for the next backward search. Setting it to the found position
    // skips that reference on the next round.
    for (size_t before = text.size(); before > 0;) {
        const size_t at = text.rfind("&#", before - 1);
        if (at == std::string::npos)
            break;
        before = at;
        const size_t semi = text.find(';', at);
        // A reference with no ";" after it stays, but the search still goes on to its left.
        if (semi == std::string::npos)
            continue;
        const std::string digits = text.substr(at + 2, semi - at - 2);
        std::uint32_t value = 0;
        // Only leading decimal digits count, and the loop stops at the first non-digit.
        for (size_t k = 0; k < digits.size() && digits[k] >= '0' && digits[k] <= '9'; ++k)
            value = value * 10u + static_cast<std::uint32_t>(digits[k] - '0');
        // A zero decimal value, from no leading digit or from "0", sends the text after the first
        // character to HexValue. For example "x41" gives 0x41, and an empty string gives 0.
        const std::int32_t code =
            value != 0 ? static_cast<std::int32_t>(value) : HexValue(digits.empty() ? digits : digits.substr(1));
        // The whole reference, including its ";", is replaced. Code 0 gives an empty string, so
        // "&#0;" disappears.
        text.replace(at, semi - at + 1, CodeUnitToText(code));
    }
    return text;
}

TEST(DecodeEntities, NumericPassFollowsItsSteps)
{
    // "&#59;" gives a ";" that a reference to its left may take; "&#38;#" gives a new "&#".
    const std::vector<std::string> pieces = {"&#", "65", "x4e2d", ";", "&#20013;", "&#59;", "&#38;", "#", "&",
                                             "a", L("中"), "&#x41;", "0", "&lt;"};
    std::mt19937 random(11);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        for (size_t k = 1 + random() % 10; k > 0; --k)
            text += pieces[random() % pieces.size()];
        // The full decode must equal the named-only decode followed by the right-to-left numeric
        // steps. For example "&#65&#59;" becomes "&#65;" and then "A". ASSERT stops at the first
        // text that differs.
        ASSERT_EQ(DecodeEntities(text), NumericReferencesBySteps(DecodeEntities(text, true))) << text;
    }
}

TEST(DecodeEntities, HexValueAndCodeUnits)
{
    EXPECT_EQ(HexValue("4E2D"), 0x4E2D);
    EXPECT_EQ(HexValue("4e2d"), 0x4E2D);
    EXPECT_EQ(HexValue(""), 0);
    EXPECT_EQ(HexValue("G"), -2);
    EXPECT_EQ(HexValue("1G"), 14);
    EXPECT_EQ(HexValue("FFFFFFFFF"), -1); // wraps at 32 bits instead of overflowing

    EXPECT_EQ(CodeUnitToText(0), "");
    EXPECT_EQ(CodeUnitToText(0x41), "A");
    EXPECT_EQ(Utf8Text(CodeUnitToText(0x4E2D)), "中");
    EXPECT_EQ(CodeUnitToText(0x00410042), "BA"); // low unit first, then the high one
    EXPECT_EQ(CodeUnitToText(0x00420000), "");   // ends at the first NUL
    EXPECT_EQ(Utf8Text(CodeUnitToText(0x1F600)), "😀");
}

TEST(LeftChars, CountsDoubleByteCharactersAndLineBreaksAsOne)
{
    // 中, a, the CRLF pair and b count as one character each, for four in all.
    const std::string text = L("中a\r\nb");
    EXPECT_EQ(CharCount(text), 4);
    EXPECT_EQ(CharCount(""), 0);
    // A positive n takes the first n characters, or all of them when n exceeds the count. A
    // negative n drops -n characters from the end: -1 leaves "中a\r\n", and -4 or less leaves
    // nothing. Zero gives an empty string.
    const std::vector<std::pair<int, std::string>> cases = {
        {2, "中a"}, {-1, "中a\r\n"}, {-4, ""}, {-9, ""}, {0, ""}, {1, "中"}, {10, "中a\r\nb"},
    };
    for (const auto& [n, expected] : cases)
        EXPECT_EQ(Utf8Text(LeftChars(text, n)), expected) << n;
}

} // namespace
} // namespace harvina
