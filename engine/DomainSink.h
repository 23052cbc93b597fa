#pragma once

#include "engine/DomainPass.h"

namespace harvina {

// Where a job's accepted domains go: the result file, a host's standard
// output, a shared store. The job calls Store under its lock, so a sink sees
// one domain at a time, in the order of acceptance.
class DomainSink {
public:
    virtual ~DomainSink() = default;
    // False when the domain could not be stored; the job counts it as a line
    // not written, and goes on.
    virtual bool Store(const AcceptedDomain& domain) = 0;
    // Called after the domains of each page: a sink that batches its writes
    // stores them now. False when they could not all be stored; the page then
    // counts as not done (its source is not told it is).
    virtual bool Flush() { return true; }
    // True once the sink can take nothing more (a reader went away): the job
    // then stops starting pages.
    [[nodiscard]] virtual bool Closed() const { return false; }
};

} // namespace harvina
