/*
 * Lays out a form made of horizontal bands of items, given at their form places, for any client
 * size. Horizontally, BandRow moves each band between compact, where items sit at their needed
 * widths side by side, and natural, where items keep their form places but are pushed apart where
 * needed. Below compact, a band's last item wraps to a second line. Vertically, MakePlan measures
 * each band's line needs and the gaps around bands. LayOutFlow blends those between compact and
 * natural, or gives surplus height to the first growing band, then places flow items in line boxes
 * and overlays inside the item before them. Each entry point works on the Aligned copy of the
 * form.
 */
#include "ui/FormFlow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace harvina {
namespace {

// Space between items (and between the lines of a wrapped band) once the form
// is compact, and the least space a wider item leaves before the item it pushes.
constexpr int kCompactGap = 6;
constexpr int kPushGap = 8;

// Rounded blend: t = 0 gives `from` and t = 1 gives `to`; Lerp(100, 200, 0.25) = 125.
int Lerp(int from, int to, double t)
{
    return from + static_cast<int>(std::lround((to - from) * t));
}

// Where `value` sits between `low` and `high`, clamped to 0..1; Fraction(150, 100, 200) = 0.5. An
// empty range gives 1, the natural end.
double Fraction(int value, int low, int high)
{
    return high > low ? std::clamp(static_cast<double>(value - low) / (high - low), 0.0, 1.0) : 1.0;
}

// A horizontal extent and the line of the band it sits on.
struct Span {
    int left = 0;
    int right = 0;
    int line = 0;
};

// The items of a band that take part in the flow (overlays ride on another).
std::vector<std::size_t> FlowIndices(const FlowBand& band)
{
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < band.items.size(); ++i)
        if (band.items[i].anchor != FlowAnchor::Overlay)
            indices.push_back(i);
    return indices;
}

// Horizontal facts of one band, taken from its form places and needs.
class BandRow {
public:
    // The first flow item's form left is the left margin, and the gap from the rightmost form edge
    // to the form width is the right margin. With margins of 10 and two items needing 50 and 80,
    // the compact width is 10 + 10 + 6 + 130 = 156.
    BandRow(const FlowForm& form, const FlowBand& band) : band_(band), flow_(FlowIndices(band))
    {
        if (flow_.empty())
            return;
        leftMargin_ = Item(0).form.left;
        int formRight = 0;
        for (std::size_t k = 0; k < flow_.size(); ++k)
            formRight = std::max(formRight, Item(k).form.Right());
        rightMargin_ = std::max(0, form.size.width - formRight);
        // Starts at the form width; Natural only ever raises it to what the pushed items need.
        naturalWidth_ = form.size.width;
        (void)Natural(0, &naturalWidth_);
        compactWidth_ = leftMargin_ + rightMargin_ + kCompactGap * static_cast<int>(flow_.size() - 1);
        for (std::size_t k = 0; k < flow_.size(); ++k)
            compactWidth_ += Item(k).need.width;
    }

    [[nodiscard]] int NaturalWidth() const { return naturalWidth_; }
    [[nodiscard]] int CompactWidth() const { return compactWidth_; }
    // The narrowest width: the last item may go to a line of its own.
    [[nodiscard]] int MinimumWidth() const
    {
        // For the example with compact width 156: the first line is 156 − 80 − 6 = 70, and the
        // last item alone needs 10 + 80 + 10 = 100, so the minimum is 100. A single item cannot
        // wrap, so its minimum is the compact width.
        if (flow_.size() < 2)
            return compactWidth_;
        const int last = Item(flow_.size() - 1).need.width;
        const int firstLine = compactWidth_ - last - kCompactGap;
        return std::max(firstLine, leftMargin_ + last + rightMargin_);
    }
    // Only bands with two or more flow items wrap, and only below the compact width.
    [[nodiscard]] bool WrapsAt(int width) const { return flow_.size() >= 2 && width < compactWidth_; }

