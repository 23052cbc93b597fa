#pragma once

#include "engine/DomainSink.h"

namespace harvina {

// Two sinks as one, for a host that hands its domains to one sink: each
// domain goes to both (either may be absent). It is closed once a present
// second sink is, as the stream a reader left ends the work.
class SinkPair final : public DomainSink {
public:
    SinkPair(DomainSink* first, DomainSink* second) : first_(first), second_(second) {}

    bool Store(const AcceptedDomain& domain) override;
    bool Flush() override;
    [[nodiscard]] bool Closed() const override { return second_ && second_->Closed(); }

private:
    DomainSink* first_;
    DomainSink* second_;
};

} // namespace harvina
