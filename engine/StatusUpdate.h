#pragma once

#include <cstdint>
#include <string>

namespace harvina {

// What a running job reports for its host to show. The host words it.
enum class StatusField {
    PagesStarted,        // workers started so far in this job
    WorkersRunning,      // workers started and not yet finished
    DomainsWhileParsing, // domains accepted so far, as a page's parse begins
    DomainsAfterPage,    // domains accepted so far, as a page's parse ends
    PageTitle,           // the title of the page being parsed (local text)
};

struct StatusUpdate {
    StatusField field = StatusField::PagesStarted;
    std::int32_t number = 0; // every field but PageTitle
    std::string title;       // PageTitle only
};

} // namespace harvina
