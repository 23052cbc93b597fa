/*
 * Sends each domain and flush to up to two sinks, skipping null ones.
 */
#include "cli/SinkPair.h"

namespace harvina {

bool SinkPair::Store(const AcceptedDomain& domain)
{
    bool stored = true;
    for (DomainSink* sink : {first_, second_})
        if (sink)
            stored = sink->Store(domain) && stored;
    return stored;
}

bool SinkPair::Flush()
{
    bool flushed = true;
    for (DomainSink* sink : {first_, second_})
        if (sink)
            flushed = sink->Flush() && flushed;
    return flushed;
}

} // namespace harvina
