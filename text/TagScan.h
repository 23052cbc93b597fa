#pragma once

#include "text/PatternScan.h"

namespace harvina {

// "<[\s\S]+?>": a tag, the shortest run from "<" to a later ">" with at least one
// character between them. Neither bracket ever lies inside a character, and the
// character after "<" is never ">" unless it is that byte alone, so the scan works
// on bytes.
class TagScan final : public TextOnlyScan {
public:
    [[nodiscard]] bool Find(size_t from, std::vector<size_t>& spans) override;
};

} // namespace harvina
