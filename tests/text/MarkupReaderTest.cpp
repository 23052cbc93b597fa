/*
 * Tests MarkupReader on fixed cases and against step-by-step readings written here from
 * TextBetween, FindLocalText and plain string searches. Those readings are fed random pages built
 * by mt19937 with fixed seeds. FindAll and FindAllInPlace record element spans that Item reads by
 * 1-based index, and Scan reads one element without replacing the recorded document. Attribute
 * reads or writes a value in a copy, and Query selects or removes elements by a selector.
 */
#include "platform/Charset.h"
#include "text/MarkupReader.h"
#include "text/TextBetween.h"
#include "text/TextSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace harvina {
namespace {

// Item is 1-based, so k runs from 1 to Count; the one-argument Item is the tidied form (see
// ItemBoundsAndEqualsTidying).
std::vector<std::string> Items(MarkupReader& reader)
{
    std::vector<std::string> items;
    for (int k = 1; k <= reader.Count(); ++k)
        items.push_back(reader.Item(k));
    return items;
}

using Strings = std::vector<std::string>;

TEST(MarkupReader, FindAllByName)
{
    struct Case {
        const char* name;
        std::string page;
        std::string tags;
        Strings expected;
    };
    // The rules these cases show: a name must be followed by a byte that is not a letter or digit,
    // so "abbr" is left out while "a:b" and "a-1" count. A nested element ends at the closing that
    // balances it. An opening with no closing is its own item. An opening with no later ">" gives
    // nothing. Several names give each name's items as a group, in the order the names are given.
    const std::vector<Case> cases = {
        {"longer names are not a, case kept", "<a href=x>1</a><abbr>2</abbr><A HREF=y>3</A>", "a",
         {"<a href=x>1</a>", "<A HREF=y>3</A>"}},
        {"upper-case name", "<a>1</a><A>2</A>", "A", {"<a>1</a>", "<A>2</A>"}},
        {"nested: outer first, to the last closing", "<a>1<a>2</a>3</a>", "a", {"<a>1<a>2</a>3</a>", "<a>2</a>"}},
        {"no closing tag: the opening tag alone", "<a href=x>text", "a", {"<a href=x>"}},
        {"self-closing", "<a href=x/>t</a>", "a", {"<a href=x/>"}},
        {"unclosed nested self-closing keeps the outer open", "<a>1<a href=y />2</a>", "a",
         {"<a>", "<a href=y />"}},
        {"opening without a later >", "<a href=x", "a", {}},
        {"names in the order given", "<img src=1><a>x</a><img src=2>", "a|img", {"<a>x</a>", "<img src=1>", "<img src=2>"}},
        {"name ended by other bytes", "<a:b>x</a:b><a-1>y<a/>", "a", {"<a:b>", "<a-1>", "<a/>"}},
        {"multibyte text inside", LocalText("<a>中文</a>"), "a", {LocalText("<a>中文</a>")}},
    };
    for (const auto& c : cases) {
        // A fresh reader for each case keeps one case's spans out of the next.
        MarkupReader reader;
        EXPECT_EQ(reader.FindAll(c.page, c.tags), static_cast<int>(c.expected.size())) << c.name;
        EXPECT_EQ(Items(reader), c.expected) << c.name;
    }
}

TEST(MarkupReader, CaseSensitiveScanAndAnyTag)
{
    MarkupReader reader;
    // With ignoreCase false, "<A>" is not an "a" element, leaving one item.
    EXPECT_EQ(reader.FindAll("<a>1</a><A>2</A>", "a", {.ignoreCase = false}), 1);
    EXPECT_EQ(reader.Item(1), "<a>1</a>");

    const std::string page = "<!-- c --><div class=x><p>t</p></div><br/>";
    // An empty name list takes every element, the comment included, in start order, so the nested
    // p comes after its div.
    EXPECT_EQ(reader.FindAll(page, ""), 4);
    EXPECT_EQ(Items(reader), (Strings{"<!-- c -->", "<div class=x><p>t</p></div>", "<p>t</p>", "<br/>"}));
    // With lettersOnly the comment is no longer counted, leaving 3, and the div becomes item 1.
    EXPECT_EQ(reader.FindAll(page, "", {.lettersOnly = true}), 3);
    EXPECT_EQ(reader.Item(1), "<div class=x><p>t</p></div>");
}

TEST(MarkupReader, ItemBoundsAndEqualsTidying)
{
    MarkupReader reader;
    ASSERT_EQ(reader.FindAll("<a href = 'x'  title\t=\r\n\"t\">1</a>", "a"), 1);
    // Any index outside 1 to Count, whether 0, 2 or -1, gives an empty string.
    EXPECT_EQ(reader.Item(0), "");
    EXPECT_EQ(reader.Item(2), "");
    EXPECT_EQ(reader.Item(-1), "");
    // The tidied form drops blanks around "=", including tab and line breaks, but keeps the double
    // space between the attributes.
    EXPECT_EQ(reader.Item(1), "<a href='x'  title=\"t\">1</a>");
    EXPECT_EQ(reader.Item(1, true), "<a href = 'x'  title\t=\r\n\"t\">1</a>");
    // At most ten blanks on each side go.
    const std::string elevenBlanks = std::string("a").append(11, ' ').append("=b");
    // Eleven spaces before "=": ten go and one stays, giving "a =b".
    EXPECT_EQ(reader.NormalizeEquals(elevenBlanks), "a =b");
    // Ideographic spaces count as blanks on both sides.
    EXPECT_EQ(reader.NormalizeEquals(LocalText("a　=　b")), "a=b");

    reader.Reset();
    EXPECT_EQ(reader.Count(), 1); // the spans stay, the document is gone
    // After Reset the count stays 1, but Item has no document to read and gives "".
    EXPECT_EQ(reader.Item(1), "");
}

TEST(MarkupReader, FilterByAttributesAndKeywords)
{
    // Five anchors: the class written in three ways, one with only an id, one with only data-x.
    const std::string page = "<a class=\"nav\" id=1>1</a><a class='NAV main' id=2>2</a>"
                             "<a class=nav>3</a><a id=4>4</a><a data-x=y>5</a>";
    struct Case {
        const char* name;
        MarkupFilter filter;
        Strings expected; // the texts inside
    };
    // In these cases, values match in any quoting with case ignored, and containsValues also takes
    // "nav" inside "NAV main". An empty value with allAttributes asks only that the attribute be
    // present. Keywords are split on "|", and any one or all of them must appear.
    const std::vector<Case> cases = {
        {"value in any quoting, case ignored", {.attributeNames = {"class"}, .attributeValues = {"nav"}}, {"1", "3"}},
        {"contains", {.attributeNames = {"class"}, .attributeValues = {"nav"}, .containsValues = true}, {"1", "2", "3"}},
        {"present at all", {.attributeNames = {"id"}}, {"1", "2", "4"}},
        {"any attribute", {.attributeNames = {"class", "id"}, .attributeValues = {"nav", "4"}}, {"1", "3", "4"}},
        {"all attributes", {.attributeNames = {"class", "id"}, .attributeValues = {"nav", ""}, .allAttributes = true},
         {"1"}},
        {"keywords, any one", {.keywords = "id=2|data-x"}, {"2", "5"}},
        {"keywords, all", {.keywords = "class|id", .allAttributes = true}, {"1", "2"}},
    };
    for (const auto& c : cases) {
        MarkupFilter filter = c.filter;
        // A copy of the case is taken so innerOnly can be set, making Items hold the texts inside,
        // as the cases' expected lists are written.
        filter.innerOnly = true;
        MarkupReader reader;
        reader.FindAll(page, "a", filter);
        EXPECT_EQ(Items(reader), c.expected) << c.name;
    }
}

TEST(MarkupReader, InnerOnlySpans)
{
    MarkupReader reader;
    // A self-closing anchor and an unclosed one still count as items, each with empty inner text,
    // giving 3.
    EXPECT_EQ(reader.FindAll("<a href=x>t<b>u</b></a><a/><a>open", "a", {.innerOnly = true}), 3);
    EXPECT_EQ(Items(reader), (Strings{"t<b>u</b>", "", ""}));
}

TEST(MarkupReader, Attribute)
{
    const MarkupReader reader;
    // In these cases, quotes are stripped, a bare value ends at a space or ">", the name's case is
    // ignored, and blanks around the value are trimmed. "data-href" is found when no href is
    // present, through the second prefix.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<a href=\"u\">", "u"},
        {"<a href='u'>", "u"},
        {"<a href=u title=t>", "u"},
        {"<a href=u>", "u"},
        {"<a href=p.html>next page</a>", "p.html"},
        {"<a HREF=\"u\">", "u"},
        {"<a href=\"\" title=t>", ""},
        {"<a href='' title=t>", ""},
        {"<a data-href=\"d\">", "d"},
        {"<a title=t>", ""},
        {LocalText("<a href=\"　u \">"), "u"},
    };
    for (const auto& [element, expected] : cases)
        EXPECT_EQ(reader.Attribute(element, "href"), expected) << element;
}