    // There are three regimes: natural at or above the natural width, wrapped below compact, and a
    // blend in between. With compact 156, natural 300 and width 228, t = 0.5, so each edge lies
    // halfway between its compact and natural place.
    [[nodiscard]] std::vector<Span> SpansAt(int width) const
    {
        if (flow_.empty())
            return {};
        if (width >= naturalWidth_)
            return Natural(width, nullptr);
        if (WrapsAt(width))
            return Wrapped(width);
        const std::vector<Span> compact = Compact();
        const std::vector<Span> natural = Natural(naturalWidth_, nullptr);
        const double t = Fraction(width, compactWidth_, naturalWidth_);
        std::vector<Span> spans(flow_.size());
        for (std::size_t k = 0; k < spans.size(); ++k) {
            spans[k].left = Lerp(compact[k].left, natural[k].left, t);
            spans[k].right = Lerp(compact[k].right, natural[k].right, t);
        }
        return spans;
    }

    [[nodiscard]] const std::vector<std::size_t>& Flow() const { return flow_; }

private:
    [[nodiscard]] const FlowItem& Item(std::size_t k) const { return band_.items[flow_[k]]; }

    // Form places, pushed right where a neighbour needs more than its place;
    // the last item reaches to, or keeps its distance from, the right edge of
    // `width`. With `needed`, also raises it to the width this takes.
    std::vector<Span> Natural(int width, int* needed) const
    {
        std::vector<Span> spans(flow_.size());
        // A far-left start, halved so that adding kPushGap cannot overflow; the first item uses
        // its form left anyway.
        int visibleRight = std::numeric_limits<int>::min() / 2;
        int least = 0;
        for (std::size_t k = 0; k < flow_.size(); ++k) {
            const FlowItem& item = Item(k);
            // An item keeps its form left unless the previous visible item's needed right edge
            // plus the gap lies further right.
            const int pushed = k == 0 ? item.form.left : std::max(item.form.left, visibleRight + kPushGap);
            // The width is never less than the form width or the need.
            const int placed = std::max(item.form.width, item.need.width);
            switch (item.anchor) {
            // A right-anchored item hugs the right margin of `width`. It counts toward the least
            // width but does not push later items.
            case FlowAnchor::Right: {
                const int from = k == 0 ? leftMargin_ : visibleRight + kPushGap;
                least = std::max(least, from + placed + rightMargin_);
                spans[k] = {width - rightMargin_ - placed, width - rightMargin_, 0};
                break;
            }
            // A stretching item runs from its pushed left to the right margin and does not push
            // later items either.
            case FlowAnchor::Stretch:
                least = std::max(least, pushed + item.need.width + rightMargin_);
                spans[k] = {pushed, width - rightMargin_, 0};
                break;
            default:
                least = std::max(least, pushed + item.need.width + rightMargin_);
                spans[k] = {pushed, pushed + placed, 0};
                // Later items are pushed by what this item needs, not by its wider form width.
                visibleRight = pushed + item.need.width;
                break;
            }
        }
        if (needed)
            *needed = std::max(*needed, least);
        return spans;
    }

    // Every item at its need, side by side, at the compact width.
    [[nodiscard]] std::vector<Span> Compact() const
    {
        std::vector<Span> spans(flow_.size());
        int left = leftMargin_;
        for (std::size_t k = 0; k < flow_.size(); ++k) {
            spans[k] = {left, left + Item(k).need.width, 0};
            left += Item(k).need.width + kCompactGap;
        }
        return spans;
    }

    // The compact flow without its last item, which takes a second line.
    [[nodiscard]] std::vector<Span> Wrapped(int width) const
    {
        std::vector<Span> spans = Compact();
        const FlowItem& last = Item(flow_.size() - 1);
        Span& tail = spans.back();
        tail.line = 1;
        switch (last.anchor) {
        case FlowAnchor::Stretch: tail = {leftMargin_, width - rightMargin_, 1}; break;
        case FlowAnchor::Right: tail = {width - rightMargin_ - last.need.width, width - rightMargin_, 1}; break;
        default: tail = {leftMargin_, leftMargin_ + last.need.width, 1}; break;
        }
        return spans;
    }

