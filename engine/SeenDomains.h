#pragma once

#include <string>
#include <vector>

namespace harvina {

// The duplicate test of a job: every domain that reached it, in this job or,
// for a shared set, in every job working on the same input. A page's
// candidates are tested together, in their order, so that a shared set
// costs one round trip a page.
class SeenDomains {
public:
    virtual ~SeenDomains() = default;
    // `added[i]` becomes true when `domains[i]` had not been seen (it is now);
    // a domain given twice is new at most once. False when the set could not
    // be asked (a shared set that stayed out of reach until the job stopped):
    // nothing is known then, and the page counts as not done.
    virtual bool AddIfAbsent(const std::vector<std::string>& domains, std::vector<bool>& added) = 0;
};

} // namespace harvina