// The reading of an attribute as its steps are written: two passes of prefixes, each
// trying the double-quoted, single-quoted and bare forms through TextBetween.
std::string AttributeBySteps(const std::string& element, const std::string& name)
{
    // A needle counts as present when FindLocalText gives an offset of zero or more.
    const auto contains = [&](const std::string& needle) { return FindLocalText(element, needle, 1, true) >= 0; };
    // The spaced prefix is tried first, so " href=" is taken before the "href=" inside
    // "data-href="; the second pass, without the space, finds the name anywhere, as in "<a
    // data-href=\"d\">", which gives "d".
    for (const std::string& prefix : {" " + name + "=", name + "="}) {
        for (const std::string quote : {"\"", "'"}) {
            const std::string value = TextBetween(element, prefix + quote, quote);
            // An empty quoted value is accepted only when its two quotes are adjacent, so href=""
            // gives "" and does not fall through to the bare form.
            if (!value.empty() || contains(prefix + quote + quote))
                return value;
        }
        // The bare value is the shorter of the text up to a space and the text up to ">", with an
        // empty ">" reading falling back to the space one. For "<a href=p.html>next page</a>",
        // bySpace is "p.html>next" and byBracket "p.html", so "p.html" is taken.
        const std::string bySpace = TextBetween(element, prefix, " ");
        const std::string byBracket = TextBetween(element, prefix, ">");
        const std::string value =
            !byBracket.empty() && (bySpace.empty() || byBracket.size() < bySpace.size()) ? byBracket : bySpace;
        if (!value.empty())
            return value;
    }
    return {};
}

