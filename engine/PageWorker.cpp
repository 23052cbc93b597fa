#include "engine/PageWorker.h"

#include <mutex>
#include <vector>

#include "engine/AddressSource.h"
#include "engine/ExtractionState.h"
#include "engine/JobReport.h"
#include "engine/DomainFilter.h"
#include "engine/ExtractionHost.h"
#include "text/LocalScan.h"
#include "text/MarkupReader.h"
#include "text/RegexMatcher.h"
#include "text/TextBetween.h"
#include "text/TextCleaner.h"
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

// The objects of one page, used on the worker's thread only.
struct PageObjects {
    TextCleaner cleaner;
    RegexMatcher addressMatcher;
    RegexMatcher cleanupMatcher;
    MarkupReader linkReader;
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

void FindTextDomains(PageObjects& objects, const std::string& page, PageFindings& findings)
{
    std::string text = objects.cleaner.RemoveComments(page, true);
    text = objects.cleaner.RemoveNonContent(text, true);
    text = objects.cleaner.HtmlToText(text, true);
    const int n = objects.addressMatcher.Execute(text);
    findings.textDomains.reserve(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k)
        findings.textDomains.push_back(DomainOfTextMatch(objects.cleanupMatcher, objects.addressMatcher.MatchText(k)));
    findings.textSearched = true;
}

void ReadLinks(PageObjects& objects, const std::string& page, PageFindings& findings)
{
    objects.linkReader.FindAll(page, "a");
    const int n = objects.linkReader.Count();
    findings.links.reserve(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k)
        findings.links.push_back(ReadLinkElement(objects.linkReader, objects.linkReader.Item(k)));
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
            ReadLinks(objects, page, findings);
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
    // Neither byte is ever part of a double-byte character.
    std::string spaced;
    spaced.reserve(page.size() + page.size() / 8);
    std::size_t copied = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const char c = page[i];
        if (c != '<' && c != '>')
            continue;
        spaced.append(page.data() + copied, i - copied);
        spaced += c == '<' ? " <" : "> ";
        copied = i + 1;
    }
    spaced.append(page.data() + copied, page.size() - copied);
    return spaced;
}

void ProcessPage(ExtractionHost& host, ExtractionState& state, const std::string& address)
{
    PageResult result;
    result.address = address;
    bool decremented = false;
    try {
        PageObjects objects;
        objects.addressMatcher.Create(AddressPattern());
        objects.cleanupMatcher.Create(CleanupPattern());
        Report(host, StatusField::PagesStarted, state.startedCount);
        Report(host, StatusField::WorkersRunning, state.runningCount);

        PageFetchResult fetched = FetchPage(address, state.useWinInet ? FetchPath::WinInet : FetchPath::WinHttp,
                                            state.request, state.pacer, &state.cancelFetches);
        result.fetch = std::move(fetched.report);
        result.attempts = fetched.attempts;
        ++(result.Fetched() ? state.fetchedCount : state.failedCount);
        const std::string page = SpaceMarkup(fetched.text);
        // The body is no longer needed; waiting for the lock with it would
        // hold up to a capped body per waiting worker.
        std::string().swap(fetched.text);

        const std::string title = CutLocalText(TextBetween(page, "<title>", "</title>"), kMaxTitleBytes);
        PageFindings findings;
        if (host.ExtractTextChecked())
            FindTextDomains(objects, page, findings);
        if (host.ExtractLinksChecked())
            ReadLinks(objects, page, findings);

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