    const FlowBand& band_;
    std::vector<std::size_t> flow_;
    int leftMargin_ = 0;
    int rightMargin_ = 0;
    int naturalWidth_ = 0;
    int compactWidth_ = 0;
};

// A band's form extent, and how far an item sits inside it from above and below.
struct Inset {
    int top = 0;
    int bottom = 0;
};

// Overlays are left out. A band without flow items has top = INT_MAX above bottom = 0 and
// collapses to zero height at 0. Items spanning 10..30 and 12..40 give top 10, height 30.
LayoutRect BandExtent(const FlowBand& band)
{
    int top = std::numeric_limits<int>::max();
    int bottom = 0;
    for (const FlowItem& item : band.items) {
        if (item.anchor == FlowAnchor::Overlay)
            continue;
        top = std::min(top, item.form.top);
        bottom = std::max(bottom, item.form.Bottom());
    }
    if (top > bottom)
        top = bottom;
    return {0, top, 0, bottom - top};
}

// Column bands line up: each takes the largest first and last needs of its column.
FlowForm Aligned(FlowForm form)
{
    // Called only for bands that have flow items, so flow.back() exists.
    const auto lastFlowItem = [](FlowBand& band) -> FlowItem& {
        const std::vector<std::size_t> flow = FlowIndices(band);
        return band.items[flow.back()];
    };
    // A negative column means the band belongs to no column. Needs only grow, and every band is
    // compared with all the others in its column, so each of them ends with the column's largest
    // first and last needs.
    for (FlowBand& band : form.bands) {
        if (band.column < 0 || FlowIndices(band).empty())
            continue;
        for (FlowBand& other : form.bands) {
            if (other.column != band.column || FlowIndices(other).empty())
                continue;
            band.items.front().need.width = std::max(band.items.front().need.width, other.items.front().need.width);
            lastFlowItem(band).need.width = std::max(lastFlowItem(band).need.width, lastFlowItem(other).need.width);
        }
    }
    return form;
}

// Everything the vertical pass needs about one band at one width.
struct BandPlan {
    std::vector<Span> spans;         // per flow item
    std::vector<int> lineNeeds;      // the height each line needs
    std::vector<Inset> insets;       // per item of the band
    int formHeight = 0;

    // The sum of line needs, plus one gap between two lines; a single line adds no gap.
    [[nodiscard]] int CompactHeight() const
    {
        int height = 0;
        for (int need : lineNeeds)
            height += need;
        return height + kCompactGap * (static_cast<int>(lineNeeds.size()) - 1);
    }
    // The band's form height, unless its lines need more.
    [[nodiscard]] int NaturalHeight() const { return std::max(formHeight, CompactHeight()); }
};

// naturalGaps and compactGaps hold one more entry than there are bands.
struct Plan {
    std::vector<BandRow> rows;
    std::vector<BandPlan> bands;
    std::vector<int> naturalGaps; // before each band, then after the last
    std::vector<int> compactGaps;
};