// Spaces and ideographic spaces off both ends, by whole characters: a wide
// space's bytes that end another character are not one.
std::string TrimmedBlanks(const std::string& text)
{
    const std::string wide = LocalText("　");
    std::vector<std::string> characters;
    // Splits the text into characters: a lead byte from 0x81 to 0xFE followed by 0x40 to 0xFE
    // (except 0x7F) makes two bytes. A lead, digit, lead, digit run makes four, as
    // "\x81\x30\x81\x30" does. Any other byte stands alone.
    for (size_t i = 0; i < text.size();) {
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        size_t unit = 1;
        // A lead byte at the last position has no byte after it and stays a unit of one.
        if (byte(i) >= 0x81 && byte(i) <= 0xFE && i + 1 < text.size()) {
            if ((byte(i + 1) >= 0x40 && byte(i + 1) <= 0xFE && byte(i + 1) != 0x7F))
                unit = 2;
            else if (byte(i + 1) >= '0' && byte(i + 1) <= '9' && i + 3 < text.size() && byte(i + 2) >= 0x81 &&
                     byte(i + 2) <= 0xFE && byte(i + 3) >= '0' && byte(i + 3) <= '9')
                unit = 4;
        }
        characters.push_back(text.substr(i, unit));
        i += unit;
    }
    // Only the ASCII space and the ideographic space count as blanks; tabs and line breaks stay.
    const auto blank = [&](const std::string& c) { return c == " " || c == wide; };
    size_t first = 0;
    size_t last = characters.size();
    // Trimming whole units keeps a byte pair that spans two characters, but looks like a wide
    // space, from being taken off.
    while (first < last && blank(characters[first]))
        ++first;
    while (last > first && blank(characters[last - 1]))
        --last;
    std::string out;
    for (size_t k = first; k < last; ++k)
        out += characters[k];
    return out;
}

