#include "engine/DomainFilter.h"

#include "engine/DomainForm.h"
#include "engine/ExtractionState.h"
#include "engine/ExtractionHost.h"
#include "engine/HostCleanup.h"
#include "engine/SuffixMatch.h"
#include "text/LocalScan.h"
#include "text/MarkupReader.h"
#include "text/RegexMatcher.h"
#include "text/TextSearch.h"

namespace harvina {

const std::string& AddressPattern()
{
    static const std::string kPattern =
        "([a-zA-z]+://|www.)[0-9a-bA-Z\\.\\-]+|[0-9a-bA-Z\\.\\-]+(\\.cn|\\.net|\\.org|\\.cc|\\.info|\\.name|"
        "\\.top|\\.ren|\\.xyz|\\.wang|\\.pw|\\.tw|\\.hk|\\.com)";
    return kPattern;
}

const std::string& CleanupPattern()
{
    static const std::string kPattern = "\\.{2,}|^[\\.\\-]+";
    return kPattern;
}

std::string_view HostOfAddress(std::string_view address)
{
    // "/" is never a trail byte of a double-byte character, so bytes will do.
    const std::size_t slashes = address.find("//");
    const std::size_t start = slashes == std::string_view::npos ? 0 : slashes + 2;
    const std::size_t end = address.find('/', start);
    return address.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

namespace {

bool IsPlainHostByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
}

// A host of letters, digits, dots and hyphens that neither starts with a dot or
// a hyphen nor holds two dots in a row gives the cleanup pattern nothing to
// remove (it has no line but its first): most hosts, and no regular expression run.
bool CleanupLeavesAsItIs(std::string_view host)
{
    if (!host.empty() && (host.front() == '.' || host.front() == '-'))
        return false;
    for (std::size_t i = 0; i < host.size(); ++i) {
        if (!IsPlainHostByte(host[i]) || (host[i] == '.' && i + 1 < host.size() && host[i + 1] == '.'))
            return false;
    }
    return true;
}

} // namespace

std::string DomainOfTextMatch(RegexMatcher& cleanup, std::string_view match)
{
    const std::string_view host = HostOfAddress(match);
    // CleanHost lowers the ASCII letters itself, so lowering first changes
    // nothing for such a host.
    if (CleanupLeavesAsItIs(host))
        return CleanHost(host);
    return CleanHost(LowerLocalText(cleanup.Replace(host, "")));
}

void AcceptTextMatch(const CandidateTarget& target, RegexMatcher& cleanup, std::string_view match)
{
    RecordDomain(target, DomainOfTextMatch(cleanup, match), DomainPass::Text);
}

LinkCandidate ReadLinkElement(const MarkupReader& reader, std::string_view element)
{
    LinkCandidate link;
    link.wrapsImage = FindLocal(element, "<img", 0, true) != std::string_view::npos;
    const std::string href = reader.Attribute(element, "href");
    link.hasHost = href.find("//") != std::string::npos;
    // Links skip the cleanup pattern of the text pass, not the host clean-up.
    if (link.hasHost)
        link.domain = CleanHost(HostOfAddress(href));
    return link;
}

void AcceptLinkCandidate(const CandidateTarget& target, const LinkCandidate& link)
{
    if (target.host.ImagesOnlyChecked() && !link.wrapsImage)
        return;
    if (!link.hasHost)
        return;
    RecordDomain(target, link.domain, DomainPass::Link);
}

void AcceptLinkElement(const CandidateTarget& target, const MarkupReader& reader, std::string_view element)
{
    AcceptLinkCandidate(target, ReadLinkElement(reader, element));
}

namespace {

// The suffix restriction, read at the moment of the test, over the
// "|"-separated items, ASCII case ignored.
bool PassesSuffixRestriction(const CandidateTarget& target, const std::string& domain)
{
    if (!target.host.RestrictSuffixChecked())
        return true;
    return MatchesSuffixList(domain, target.state.suffixText, target.state.suffixMatch);
}

} // namespace

void RecordDomain(const CandidateTarget& target, const std::string& domain, DomainPass pass)
{
    std::vector<Candidate> candidates{Candidate{domain, pass}};
    RecordCandidates(target, candidates);
}

bool RecordCandidates(const CandidateTarget& target, std::vector<Candidate>& candidates)
{
    ExtractionState& state = target.state;
    PageCandidates page;
    page.page = target.page;
    page.domains.reserve(candidates.size());
    page.passes.reserve(candidates.size());
    page.wanted.reserve(candidates.size());
    // Moved, not copied: this runs under the job lock.
    for (Candidate& candidate : candidates) {
        // Duplicates and suffixes are judged on the domain as it will be written.
        std::string domain = state.domainForm == DomainForm::Host
            ? std::move(candidate.domain)
            : ApplyDomainForm(state.domainForm, candidate.domain);
        page.wanted.push_back(!domain.empty() && PassesSuffixRestriction(target, domain));
        page.domains.push_back(std::move(domain));
        page.passes.push_back(candidate.pass);
    }
    // Seen first: an empty or refused domain stays seen for the rest of the job.
    std::vector<bool> added;
    if (!state.seen->AddIfAbsent(page, added))
        return false;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!added[i] || !page.wanted[i])
            continue;
        ++state.extractedCount;
        const AcceptedDomain accepted{page.domains[i], target.page, candidates[i].pass};
        bool stored = true;
        for (DomainSink* sink : state.sinks)
            stored = sink->Store(accepted) && stored;
        if (!stored)
            ++state.unwrittenCount;
    }
    return true;
}

} // namespace harvina
