/*
 * Implements the fuzz host and its abort helper. Fail prints the broken rule and up to the first
 * 256 bytes of the detail in hex, then aborts. The host registers itself as its job state's sink,
 * and StartJob resets the state and its own record. Each Store then checks an accepted domain
 * against the filter rules.
 */
#include "tests/fuzz/FuzzHost.h"

#include <cstdio>
#include <cstdlib>

#include "text/TextSearch.h"

namespace harvina::fuzz {

void Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fprintf(stderr, "  detail (%zu bytes):", detail.size());
    // Hex output keeps binary input readable.
    for (const char c : detail.substr(0, 256))
        std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\n");
    std::abort();
}

FuzzHost::FuzzHost(const Boxes& boxes) : boxes_(boxes)
{
    state_.sinks.push_back(this);
}

void FuzzHost::StartJob(const std::string& suffixText)
{
    state_.seenDomains.Clear();
    state_.suffixText = suffixText;
    state_.extractedCount = 0;
    state_.unwrittenCount = 0;
    countBefore_ = 0;
    accepted_ = 0;
    written_.clear();
}

void FuzzHost::StatusChanged(const StatusUpdate& update)
{
    if (update.field != StatusField::PageTitle && update.number < 0)
        Fail("negative count reported", std::to_string(update.number));
}

bool FuzzHost::Store(const AcceptedDomain& accepted)
{
    const std::string domain(accepted.domain);
    if (domain.empty())
        Fail("empty domain accepted", domain);
    // written_ is the host's own set, separate from the state's duplicate set, so a domain that
    // the state's set lets through twice is caught here.
    if (!written_.insert(domain).second)
        Fail("domain accepted twice in one job", domain);
    // The filter must raise extractedCount before it calls Store. For example, the third stored
    // domain needs a count of 3, against a countBefore_ of 2.
    if (state_.extractedCount != countBefore_ + 1)
        Fail("count did not rise by one per accepted domain", domain);
    countBefore_ = state_.extractedCount;
    if (domain.find('/') != std::string::npos)
        Fail("domain holds a slash", domain);
    if (accepted.pass == DomainPass::Text) {
        if (domain.find("..") != std::string::npos)
            Fail("text-pass domain keeps a run of dots", domain);
        // The loop advances by the unit length that LocalUnitAt reports at i, so only bytes where
        // a unit starts are tested as capitals.
        for (size_t i = 0; i < domain.size(); i += LocalUnitAt(domain, i)) {
            if (domain[i] >= 'A' && domain[i] <= 'Z')
                Fail("text-pass domain keeps a capital", domain);
        }
    }
    ++accepted_;
    return true;
}

} // namespace harvina::fuzz
