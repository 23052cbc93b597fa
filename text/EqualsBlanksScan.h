#pragma once

#include "text/PatternScan.h"

namespace harvina {

// "[\s　]{0,10}=[\s　]{0,10}": an equals sign with up to ten blanks (ASCII white
// space or the ideographic space) on each side. The blanks before the sign are counted
// in characters from the search start, so the text is walked character by character.
class EqualsBlanksScan final : public TextOnlyScan {
public:
    [[nodiscard]] bool Find(size_t from, std::vector<size_t>& spans) override;
};

} // namespace harvina