TEST(MarkupReader, AttributeReadingFollowsItsSteps)
{
    const std::vector<std::string> pieces = {
        "<a", " ", "href", "HREF", "=", "\"", "'", ">", "x", "u.com", "data-", "''", "\xB0", "\xB0\"", LocalText("　"), "/",
        "x'", "\"a",
    };
    // Names with a quote in them take TextBetween's quote handling into the reading.
    const std::vector<std::string> names = {"href", "data-href", "a", "x'", "\"a"};
    const MarkupReader reader;
    std::mt19937 random(17);
    // Seed 17 gives the same 20000 elements each run, each of up to 15 pieces.
    for (int round = 0; round < 20000; ++round) {
        std::string element;
        for (size_t k = random() % 16; k > 0; --k)
            element += pieces[random() % pieces.size()];
        const std::string& name = names[random() % names.size()];
        // Blanks are trimmed after the steps, to match the trimmed value the reader returns.
        ASSERT_EQ(reader.Attribute(element, name), TrimmedBlanks(AttributeBySteps(element, name)))
            << element << " / " << name;
    }
}

// The elements named "a" as the scan's steps describe them, searched in a lowered copy
// of the page: each start, its first ">", and the first closing with as many openings
// as closings between.
std::vector<std::string> AnchorsBySteps(const std::string& page)
{
    // Lowering ASCII only keeps every byte at its offset, so positions found in the lowered copy
    // index the original page, from which the items are cut.
    std::string lowered = page;
    for (char& c : lowered)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
    // An "<a" that goes on with an ASCII letter or digit is another name, as in "<a1>" or
    // "<abbr>", while "<a-b>" and "<a/>" start an anchor.
    const auto nameByte = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); };
    const auto nextStart = [&](size_t from) {
        // Searching again from at + 1 moves past a rejected candidate to the next "<a". An "<a" at
        // the very end of the page counts as a start.
        for (size_t at = lowered.find("<a", from); at != std::string::npos; at = lowered.find("<a", at + 1)) {
            if (at + 2 >= lowered.size() || !nameByte(lowered[at + 2]))
                return at;
        }
        return std::string::npos;
    };
    // Counts starts or closings that begin at or after `from` and before `to`.
    const auto countBetween = [&](size_t from, size_t to, bool openings) {
        size_t count = 0;
        for (size_t at = openings ? nextStart(from) : lowered.find("</a>", from); at != std::string::npos && at < to;
             at = openings ? nextStart(at + 1) : lowered.find("</a>", at + 1))
            ++count;
        return count;
    };
    std::vector<std::string> items;
    // Each start, nested ones included, is visited, so inner anchors become items after their
    // outer one.
    for (size_t position = nextStart(0); position != std::string::npos; position = nextStart(position + 1)) {
        const size_t close = lowered.find('>', position + 1);
        // The first start with no later ">" ends the whole scan, so no later start is reported
        // either.
        if (close == std::string::npos)
            break;
        if (page[position + 1] == '/')
            continue;
        size_t end = close + 1;
        // An opening that ends in "/>" is its own item; any other opening looks for its closing
        // and, finding none, stays the opening tag alone.
        if (page.compare(close - 1, 2, "/>") != 0 || close - 1 <= position) {
            // The item ends at the first closing before which the starts after this one equal the
            // closings. In "<a>1<a>2</a>3</a>", at the first "</a>" there is 1 start and 0
            // closings, and at the second 1 and 1, so the outer item ends there.
            for (size_t c = lowered.find("</a>", position + 1); c != std::string::npos; c = lowered.find("</a>", c + 1)) {
                if (countBetween(position + 1, c, true) == countBetween(position + 1, c, false)) {
                    end = c + 4;
                    break;
                }
            }
        }
        items.push_back(page.substr(position, end - position));
    }
    return items;
}

