#pragma once

#include <string_view>

namespace harvina {

// How one page of a job ended, for hosts that count pages by outcome.
struct PageReport {
    std::string_view address; // local text; lives for the call only
    bool fetched = false;     // a response with a usable body arrived
    int httpStatus = 0;       // of the last response; 0 when none arrived
    bool recorded = false;    // its domains were stored (its source is told it is done)
};

} // namespace harvina