Plan MakePlan(const FlowForm& form, int width)
{
    Plan plan;
    int previousBottom = 0;
    for (const FlowBand& band : form.bands) {
        plan.rows.emplace_back(form, band);
        const BandRow& row = plan.rows.back();
        BandPlan bp;
        bp.spans = row.SpansAt(width);
        const LayoutRect extent = BandExtent(band);
        bp.formHeight = extent.height;
        // Two lines when the band wraps at this width, otherwise one.
        bp.lineNeeds.assign(row.WrapsAt(width) ? 2 : 1, 0);
        bp.insets.resize(band.items.size());
        std::size_t flowIndex = 0;
        const FlowItem* carrier = nullptr; // the item an overlay rides on
        Inset carrierInset;
        for (std::size_t i = 0; i < band.items.size(); ++i) {
            const FlowItem& item = band.items[i];
            int line = 0;
            Inset inset;
            int need = 0;
            if (item.anchor == FlowAnchor::Overlay && carrier) {
                // The overlay's insets are measured from its carrier. The need also adds the
                // carrier's own insets. An overlay 20 high, inset 2 and 2, on a carrier inset 5
                // and 3, needs a line of 32.
                inset = {item.form.top - carrier->form.top, carrier->form.Bottom() - item.form.Bottom()};
                // The carrier must hold the overlay inside its own insets.
                need = item.need.height + inset.top + inset.bottom + carrierInset.top + carrierInset.bottom;
                // The overlay shares its carrier's line; the carrier is the last flow item seen.
                line = bp.spans[flowIndex - 1].line;
            } else {
                inset = {item.form.top - extent.top, extent.Bottom() - item.form.Bottom()};
                need = item.need.height + inset.top + inset.bottom;
                line = bp.spans[flowIndex].line;
                carrier = &item;
                carrierInset = inset;
                ++flowIndex;
            }
            bp.insets[i] = inset;
            bp.lineNeeds[static_cast<std::size_t>(line)] = std::max(bp.lineNeeds[static_cast<std::size_t>(line)], need);
        }
        // The form distance from the previous band's bottom, never negative; a band at 50 after a
        // bottom at 30 gets 20 natural and 6 compact.
        const int gap = std::max(0, extent.top - previousBottom);
        plan.naturalGaps.push_back(gap);
        plan.compactGaps.push_back(std::min(gap, kCompactGap));
        previousBottom = extent.Bottom();
        plan.bands.push_back(std::move(bp));
    }
    // The space below the last band down to the form's height.
    const int trailing = std::max(0, form.size.height - previousBottom);
    plan.naturalGaps.push_back(trailing);
    plan.compactGaps.push_back(std::min(trailing, kCompactGap));
    return plan;
}

int Sum(const std::vector<int>& values)
{
    int sum = 0;
    for (int v : values)
        sum += v;
    return sum;
}

int NaturalHeight(const Plan& plan)
{
    int height = Sum(plan.naturalGaps);
    for (const BandPlan& band : plan.bands)
        height += band.NaturalHeight();
    return height;
}

int CompactHeight(const Plan& plan)
{
    int height = Sum(plan.compactGaps);
    for (const BandPlan& band : plan.bands)
        height += band.CompactHeight();
    return height;
}

// Never narrower than the form itself.
int NaturalWidth(const FlowForm& form)
{
    int width = form.size.width;
    for (const FlowBand& band : form.bands)
        width = std::max(width, BandRow(form, band).NaturalWidth());
    return width;
}

// The widest band's minimum, where bands may wrap.
int MinimumWidth(const FlowForm& form)
{
    int width = 0;
    for (const FlowBand& band : form.bands)
        width = std::max(width, BandRow(form, band).MinimumWidth());
    return width;
}

} // namespace

LayoutSize FlowNaturalSize(const FlowForm& given)
{
    const FlowForm form = Aligned(given);
    const int width = NaturalWidth(form);
    return {width, NaturalHeight(MakePlan(form, width))};
}

// The plan is built at the minimum width, so wrapped bands count both their lines.
LayoutSize FlowMinimumSize(const FlowForm& given)
{
    const FlowForm form = Aligned(given);
    const int width = MinimumWidth(form);
    return {width, CompactHeight(MakePlan(form, width))};
}

