#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/DomainPass.h"

namespace harvina {

// The candidates of one page as they meet the duplicate test, in order.
// `wanted[i]` says whether candidate i is accepted should it be new (it
// passes the suffix restriction and is not empty).
struct PageCandidates {
    std::string_view page; // the page's address (local text)
    std::vector<std::string> domains;
    std::vector<DomainPass> passes;
    std::vector<bool> wanted;
};

// The duplicate test of a job: every domain that reached it, in this job or,
// for a shared set, in every job working on the same input. A page's
// candidates are tested together, so that a shared set costs one round trip a
// page, and may store the accepted ones in the same step, so that no crash
// can leave a domain marked seen but stored nowhere.
class SeenDomains {
public:
    virtual ~SeenDomains() = default;
    // `added[i]` becomes true when candidate i had not been seen (it is now);
    // a domain given twice is new at most once. False when the set could not
    // be asked (a shared set that stayed out of reach until the job stopped):
    // nothing is known then, and the page counts as not done.
    virtual bool AddIfAbsent(const PageCandidates& candidates, std::vector<bool>& added) = 0;
};

} // namespace harvina
