#pragma once

#include <string>

namespace harvina {

// Something the store could not do that its user should hear about. The store
// only reports it; each host decides how to word and show it.
enum class SettingsProblem {
    // A write appended its section's header again and again and never found it
    // afterwards (something kept changing the text under it); the value was not
    // written, and the appended headers stay in the text and the file.
    RunawaySection,
};

struct SettingsProblemReport {
    SettingsProblem problem = SettingsProblem::RunawaySection;
    std::string section;      // local text: the section the write was meant for
    std::string settingsText; // the whole settings text at the moment of the report
};

} // namespace harvina
