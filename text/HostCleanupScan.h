#pragma once

#include "text/PatternScan.h"

namespace harvina {

// "\.{2,}|^[\.\-]+" with ^ at every line start: runs of two or more dots, and a run
// of dots and hyphens at the start of a line. Dots, hyphens and line breaks never lie
// inside a character, so the scan works on bytes.
class HostCleanupScan final : public TextOnlyScan {
public:
    [[nodiscard]] bool Find(size_t from, std::vector<size_t>& spans) override;
};

} // namespace harvina
