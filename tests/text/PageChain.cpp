/*
 * Runs the page-processing chain twice so tests can compare the results. RunChain uses the working
 * TextCleaner, RegexMatcher and MarkupReader. ReferenceChain repeats each step with ReferenceRegex
 * and ReplaceEach. Both space out the markup, clean it to text, pull addresses from the text and
 * reduce them to domains, then read every "a" element of the spaced page into one short line each.
 */
#include "tests/text/PageChain.h"

#include "engine/DomainFilter.h"
#include "engine/HostCleanup.h"
#include "engine/PageWorker.h"
#include "platform/Charset.h"
#include "tests/text/ReferenceRegex.h"
#include "text/DecodeEntities.h"
#include "text/MarkupReader.h"
#include "text/RegexMatcher.h"
#include "text/ReplaceEach.h"
#include "text/TextCleaner.h"
#include "text/TextSearch.h"

namespace harvina::testing {
namespace {

std::string Describe(const LinkCandidate& link)
{
    // Two flag characters, a space, then the domain; e.g. an image link with no host to "a.cn"
    // gives "i- a.cn".
    return std::string(link.wrapsImage ? "i" : "-") + (link.hasHost ? "h " : "- ") + link.domain;
}

} // namespace

ChainOutput RunChain(std::string_view fetched)
{
    const std::string page = SpaceMarkup(fetched);
    ChainOutput out;
    const TextCleaner cleaner;
    // The order holds: comments go first, then non-content blocks, and only then is markup turned
    // into text.
    out.text = cleaner.HtmlToText(cleaner.RemoveNonContent(cleaner.RemoveComments(page, true), true), true);
    RegexMatcher address;
    RegexMatcher cleanup;
    address.Create(AddressPattern());
    cleanup.Create(CleanupPattern());
    const int n = address.Execute(out.text);
    // Matches are numbered from 1 up to the count Execute returns.
    for (int k = 1; k <= n; ++k)
        out.textDomains.push_back(DomainOfTextMatch(cleanup, address.MatchText(k)));
    MarkupReader reader;
    // Links are read from the spaced page, not from the cleaned text.
    reader.FindAll(page, "a");
    for (int k = 1; k <= reader.Count(); ++k)
        out.links.push_back(Describe(ReadLinkElement(reader, reader.Item(k))));
    return out;
}

ChainOutput ReferenceChain(std::string_view fetched, ReferenceRegex::Engine engine)
{
    const TextCleaner cleaner;
    const ReplaceOptions exact{.caseSensitive = true};
    // Puts a space before each "<" and after each ">", matching case exactly.
    const std::string page = ReplaceEach(ReplaceEach(fetched, "<", " <", exact), ">", "> ", exact);
    // The result of each cleaner call with an empty text and false serves as the pattern for the
    // reference engine.
    std::string text = ReferenceRegex(cleaner.RemoveComments({}, false), engine).Replace(page);
    text = ReferenceRegex(cleaner.RemoveNonContent({}, false), engine).Replace(text);
    text = ReplaceEach(text, "<p|</p>|<br>|</ br>|</br>|<br />",
                       "\r\n<p|\r\n</p>|\r\n<br>|\r\n</ br>|\r\n</br>|\r\n<br />");
    text = ReplaceEach(text, "Width>|Height>|Width<|Height<", LocalText("Width＞|Height＞|Width＜|Height＜"));
    // Entities are decoded only after the tags are stripped, so a decoded "<" cannot be removed as
    // a tag.
    text = DecodeEntities(ReferenceRegex(cleaner.HtmlToText({}, false), engine).Replace(text));

    ChainOutput out;
    out.text = text;
    const ReferenceRegex cleanup(CleanupPattern(), engine);
    for (const std::string& match : ReferenceRegex(AddressPattern(), engine).MatchTexts(text))
        out.textDomains.push_back(CleanHost(LowerLocalText(cleanup.Replace(HostOfAddress(match)))));

    const ReferenceRegex equals(LocalText("[\\s　]{0,10}=[\\s　]{0,10}"), engine);
    MarkupReader reader;
    reader.FindAll(page, "a");
    for (int k = 1; k <= reader.Count(); ++k) {
        // Closes up to ten blanks, ideographic space included, on each side of "=" before the
        // element is read.
        const std::string element = equals.Replace(reader.Item(k, true), "=");
        out.links.push_back(Describe(ReadLinkElement(reader, element)));
    }
    return out;
}

} // namespace harvina::testing
