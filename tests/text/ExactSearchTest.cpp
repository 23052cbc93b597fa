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
void ExpectSameAsPlainEngine(const std::string& pattern, const std::string& subject, const std::string& where)
{
    const ReferenceRegex reference(pattern);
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
        const testing::ChainOutput got = testing::RunChain(fetched);
        EXPECT_EQ(got.textDomains.size(), expected.textDomains.size()) << name;
        EXPECT_EQ(got.links.size(), expected.links.size()) << name;
        EXPECT_TRUE(got == expected) << name;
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

} // namespace
} // namespace harvina
