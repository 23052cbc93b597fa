/*
 * Checks the widget-free helpers behind the open-file dialog and the text dialog. The
 * OpenFileFilter cases show how "name|pattern" pairs are turned into a Qt filter string. The
 * HintRows, LayoutTextDialog, EffectiveMargin, TextDialogClientSize and CentredWindow cases pin
 * exact pixel and row counts.
 */
#include "ui/OpenFileFilter.h"
#include "ui/TextDialogLayout.h"
#include "platform/Charset.h"

#include <gtest/gtest.h>

namespace harvina {
namespace {

// Hint rows are counted in bytes of the local encoding, so hints written as UTF-8 literals are
// converted first.
std::string L(const char* utf8) { return LocalText(utf8); }

TEST(OpenFileFilter, PairsBecomeQtFilters)
{
    EXPECT_EQ(OpenFileFilter("*.*"), "*.* (*)");
    // Semicolons inside a pattern become spaces, pairs are joined by ";;", and "*.*" becomes "*".
    EXPECT_EQ(OpenFileFilter("文本文本|*.txt;*.text;*.ini;*.htn;*.html|全部文件|*.*"),
              "文本文本 (*.txt *.text *.ini *.htn *.html);;全部文件 (*)");
    // A trailing name with no pattern is used as its own pattern.
    EXPECT_EQ(OpenFileFilter("Lists|*.txt|Odd"), "Lists (*.txt);;Odd (Odd)");
    EXPECT_EQ(OpenFileFilter(""), "");
}

TEST(TextDialogLayout, HintRowsFollowTheByteCount)
{
    struct Case {
        const char* name;
        std::string hint;
        int columns;
        int rows;
    };
    // Rows are the byte count divided by the columns, rounded up, per line. For example, 16 bytes
    // in 6 columns take 3 rows, and 79 bytes in 78 columns take 2. An empty line still takes a
    // row, and zero columns count as one.
    const Case cases[] = {
        {"empty hint", "", 78, 0},
        {"one short line", "abc", 78, 1},
        {"three short lines", "a\r\nb\r\nc", 78, 3},
        {"empty line inside", "a\r\n\r\nc", 78, 3},
        {"exactly one row", std::string(78, 'x'), 78, 1},
        {"one byte more", std::string(79, 'x'), 78, 2},
        {"chinese counts bytes", L("输入关键词列表："), 6, 3}, // 16 bytes
        {"no room counts one column", "abc", 0, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HintRows(c.hint, c.columns), c.rows) << c.name;
}

TEST(TextDialogLayout, PlacesEveryPartForTheClientSize)
{
    // Three hint rows of 12 pixels give a hint height of 36, so the body starts at 5 + 36 + 5 =
    // 46. Cancel's right edge is 479 - 5 = 474, OK sits directly left of it at 410 - 64, and the
    // strip ends one margin before OK (5 + 336 + 5 = 346).
    const TextDialogGeometry g = LayoutTextDialog({479, 354}, 5, "a\r\nb\r\nc");
    EXPECT_EQ(g.hint, (LayoutRect{5, 5, 469, 36}));
    EXPECT_EQ(g.body, (LayoutRect{5, 46, 469, 354 - 46 - 34}));
    EXPECT_EQ(g.strip, (LayoutRect{5, 320, 336, 34}));
    EXPECT_EQ(g.strip.top + g.strip.height, 354) << "the strip's bottom is the client's bottom";
    EXPECT_EQ(g.cancel, (LayoutRect{410, 325, 64, 24}));
    EXPECT_EQ(g.ok, (LayoutRect{346, 325, 64, 24})) << "OK touches Cancel";

    // With no hint there is no hint row, and the body starts two margins down.
    const TextDialogGeometry empty = LayoutTextDialog({479, 354}, 5, "");
    EXPECT_EQ(empty.hint.height, 0);
    EXPECT_EQ(empty.body.top, 10) << "body at 2m";

    // 100 bytes in rows of (479 - 16) / 6 = 77 columns take two rows.
    EXPECT_EQ(LayoutTextDialog({479, 354}, 8, std::string(100, 'x')).hint.height, 24);
}

TEST(TextDialogLayout, MarginAndCreationSizes)
{
    // A zero or negative margin falls back to 5.
    EXPECT_EQ(EffectiveMargin(0), 5);
    EXPECT_EQ(EffectiveMargin(-2), 5);
    EXPECT_EQ(EffectiveMargin(7), 7);
    EXPECT_EQ(TextDialogClientSize(0, 0, 5), kTextDialogClient);
    // The requested width 300 plus two margins of 5 gives 310, and the default height is kept.
    EXPECT_EQ(TextDialogClientSize(300, 0, 5), (LayoutSize{310, kTextDialogClient.height}));
    EXPECT_EQ(TextDialogClientSize(0, 200, 5), (LayoutSize{kTextDialogClient.width, 33 + 10 + 200 + 15 + 24}));
    // Left is (1024 - 495) / 2 = 264.5, truncated to 264. In both cases the top lies 15 pixels
    // above the truncated vertical centre (187 and 334).
    EXPECT_EQ(CentredWindow({1024, 768}, {495, 393}), (LayoutRect{264, 172, 495, 393}));
    EXPECT_EQ(CentredWindow({1025, 769}, {100, 100}), (LayoutRect{462, 319, 100, 100})) << "truncated";
}

} // namespace
} // namespace harvina
