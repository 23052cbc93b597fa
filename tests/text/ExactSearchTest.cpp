// Searches over pages whose single constructs run far past 64K characters give
// exactly what the plain engine gives, match for match.
#include "engine/DomainFilter.h"
#include "engine/PageWorker.h"
#include "platform/Charset.h"
#include "platform/RegexSubject.h"
#include "tests/text/LargePages.h"
#include "tests/text/PageChain.h"
#include "tests/text/ReferenceRegex.h"
#include "text/RegexMatcher.h"
#include "text/ReplaceEach.h"
#include "text/TextCleaner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace harvina {
namespace {

using testing::LargePages;
using testing::ReferenceRegex;

// The system's patterns: every cleaner operation's, the two of the domain filters,
// the markup reader's and those inside the punctuation conversion.
std::vector<std::string> SystemPatterns()
{
    const TextCleaner cleaner;
    HtmlToTextOptions withLinks;
    withLinks.removeLinks = true;
    return {
        AddressPattern(),
        CleanupPattern(),
        LocalText("[\\s　]{0,10}=[\\s　]{0,10}"),
        cleaner.NormalizeParagraphs({}, false),
        cleaner.RemoveUrls({}, false),
        cleaner.KeepWordChars({}, false),
        cleaner.KeepHanziAndAlnum({}, false),
        cleaner.HtmlToText({}, false),
        cleaner.HtmlToText({}, false, withLinks),
        cleaner.UnwrapLinks({}, false),
        cleaner.RemoveNonContent({}, false),
        cleaner.RemoveComments({}, false),
        cleaner.RemoveWhitespace({}, false),
        cleaner.TrimLines({}, false),
        cleaner.JoinLines({}, false),
        cleaner.RemoveLinks({}, false),
        LocalText("(.+?)(-|_|—).+"),
        LocalText("(\\d+)([\\.．])(\\d+)"),
        LocalText("(\\d+)⊥(\\d+)"),
        "\"([^\"]+)\"",
        "'([^']+)'",
    };
}

// Every match with its offset and groups, and the text with the matches removed,
// as the matcher gives them and as the plain engine gives them.
void ExpectSameAsPlainEngine(const std::string& pattern, const std::string& subject, const std::string& where,
                             ReferenceRegex::Engine engine = ReferenceRegex::Engine::kJit)
{
    const ReferenceRegex reference(pattern, engine);
    const std::vector<std::vector<size_t>> expected = reference.Matches(subject);
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Create(pattern));
    const int count = matcher.Execute(subject);
    ASSERT_EQ(static_cast<size_t>(count), expected.size()) << where << ": " << Utf8Text(pattern);
    const RegexSubject characters(subject);
    for (int i = 1; i <= count; ++i) {
        const std::vector<size_t>& spans = expected[static_cast<size_t>(i - 1)];
        int offset = -1;
        const std::string text = matcher.MatchTextAt(i, &offset);
        ASSERT_EQ(characters.ByteOffset(static_cast<size_t>(offset)), spans[0]) << where << " match " << i;
        ASSERT_EQ(text, subject.substr(spans[0], spans[1] - spans[0])) << where << " match " << i;
        for (size_t group = 1; 2 * group < spans.size(); ++group) {
            const std::string want = spans[2 * group] == ReferenceRegex::kUnset
                                         ? std::string()
                                         : subject.substr(spans[2 * group], spans[2 * group + 1] - spans[2 * group]);
            ASSERT_EQ(matcher.SubMatchText(i, static_cast<int>(group)), want) << where << " match " << i;
        }
    }
    EXPECT_EQ(matcher.Replace(subject), reference.Replace(subject)) << where << ": " << Utf8Text(pattern);
}

TEST(ExactSearch, LargeConstructsGiveWhatThePlainEngineGives)
{
    for (const auto& [name, fetched] : LargePages()) {
        const testing::ChainOutput expected = testing::ReferenceChain(fetched);
        for (const auto& got : {testing::RunChain(fetched), testing::RunPageTextPassChain(fetched)}) {
            EXPECT_EQ(got.textDomains.size(), expected.textDomains.size()) << name;
            EXPECT_EQ(got.links.size(), expected.links.size()) << name;
            EXPECT_TRUE(got == expected) << name;
        }
    }
}