TEST(MarkupReader, AnchorsFollowTheScanSteps)
{
    // The pieces mix case, leave "<" and "</a" open, carry name continuations, and put a lone high
    // byte before "<" or "a".
    const std::vector<std::string> pieces = {"<a", "<A", "</a>", "</A>", "<abbr>", "</abbr>", "<a/>", "/>", ">", "x",
                                             "</a", "<", " ", "<a1>", "<a-b>", "\xB0<", "\xB0" "a"};
    std::mt19937 random(23);
    for (int round = 0; round < 5000; ++round) {
        std::string page;
        for (size_t k = random() % 30; k > 0; --k)
            page += pieces[random() % pieces.size()];
        const std::vector<std::string> expected = AnchorsBySteps(page);
        // Read from a copy of the page or from the page where it lies: the same items.
        for (const bool inPlace : {false, true}) {
            MarkupReader reader;
            if (inPlace)
                reader.FindAllInPlace(page, "a");
            else
                reader.FindAll(page, "a");
            std::vector<std::string> items;
            for (int k = 1; k <= reader.Count(); ++k)
                items.push_back(reader.Item(k, true));
            ASSERT_EQ(items, expected) << page << (inPlace ? " (in place)" : "");
        }
    }
}

TEST(MarkupReader, AttributeWriting)
{
    // The three-argument Attribute returns a new element; the check at the end of the loop shows
    // the input copy unchanged.
    const MarkupReader reader;
    struct Case {
        std::string element, name, value, expected;
    };
    // In these cases, a replaced value keeps its quoting form, empty double quotes are filled, and
    // an absent attribute is added with a leading space and double quotes before ">" or before
    // "/>".
    const std::vector<Case> cases = {
        {"<a href=\"old\">x</a>", "href", "new", "<a href=\"new\">x</a>"},
        // The prefix is written back as the caller spells the name.
        {"<a HREF='old'>x</a>", "href", "new", "<a href='new'>x</a>"},
        {"<a href=old>x</a>", "href", "new", "<a href=new>x</a>"},
        {"<a href=\"\">x</a>", "href", "new", "<a href=\"new\">x</a>"},
        {"<a>x</a>", "href", "new", "<a href=\"new\">x</a>"},
        {"<img src=a/>", "alt", "t", "<img src=a alt=\"t\"/>"},
    };
    for (const auto& c : cases) {
        const std::string element = c.element;
        EXPECT_EQ(reader.Attribute(element, c.name, c.value), c.expected) << c.element;
        EXPECT_EQ(element, c.element);
    }
}

