#include "platform/Charset.h"
#include "platform/LocalString.h"
#include "platform/ScopeGuard.h"

#include <gtest/gtest.h>

namespace harvina {
namespace {

TEST(LocalString, UnitsFollowGb18030AndStrayBytesStandAlone)
{
    const struct {
        const char* name;
        std::string text;
        std::size_t unit;
    } rows[] = {
        {"ascii", "a", 1},
        {"two bytes", LocalText("中"), 2},
        {"four bytes", LocalText("😀"), 4},
        {"lead at the end", "\x81", 1},
        {"lead before ascii", "\x81" "a", 2},  // 0x61 is a valid trail byte
        {"lead before a control", "\x81\x0A", 1},
        {"lead before 0x7F", "\x81\x7F", 1},
        {"0x80 alone", "\x80" "a", 1},
        {"0xFF alone", "\xFF" "a", 1},
        {"digit form cut short", "\x81\x30\x81", 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LocalUnitAt(row.text, 0), row.unit) << row.name;
}

TEST(LocalString, TrimmingAndCaseByWholeCharacters)
{
    EXPECT_EQ(TrimSpaces(LocalText(" 　a b　 ")), "a b");
    EXPECT_EQ(TrimSpaces("\tx\t"), "\tx\t") << "tabs stay";
    // The last A1 A1 here is a trail byte and a lone lead: no wide space.
    EXPECT_EQ(TrimSpaces("\xB0\xA1\xA1"), "\xB0\xA1\xA1");
    EXPECT_EQ(TrimSpaces(LocalText("　　")), "");
    // ASCII spaces after a wide space after a wide character: all of them go.
    EXPECT_EQ(TrimSpaces("\xB0\xA1\xA1\xA1  "), "\xB0\xA1");
    EXPECT_EQ(TrimBlanks(" \tName \t"), "Name");

    EXPECT_TRUE(StartsWithNoCase("HTTP://a", "http://"));
    EXPECT_FALSE(StartsWithNoCase("htt", "http"));
    EXPECT_TRUE(EqualsNoCase("Content-Type", "content-type"));
    // A trail byte that looks like "A" is not folded to "a".
    EXPECT_FALSE(EqualsNoCase("\x81\x41", "\x81\x61"));
    EXPECT_EQ(LowerAscii("AbC-1"), "abc-1");
}

TEST(LocalString, ReplaceAllAndScopeGuard)
{
    EXPECT_EQ(ReplaceAll("a--b--", "--", "+"), "a+b+");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa") << "replacements are not searched again";

    int cleaned = 0;
    {
        const ScopeGuard guard([&] { ++cleaned; });
        EXPECT_EQ(cleaned, 0);
    }
    EXPECT_EQ(cleaned, 1);
}

} // namespace
} // namespace harvina