TEST(ExactSearch, EverySystemPatternOnEveryStageOfLargePages)
{
    const TextCleaner cleaner;
    for (const auto& [name, fetched] : LargePages()) {
        const std::string page = SpaceMarkup(fetched);
        const std::string noComments = cleaner.RemoveComments(page, true);
        const std::string content = cleaner.RemoveNonContent(noComments, true);
        const std::string text = cleaner.HtmlToText(content, true);
        for (const std::string& pattern : SystemPatterns()) {
            ExpectSameAsPlainEngine(pattern, page, name + ", spaced page");
            ExpectSameAsPlainEngine(pattern, content, name + ", content");
            ExpectSameAsPlainEngine(pattern, text, name + ", text");
        }
    }
}

// Short texts made of the pieces the patterns turn on, in every order: brackets and
// names of every case, line breaks, blanks and the ideographic space, scheme and host
// characters, endings, and bytes that start no character or start one whose trail
// byte looks like ASCII.
std::string PieceText(std::mt19937& random)
{
    static const std::vector<std::string> pieces = {
        "<", ">", "/", "!", "-", "*", "=", ".", ":", "\r", "\n", "\r\n", " ", "\t", "\x0B", "a", "Z", "9", "_",
        "[", "`", "w", "W", "<!--", "-->", "/*", "*/", "<head", "<HEAD>", "/head>", "<header>", "<input", "<inPut x>",
        "<script", "</SCRIPT>", "/script>", "<style", "/style>", "<select", "/select>", "<button", "/button>",
        "<object", "/object>", "<textarea", "</textarea>", "<TEXTAREA ", "<a", "</a>", "/a>", "://", "http://", "www",
        "www.", ".com", ".CN", ".net", ".info", ".wang", ".x", "..", ".-", "-.", "p>", "<p", "<br>", "Width>",
        LocalText("　"), "\xA1", "\x80", "\xFF", std::string("\0", 1), "\x81\x30\x81\x30", "\x81\x30",
        "\x81\x77", "\x81" "w", "\xB0\x3E", LocalText("中"), LocalText("文"), "\x81\x2E", "Width", "height",
        "HEIGHT", "wiDth", "</p>", "</P", "<br />", "</ br>", "</br>", "<BR>", "<pre", "&amp;", "&lt;", "&#20013;",
        // Runs of two-byte characters longer than the scans' sixteen-byte blocks.
        LocalText("中文中文中文中文中"), LocalText("网址大全网址大全网址") + "\x81" "w",
    };
    std::string text;
    for (size_t k = random() % 40; k > 0; --k)
        text += pieces[random() % pieces.size()];
    return text;
}

TEST(ExactSearch, SystemPatternsOnShortTextsOfTheirOwnPieces)
{
    std::mt19937 random(29);
    for (int round = 0; round < 1500; ++round) {
        const std::string text = PieceText(random);
        for (const std::string& pattern : SystemPatterns())
            ExpectSameAsPlainEngine(pattern, text, "round " + std::to_string(round),
                                    ReferenceRegex::Engine::kInterpreter);
        if (::testing::Test::HasFailure())
            return;
    }
}

// The cleaner's one-pass line breaks, guarded brackets and tag removal against the
// three steps one after the other.
TEST(ExactSearch, HtmlToTextOnShortTextsOfItsPieces)
{
    const TextCleaner cleaner;
    std::mt19937 random(31);
    for (int round = 0; round < 20000; ++round) {
        // Every other text ends in a break item that no ">" closes.
        const std::string text = PieceText(random) + (round % 2 ? "<P" : "");
        ASSERT_EQ(cleaner.HtmlToText(text, true),
                  testing::ReferenceHtmlToText(text, ReferenceRegex::Engine::kInterpreter))
            << "round " << round;
    }
}

} // namespace
} // namespace harvina
