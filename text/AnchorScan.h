#pragma once

#include "text/NextLiteral.h"
#include "text/PatternScan.h"

namespace harvina {

// The anchor patterns of the cleaner, case ignored:
//   whole anchors       "<a[\s\S]+?>[\s\S]+?/a>"
//   anchors or tags     "<a[\s\S]+?>[\s\S]+?/a>|<[\s\S]+?>"
//   anchor tags         "<a[\s\S]+?>|</a>"
// Brackets and "/" never lie inside a character, so the scan works on bytes.
class AnchorScan final : public PatternScan {
public:
    enum class Shape { kWholeAnchors, kAnchorsOrTags, kAnchorTags };

    explicit AnchorScan(Shape shape) : shape_(shape) {}
    void Start(std::string_view text) override;
    [[nodiscard]] bool Find(size_t from, std::vector<size_t>& spans) override;

private:
    size_t NextBracket(size_t from); // the first ">" at or after `from`
    size_t WholeAnchorEnd(size_t at); // "<a" at `at`: the end of the whole anchor, npos when none

    Shape shape_;
    std::string_view text_;
    NextLiteral closing_{"/a>", true};
    size_t bracket_ = 0;
    size_t bracketFrom_ = 0;
};

} // namespace harvina
