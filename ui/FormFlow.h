#pragma once

#include "ui/LayoutGeometry.h"

#include <vector>

namespace harvina {

// How an item of a band uses width that its form place did not plan for.
enum class FlowAnchor {
    Left,    // keeps its form place while there is room; a wider neighbour pushes it right
    Right,   // the band's last item: keeps its distance from the right edge
    Stretch, // the band's last item: reaches to the right edge
    Overlay, // sits on the right end of the item before it, as a button in an edit box
};

struct FlowItem {
    LayoutRect form;   // its place in the form at the form's size
    FlowAnchor anchor = FlowAnchor::Left;
    LayoutSize need;   // the least size that shows its content whole
};

// One row of a form: items side by side, left to right.
struct FlowBand {
    std::vector<FlowItem> items;
    bool grows = false; // takes the height beyond the form's
    int column = -1;    // bands of one column (>= 0) line up their last items' left edges
};

// A form drawn at one size whose items keep their places at that size and move
// sensibly at any other: wider, the stretching items take the room and the
// right-anchored ones follow the edge; narrower, the places slide towards a
// compact flow of every item at its needed width, and a band whose items no
// longer fit in one line puts its last item on a line of its own; taller, the
// growing band takes the room. Items larger than their form places (a larger
// font) push their neighbours and enlarge the form.
struct FlowForm {
    LayoutSize size;             // the form's client size
    std::vector<FlowBand> bands; // top to bottom
};

// The size at which every item has at least its form place and its need.
[[nodiscard]] LayoutSize FlowNaturalSize(const FlowForm& form);
// The least size at which every item still shows whole.
[[nodiscard]] LayoutSize FlowMinimumSize(const FlowForm& form);
// Every item's place for a client area of `client`, band by band, item by item.
[[nodiscard]] std::vector<LayoutRect> LayOutFlow(const FlowForm& form, LayoutSize client);

} // namespace harvina
