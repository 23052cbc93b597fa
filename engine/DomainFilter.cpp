#include "engine/DomainFilter.h"

#include "engine/DomainForm.h"
#include "engine/ExtractionState.h"
#include "engine/ExtractionHost.h"
#include "engine/HostCleanup.h"
#include "engine/SuffixMatch.h"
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

std::string HostOfAddress(std::string_view address)
{
    // "/" is never a trail byte of a double-byte character, so bytes will do.
    const std::size_t slashes = address.find("//");
    const std::size_t start = slashes == std::string_view::npos ? 0 : slashes + 2;
    const std::size_t end = address.find('/', start);
    return std::string(address.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string DomainOfTextMatch(RegexMatcher& cleanup, std::string_view match)
{
    return CleanHost(LowerLocalText(cleanup.Replace(HostOfAddress(match), "")));
}

void AcceptTextMatch(const CandidateTarget& target, RegexMatcher& cleanup, std::string_view match)
{
    RecordDomain(target, DomainOfTextMatch(cleanup, match), DomainPass::Text);
}

LinkCandidate ReadLinkElement(const MarkupReader& reader, std::string_view element)
{
    LinkCandidate link;
    link.wrapsImage = FindLocalText(element, "<img", 1, true) >= 0;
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
    RecordCandidates(target, {Candidate{domain, pass}});
}

bool RecordCandidates(const CandidateTarget& target, const std::vector<Candidate>& candidates)
{
    ExtractionState& state = target.state;
    PageCandidates page;
    page.page = target.page;
    page.domains.reserve(candidates.size());
    for (const Candidate& candidate : candidates) {
        // Duplicates and suffixes are judged on the domain as it will be written.
        std::string domain = ApplyDomainForm(state.domainForm, candidate.domain);
        const bool wanted = !domain.empty() && PassesSuffixRestriction(target, domain);
        page.domains.push_back(std::move(domain));
        page.passes.push_back(candidate.pass);
        page.wanted.push_back(wanted);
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
