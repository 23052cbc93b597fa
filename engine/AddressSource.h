#pragma once

#include <optional>
#include <string>

#include "engine/PageResult.h"

namespace harvina {

// Where a job's page addresses come from: the input lines and their list
// files, a keyword generator, a shared queue. The job asks it for one address
// at a time, as a worker slot frees up: from its dispatcher or from the worker
// that freed the slot, never from two threads at once.
class AddressSource {
public:
    virtual ~AddressSource() = default;
    // The next page address (local text), or nothing once the input is used
    // up. It must return within about a second, so that a stop is prompt.
    virtual std::optional<std::string> Next() = 0;
    // Called when the page of an address given by Next has been parsed and
    // its domains stored, with how its fetch ended (from a worker thread,
    // under the job lock). Sources that track progress, such as a queue that
    // must be acknowledged, use it.
    virtual void Done(const PageResult& /*page*/) {}
    // An address given by Next that no worker will take: the job stopped
    // while it waited for a free slot (called as Next is).
    virtual void NotStarted(const std::string& /*address*/) {}
};

} // namespace harvina
