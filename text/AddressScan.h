#pragma once

#include "text/PatternScan.h"

namespace harvina {

// The text pass's address pattern, case ignored:
// "([a-zA-z]+://|www.)[0-9a-bA-Z\.\-]+|[0-9a-bA-Z\.\-]+(\.cn|\.net|...|\.com)".
// Scheme letters are A-Z, a-z and "[\]^_`"; host characters are digits, letters, "."
// and "-"; all of them are single bytes, while "www" may be followed by any character
// but CR and LF. Group 1 is the scheme or "www" part, group 2 the ending.
class AddressScan final : public PatternScan {
public:
    [[nodiscard]] int CaptureCount() const override { return 2; }
    void Start(std::string_view text) override;
    [[nodiscard]] bool Find(size_t from, std::vector<size_t>& spans) override;

private:
    size_t HostEnd(size_t from) const; // the end of the run of host characters at `from`
    // The last place in [runStart, runEnd) where an ending begins, npos when none.
    size_t LastEnding(size_t runStart, size_t runEnd, size_t& length) const;

    std::string_view text_;
    // What every start inside the current runs shares.
    size_t schemeRunEnd_ = 0;     // end of the run of scheme letters the last start was in
    bool schemeRunFails_ = false; // its letters are not followed by "://" and a host
    size_t hostRunEnd_ = 0;       // end of the run of host characters the last start was in
    size_t endingAt_ = 0;         // the last ending in that run, npos when none
    size_t endingLength_ = 0;
    size_t lettersTail_ = 0;      // where the letters that end that run begin
};

} // namespace harvina
