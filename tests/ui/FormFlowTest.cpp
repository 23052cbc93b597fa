/*
 * Checks LayOutFlow, FlowNaturalSize and FlowMinimumSize on forms made of bands of items, each
 * item holding a form rectangle, an anchor and a needed size. LayOutFlow returns one rectangle per
 * item, flattened in band and item order. At the form's own size the form rectangles come back
 * unchanged. Larger sizes give extra width to Stretch items and extra height to the growing band,
 * while Right items follow the right edge. Smaller sizes, down to the minimum, must keep every
 * item inside the client, at least its need, and clear of its neighbours.
 */
#include "ui/FormFlow.h"

#include <gtest/gtest.h>

#include <vector>

namespace harvina {
namespace {

// A small form of 200 x 120: a label, a button and a right-anchored list; a
// growing edit box; a label and an edit box with a button on its right end.
FlowForm SmallForm(int needScale = 1)
{
    // Each item is {form rectangle, anchor, need}. needScale multiplies the need widths of the
    // first two labels only.
    FlowForm form;
    form.size = {200, 120};
    // The middle band's true marks it as the band that takes extra height. The Overlay button in
    // the last band lies inside the stretching edit box's right end (170..188 within 50..190).
    form.bands = {
        {{{{10, 10, 50, 20}, FlowAnchor::Left, {40 * needScale, 15}},
          {{70, 10, 40, 20}, FlowAnchor::Left, {30 * needScale, 20}},
          {{130, 10, 60, 20}, FlowAnchor::Right, {50, 20}}}},
        {{{{10, 40, 180, 40}, FlowAnchor::Stretch, {60, 30}}}, true},
        {{{{10, 90, 30, 20}, FlowAnchor::Left, {25, 15}},
          {{50, 90, 140, 20}, FlowAnchor::Stretch, {60, 20}},
          {{170, 91, 18, 18}, FlowAnchor::Overlay, {16, 16}}}},
    };
    return form;
}

// Flattens in the same band-then-item order as LayOutFlow, so the two vectors can be compared
// directly.
std::vector<LayoutRect> FormPlaces(const FlowForm& form)
{
    std::vector<LayoutRect> places;
    for (const FlowBand& band : form.bands)
        for (const FlowItem& item : band.items)
            places.push_back(item.form);
    return places;
}

TEST(FormFlow, FormSizeKeepsTheFormPlaces)
{
    const FlowForm form = SmallForm();
    EXPECT_EQ(FlowNaturalSize(form), (LayoutSize{200, 120}));
    EXPECT_EQ(LayOutFlow(form, {200, 120}), FormPlaces(form));
}

TEST(FormFlow, ExtraRoomGoesToStretchingItemsAndTheGrowingBand)
{
    // The client is 100 wider and 100 taller than the form. The list moves from 130 to 230, the
    // box grows to 280 by 140, and the last band drops from 90 to 190. The overlay moves to 270,
    // keeping its offset from the edit box's right end.
    const std::vector<LayoutRect> expected = {
        {10, 10, 50, 20}, {70, 10, 40, 20}, {230, 10, 60, 20}, // the list follows the right edge
        {10, 40, 280, 140},                                    // the growing box takes width and height
        {10, 190, 30, 20}, {50, 190, 240, 20}, {270, 191, 18, 18},
    };
    EXPECT_EQ(LayOutFlow(SmallForm(), {300, 220}), expected);
}

// Whatever the size down to the minimum: each item inside the client area, at
// least its need, and the parts that show of neighbours apart.
void ExpectWholeAndApart(const FlowForm& form, LayoutSize client, const char* name)
{
    // The rects are indexed in the same order the loops walk the bands.
    const std::vector<LayoutRect> rects = LayOutFlow(form, client);
    std::vector<LayoutRect> shown;
    std::size_t i = 0;
    for (const FlowBand& band : form.bands) {
        for (const FlowItem& item : band.items) {
            const LayoutRect& r = rects[i++];
            // i has already been incremented here, so the item numbers in failure messages are
            // one-based.
            EXPECT_GE(r.width, item.need.width) << name << " item " << i;
            EXPECT_GE(r.height, item.need.height) << name << " item " << i;
            EXPECT_GE(r.left, 0) << name << " item " << i;
            EXPECT_GE(r.top, 0) << name << " item " << i;
            EXPECT_LE(r.Right(), client.width) << name << " item " << i;
            EXPECT_LE(r.Bottom(), client.height) << name << " item " << i;
            // Overlay items are left out of the overlap check because they sit on another item. A
            // Stretch item counts only its width minus 20, which leaves room for an overlay on its
            // right end. Any other item counts only its need width.
            if (item.anchor != FlowAnchor::Overlay)
                shown.push_back({r.left, r.top, item.anchor == FlowAnchor::Stretch ? r.width - 20 : item.need.width,
                                 r.height});
        }
    }
    for (std::size_t a = 0; a < shown.size(); ++a)
        for (std::size_t b = a + 1; b < shown.size(); ++b) {
            const LayoutRect& p = shown[a];
            const LayoutRect& q = shown[b];
            // Touching edges count as apart, since the comparisons use <=.
            const bool apart = p.Right() <= q.left || q.Right() <= p.left || p.Bottom() <= q.top || q.Bottom() <= p.top;
            EXPECT_TRUE(apart) << name << ": items " << a << " and " << b << " overlap";
        }
}

TEST(FormFlow, SmallerSizesSlideTowardsACompactFlow)
{
    const FlowForm form = SmallForm();
    // The minimum is narrower than the form, so the cases below include squeezed layouts.
    const LayoutSize least = FlowMinimumSize(form);
    EXPECT_LT(least.width, 200);
    struct Case {
        const char* name;
        LayoutSize client;
    };
    const Case cases[] = {
        {"a little narrower", {176, 120}},
        {"compact width, one line", {152, 110}},
        {"last item on its own line", {150, 120}},
        {"the minimum", least},
        {"wide but short", {400, least.height}},
    };
    for (const Case& c : cases)
        ExpectWholeAndApart(form, c.client, c.name);

    // At width 150 the first line no longer fits. The list's right edge of 140 keeps the same
    // 10-pixel gap to the client edge that the form has (190 of 200).
    const std::vector<LayoutRect> wrapped = LayOutFlow(form, {150, 120});
    EXPECT_GE(wrapped[2].top, wrapped[1].Bottom()) << "the list goes below the first line";
    EXPECT_EQ(wrapped[2].Right(), 140) << "and keeps to the right edge";
    const std::vector<LayoutRect> narrower = LayOutFlow(form, {176, 120});
    // At width 176 the list's right edge is 176 - 10, while the first label keeps its form
    // position.
    EXPECT_EQ(narrower[2].Right(), 166);
    EXPECT_EQ(narrower[0].left, 10);
}

TEST(FormFlow, LargerNeedsPushNeighboursAndEnlargeTheForm)
{
    const FlowForm form = SmallForm(2); // a font twice as wide
    // The doubled needs exceed the labels' form widths, so the natural width grows past 200.
    const LayoutSize natural = FlowNaturalSize(form);
    EXPECT_GT(natural.width, 200);
    const std::vector<LayoutRect> rects = LayOutFlow(form, natural);
    // The first label widens from 50 to its need of 80 and keeps its left edge.
    EXPECT_EQ(rects[0], (LayoutRect{10, 10, 80, 20}));
    EXPECT_EQ(rects[1].left, 98) << "pushed past the wider label";
    ExpectWholeAndApart(form, natural, "natural size");
    ExpectWholeAndApart(form, FlowMinimumSize(form), "minimum size");
}

TEST(FormFlow, ColumnBandsLineUpTheirLastItems)
{
    FlowForm form;
    form.size = {200, 60};
    // Both bands carry false and the same third value 0. With these, the test expects the bands'
    // last items to start at one shared left edge. The second band's label needs 70, far more than
    // its form width of 30.
    form.bands = {
        {{{{10, 10, 30, 20}, FlowAnchor::Left, {20, 15}}, {{50, 10, 140, 20}, FlowAnchor::Stretch, {60, 20}}}, false, 0},
        {{{{10, 35, 30, 20}, FlowAnchor::Left, {70, 15}}, {{50, 35, 140, 20}, FlowAnchor::Stretch, {60, 20}}}, false, 0},
    };
    // The widths cover one below the form width, one moderately above it and one far above it.
    for (const int width : {190, 250, 400}) {
        const std::vector<LayoutRect> rects = LayOutFlow(form, {width, 60});
        EXPECT_EQ(rects[1].left, rects[3].left) << width;
        EXPECT_GE(rects[1].left, rects[2].left + 70) << width;
    }
}

} // namespace
} // namespace harvina