// Returns one rectangle per item, flow and overlay alike, in band and item order.
std::vector<LayoutRect> LayOutFlow(const FlowForm& given, LayoutSize client)
{
    const FlowForm form = Aligned(given);
    const Plan plan = MakePlan(form, client.width);

    // Vertical: gaps and bands as one run of lengths, from compact to natural,
    // then the growing band takes what is left.
    std::vector<int> compact;
    std::vector<int> natural;
    // Lengths alternate gap, band, gap, and so on, ending with a gap; odd indexes are bands, and
    // index k holds band k / 2.
    for (std::size_t b = 0; b < plan.bands.size(); ++b) {
        compact.push_back(plan.compactGaps[b]);
        natural.push_back(plan.naturalGaps[b]);
        compact.push_back(plan.bands[b].CompactHeight());
        natural.push_back(plan.bands[b].NaturalHeight());
    }
    compact.push_back(plan.compactGaps.back());
    natural.push_back(plan.naturalGaps.back());
    const int naturalHeight = Sum(natural);
    std::vector<int> edges(compact.size() + 1, 0); // the boundaries between the lengths
    if (client.height >= naturalHeight) {
        // All surplus goes to the first growing band. When no band grows, the surplus stays unused
        // below the last band.
        int extra = client.height - naturalHeight;
        for (std::size_t k = 0; k < natural.size(); ++k) {
            int length = natural[k];
            if (k % 2 == 1 && form.bands[k / 2].grows) {
                length += extra;
                extra = 0;
            }
            edges[k + 1] = edges[k] + length;
        }
    } else {
        // Each boundary is blended between its compact and natural cumulative positions. With
        // compact 100, natural 200 and client 150, t = 0.5, so a boundary at 40 compact and 60
        // natural lands at 50.
        const double t = Fraction(client.height, Sum(compact), naturalHeight);
        int compactEdge = 0;
        int naturalEdge = 0;
        for (std::size_t k = 0; k < natural.size(); ++k) {
            compactEdge += compact[k];
            naturalEdge += natural[k];
            edges[k + 1] = Lerp(compactEdge, naturalEdge, t);
        }
    }

    std::vector<LayoutRect> rects;
    for (std::size_t b = 0; b < form.bands.size(); ++b) {
        const FlowBand& band = form.bands[b];
        const BandPlan& bp = plan.bands[b];
        // Band b lies between boundaries 2b + 1 and 2b + 2.
        const int bandTop = edges[2 * b + 1];
        const int bandHeight = edges[2 * b + 2] - bandTop;
        // Lines share what the band has beyond their needs.
        const int lines = static_cast<int>(bp.lineNeeds.size());
        const int spare = bandHeight - bp.CompactHeight();
        std::vector<LayoutRect> lineBoxes;
        int top = bandTop;
        for (int line = 0; line < lines; ++line) {
            // Spare height is split evenly and the last line takes the remainder; a spare of 7
            // over 2 lines gives 3 and 4.
            const int share = line + 1 < lines ? spare / lines : spare - (spare / lines) * (lines - 1);
            const int height = bp.lineNeeds[static_cast<std::size_t>(line)] + share;
            lineBoxes.push_back({0, top, 0, lines == 1 ? bandHeight : height});
            top += height + kCompactGap;
        }

        std::size_t flowIndex = 0;
        LayoutRect carrier;
        for (std::size_t i = 0; i < band.items.size(); ++i) {
            const FlowItem& item = band.items[i];
            const Inset inset = bp.insets[i];
            if (item.anchor == FlowAnchor::Overlay) {
                // The overlay keeps its form distance from the carrier's right edge, fits inside
                // the carrier by its vertical insets, and is never narrower than its form width.
                const int width = std::max(item.form.width, item.need.width);
                const FlowItem& carried = band.items[i - 1];
                const int rightInset = carried.form.Right() - item.form.Right();
                rects.push_back({carrier.Right() - rightInset - width, carrier.top + inset.top, width,
                                 std::max(0, carrier.height - inset.top - inset.bottom)});
                continue;
            }
            const Span span = bp.spans[flowIndex++];
            const LayoutRect& box = lineBoxes[static_cast<std::size_t>(span.line)];
            // A flow item takes its span across and its line box down, less its insets, with a
            // height never below zero.
            carrier = {span.left, box.top + inset.top, span.right - span.left,
                       std::max(0, box.height - inset.top - inset.bottom)};
            rects.push_back(carrier);
        }
    }
    return rects;
}

} // namespace harvina
