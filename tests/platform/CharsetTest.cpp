#include "platform/Charset.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace harvina {

TEST(Charset, LocalTextRoundTripsChinese)
{
    const std::string local = LocalText("手机");
    EXPECT_EQ(local, "\xCA\xD6\xBB\xFA");
    EXPECT_EQ(Utf8Text(local), "手机");
}

TEST(Charset, InvalidBytesAreSkippedNotFatal)
{
    // A lone lead byte at the end and an invalid byte in the middle.
    const std::string broken = std::string("a\xFF" "b") + "\xCA";
    EXPECT_EQ(Utf8Text(broken), "ab");
}

TEST(Charset, UnknownCharsetGivesEmpty)
{
    EXPECT_EQ(ConvertBytes("abc", "NO-SUCH-CHARSET", "UTF-8"), "");
}

} // namespace harvina

namespace harvina {

// UTF-8 to local text copies ASCII runs straight; "UTF8" is the same charset
// under a name that takes the converter's own path for every byte.
TEST(Charset, AsciiRunsConvertLikeTheWholeText)
{
    // Well-formed characters of each length, private use and the last ones of
    // the planes, and what is not UTF-8: stray bytes, cut sequences, overlong
    // forms, surrogates and code points past U+10FFFF.
    const std::vector<std::string> pieces = {"a", "Z9 <>", "\xE6\x89\x8B", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                             "\xC3\xA9", "\xEE\x80\x80", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF",
                                             "\xFF", "\xC3", "\x80", "\xE6\x89", "\r\n", std::string(1, '\0'),
                                             "\xC0\x80", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                             "\xF8\x88\x80\x80\x80"};
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 40);
        for (int k = 0; k < count; ++k)
            text += pieces[random() % pieces.size()];
        ASSERT_EQ(ConvertBytes(text, "UTF-8", "GB18030"), ConvertBytes(text, "UTF8", "GB18030")) << round;
        ASSERT_EQ(ConvertBytes(text, "UTF-8", "UTF-8"), ConvertBytes(text, "UTF8", "UTF-8")) << round;
    }
}

} // namespace harvina

namespace harvina {

namespace {

std::string Utf8Of(char32_t c)
{
    std::string out;
    if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    return out + static_cast<char>(0x80 | (c & 0x3F));
}

} // namespace

// Every character beyond ASCII, a plane at a time, gives the converter's own bytes.
TEST(Charset, EveryCodePointConvertsAsTheConverterDoes)
{
    constexpr char32_t kPlane = 0x10000;
    for (char32_t plane = 0; plane <= 0x10; ++plane) {
        std::string text;
        for (char32_t c = std::max<char32_t>(plane * kPlane, 0x80); c < (plane + 1) * kPlane; ++c)
            if (c < 0xD800 || c > 0xDFFF)
                text += Utf8Of(c);
        ASSERT_EQ(ConvertBytes(text, "UTF-8", "GB18030"), ConvertBytes(text, "UTF8", "GB18030")) << "plane " << static_cast<int>(plane);
    }
}

} // namespace harvina