TEST(MarkupReader, SingleElementScanKeepsTheRecordedDocument)
{
    MarkupReader reader;
    ASSERT_EQ(reader.FindAll("<a>1</a><a>2</a>", "a"), 2);
    const std::string other = "<div><b>x</b></div><b id = 2>y</b>";
    // Index 0 gives the first "b" and index 2 the second; by default blanks around "=" are tidied,
    // as in Item.
    EXPECT_EQ(reader.Scan(other, "b", {}, 0), "<b>x</b>");
    EXPECT_EQ(reader.Scan(other, "b", {}, 2), "<b id=2>y</b>");
    EXPECT_EQ(reader.LastElement(), "<b id=2>y</b>");
    // A true fifth argument keeps the element's blanks as written.
    EXPECT_EQ(reader.Scan(other, "b", {}, 2, true), "<b id = 2>y</b>");
    EXPECT_EQ(reader.Scan(other, "div", {.innerOnly = true}, 0), "<b>x</b>");
    // Index 3 is past the two "b" elements and gives "".
    EXPECT_EQ(reader.Scan(other, "b", {}, 3), "");
    // The Scans left the recorded spans and document alone: the count is still 2 and item 2 still
    // reads the first page.
    EXPECT_EQ(reader.Count(), 2);
    EXPECT_EQ(reader.Item(2), "<a>2</a>");
    EXPECT_EQ(reader.Scan("<a>1</a><a>2</a>", "a", {}, -1, false, true), "4");

    // A document read in place stays the recorded one too.
    const std::string page = "<a href=x>1</a><a>2</a>";
    // Only the two anchors are recorded from "a|b", since the page has no "b"; page lives in this
    // scope past the Item reads below.
    ASSERT_EQ(reader.FindAllInPlace(page, "a|b"), 2);
    EXPECT_EQ(reader.Scan(other, "b", {}, 0), "<b>x</b>");
    EXPECT_EQ(reader.Item(1), "<a href=x>1</a>");
    EXPECT_EQ(reader.Item(2), "<a>2</a>");
}

TEST(MarkupReader, Query)
{
    // Three anchors, two with class nav written bare and quoted, and one "b".
    const std::string page = "<a class=nav href=1>A</a><a class=other href=2>B</a><a class=\"nav\" href=3>C</a><b>D</b>";
    MarkupReader reader;
    struct Case {
        const char* name;
        std::string selector;
        MarkupQuery query;
        std::string expected;
    };
    // In these cases, allMatches ends each element with CRLF, index counts from 1 or from the end
    // when negative, and brackets and quotes in the selector are ignored. Without allMatches only
    // the first element comes, with no trailing CRLF. Alternatives split on "|" are joined by CRLF
    // in selector order, and the blank one adds nothing.
    const std::vector<Case> cases = {
        {"all matches of a bare value", "a class=nav", {.allMatches = true},
         "<a class=nav href=1>A</a>\r\n<a class=\"nav\" href=3>C</a>\r\n"},
        {"brackets ignored, quoted value", "<a class=\"nav\">", {.allMatches = true},
         "<a class=nav href=1>A</a>\r\n<a class=\"nav\" href=3>C</a>\r\n"},
        {"last from the end", "a class=nav", {.allMatches = true, .index = -1}, "<a class=\"nav\" href=3>C</a>\r\n"},
        {"second", "a", {.allMatches = true, .index = 2}, "<a class=other href=2>B</a>\r\n"},
        {"first only", "a class=nav", {}, "<a class=nav href=1>A</a>"},
        {"inner", "a class=other", {.innerOnly = true}, "B"},
        {"alternatives joined", "b| |a href=3", {}, "<b>D</b>\r\n<a class=\"nav\" href=3>C</a>"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh copy, which must come back unchanged when remove is not set.
        std::string document = page;
        EXPECT_EQ(reader.Query(document, c.selector, c.query), c.expected) << c.name;
        EXPECT_EQ(document, page) << c.name;
    }

    std::string document = page;
    // With remove, the matched elements leave both the returned text and the document itself.
    EXPECT_EQ(reader.Query(document, "a class=nav", {.allMatches = true, .remove = true}),
              "<a class=other href=2>B</a><b>D</b>");
    EXPECT_EQ(document, "<a class=other href=2>B</a><b>D</b>");
    EXPECT_EQ(reader.Query(document, "b", {.remove = true}), "<a class=other href=2>B</a>");
}

} // namespace
} // namespace harvina
