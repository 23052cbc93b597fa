#include "engine/PageWorker.h"

#include <mutex>
#include <utility>
#include <vector>

#include "engine/AddressSource.h"
#include "engine/ExtractionState.h"
#include "engine/JobReport.h"
#include "engine/DomainFilter.h"
#include "engine/ExtractionHost.h"
#include "platform/LargePageGate.h"
#include "text/LocalScan.h"
#include "text/MarkupReader.h"
#include "text/RegexMatcher.h"
#include "text/SpaceBrackets.h"
#include "text/TextBetween.h"
#include "text/PageTextPass.h"
#include "web/PageFetch.h"

namespace harvina {

namespace {

// A status bar shows one short line; a page may hold megabytes between its
// title tags.
constexpr std::size_t kMaxTitleBytes = 1024;

// At most `limit` bytes of local text, cut at a character boundary.
std::string CutLocalText(std::string text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t unit = LocalUnitAt(text, end);
        if (end + unit > limit)
            break;
        end += unit;
    }
    text.resize(end);
    return text;
}

// The objects of one page, used on the worker's thread only. The text pass and
// the link reader are made for their pass alone, so that their page-sized
// buffers go as soon as it ends.
struct PageObjects {
    RegexMatcher cleanupMatcher;
};

void Report(ExtractionHost& host, StatusField field, std::int32_t number)
{
    host.StatusChanged(StatusUpdate{field, number, {}});
}

// What the two passes find on one page. Finding depends on the page alone,
// so workers do it in parallel before the lock; recording reads the options
// and the job's state, and happens under the lock as before.
struct PageFindings {
    bool textSearched = false;
    bool linksRead = false;
    std::vector<std::string> textDomains;
    std::vector<LinkCandidate> links;
};

// The cleaner chain and the address pattern in one pass over shared buffers.
// `page` is a spaced page, or a std::string given away to be let go early.
template <typename Page>
void FindTextDomains(PageObjects& objects, Page&& page, PageFindings& findings)
{
    PageTextPass textPass;
    textPass.Run(std::forward<Page>(page));
    const std::size_t n = textPass.MatchCount();
    findings.textDomains.reserve(n);
    for (std::size_t k = 0; k < n; ++k)
        findings.textDomains.push_back(DomainOfTextMatch(objects.cleanupMatcher, textPass.Match(k)));
    findings.textSearched = true;
}

void ReadLinks(const std::string& page, PageFindings& findings)
{
    MarkupReader linkReader;
    linkReader.FindAllInPlace(page, "a");
    const int n = linkReader.Count();
    findings.links.reserve(static_cast<std::size_t>(n));
    std::string holder;
    for (int k = 1; k <= n; ++k)
        findings.links.push_back(ReadLinkElement(linkReader, linkReader.ItemView(k, holder)));
    findings.linksRead = true;
}

// Called with the lock held. A pass whose box was off before the lock but is
// on now is found here, late. False when the page's domains could not all be
// recorded (a shared duplicate test or sink out of reach).
bool RecordFindings(const CandidateTarget& target, PageObjects& objects, const std::string& page,
                    PageFindings& findings)
{
    std::vector<Candidate> candidates;
    if (target.host.ExtractTextChecked()) {
        if (!findings.textSearched)
            FindTextDomains(objects, page, findings);
        for (std::string& domain : findings.textDomains)
            candidates.push_back(Candidate{std::move(domain), DomainPass::Text});
    }
    if (target.host.ExtractLinksChecked()) {
        if (!findings.linksRead)
            ReadLinks(page, findings);
        // The pictures-only box is read per candidate, as the filter reads it.
        for (LinkCandidate& link : findings.links)
            if ((!target.host.ImagesOnlyChecked() || link.wrapsImage) && link.hasHost)
                candidates.push_back(Candidate{std::move(link.domain), DomainPass::Link});
    }
    if (!RecordCandidates(target, candidates))
        return false;
    bool stored = true;
    for (DomainSink* sink : target.state.sinks)
        stored = sink->Flush() && stored;
    return stored;
}

} // namespace

std::string SpaceMarkup(std::string_view page)
{
    return SpaceBrackets(page);
}

void ProcessPage(ExtractionHost& host, ExtractionState& state, const std::string& address)
{
    PageResult result;
    result.address = address;
    bool decremented = false;
    try {
        PageObjects objects;
        objects.cleanupMatcher.Create(CleanupPattern());
        Report(host, StatusField::PagesStarted, state.startedCount);
        Report(host, StatusField::WorkersRunning, state.runningCount);

        // Held until the page is done: a page that grows large waits for a place
        // first, so only a few such pages are in memory at once.
        LargePagePass largePage;
        PageFetchResult fetched = FetchPage(address, state.useWinInet ? FetchPath::WinInet : FetchPath::WinHttp,
                                            state.request, state.pacer, &state.cancelFetches, &largePage);
        result.fetch = std::move(fetched.report);
        result.attempts = fetched.attempts;
        ++(result.Fetched() ? state.fetchedCount : state.failedCount);
        // Decoding may have made a small body a large text, and spacing a large page.
        if (!largePage.Allow(fetched.text.size(), &state.cancelFetches))
            fetched.text.clear();
        std::string page = SpaceMarkup(fetched.text);
        std::string().swap(fetched.text);
        if (!largePage.Allow(page.size(), &state.cancelFetches))
            page.clear();

        const std::string title = CutLocalText(TextBetween(page, "<title>", "</title>"), kMaxTitleBytes);
        PageFindings findings;
        if (host.ExtractLinksChecked())
            ReadLinks(page, findings);
        // Only a pass still to be found under the lock needs the page there:
        // with the links read, the text pass may let it go as soon as it can.
        // Waiting for the lock with it would hold a page per waiting worker.
        if (host.ExtractTextChecked()) {
            if (findings.linksRead)
                FindTextDomains(objects, std::move(page), findings);
            else
                FindTextDomains(objects, std::as_const(page), findings);
        }
        if (findings.textSearched && findings.linksRead)
            std::string().swap(page);

        std::lock_guard lock(state.jobLock);
        Report(host, StatusField::DomainsWhileParsing, state.extractedCount);
        host.StatusChanged(StatusUpdate{StatusField::PageTitle, 0, title});
        result.recorded = RecordFindings(CandidateTarget{host, state, address}, objects, page, findings);
        if (result.recorded && state.source)
            state.source->Done(result);
        Report(host, StatusField::DomainsAfterPage, state.extractedCount);
        --state.runningCount;
        decremented = true;
        Report(host, StatusField::WorkersRunning, state.runningCount);
    } catch (const std::exception&) {
        // Out of memory on a huge page: the page yields nothing, the job goes on.
        if (!decremented)
            --state.runningCount;
    }
    if (!result.Fetched()) {
        std::lock_guard lock(state.failuresMutex);
        if (state.failures.size() < JobReport::kMaxReportedFailures)
            state.failures.push_back(result);
        else
            state.failuresCut = true;
    }
    host.PageFinished(result);
}

} // namespace harvina
