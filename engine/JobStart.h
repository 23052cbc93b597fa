#pragma once

#include <string>

namespace harvina {

// The outcome of starting a job: either it runs, or its result file could not
// be created and nothing was started.
struct JobStart {
    bool started = false;
    std::string resultPath; // local text; the file that was (or could not be) created
    int error = 0;          // errno of a failed creation
};

} // namespace harvina
