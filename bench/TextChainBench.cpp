// Throughput of the page worker's text and link passes on a generated 1 MB page.
#include "engine/DomainFilter.h"
#include "engine/PageWorker.h"
#include "platform/Charset.h"
#include "text/MarkupReader.h"
#include "text/RegexMatcher.h"
#include "text/ReplaceEach.h"
#include "text/TextBetween.h"
#include "text/TextCleaner.h"
// Built against earlier trees too, for figures before and after in one run.
#if __has_include("platform/LargeBufferRelease.h")
#include "platform/LargeBufferRelease.h"
// Set only where the header is found; main then calls ReleaseLargeBuffersWhenFreed before
// Initialize.
#define HARVINA_LARGE_BUFFER_RELEASE 1
#endif
#if __has_include("text/PageTextPass.h")
#include "text/PageTextPass.h"
// Set only where the header is found; BM_PageWorkerChain then runs PageTextPass in place of the
// three TextCleaner passes and the address pattern.
#define HARVINA_PAGE_TEXT_PASS 1
#endif

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace harvina {
namespace {

// Used by BM_AddressPattern and BM_WholeChain; BM_PageWorkerChain takes AddressPattern() instead.
constexpr std::string_view kAddressPattern =
    R"re(([a-zA-z]+://|www.)[0-9a-bA-Z\.\-]+|[0-9a-bA-Z\.\-]+(\.cn|\.net|\.org|\.cc|\.info|\.name|\.top|\.ren|\.xyz|\.wang|\.pw|\.tw|\.hk|\.com))re";
// GeneratePage stops at the first block that reaches this size, so the page is a little over 1
// MiB.
constexpr size_t kPageBytes = size_t{1} << 20;

// A portal-like page: head with styles and scripts, comments, Chinese paragraphs
// with entities and written addresses, and a link every ~190 bytes.
std::string GeneratePage()
{
    // A fixed seed gives the same page on every run, since std::mt19937's sequence is fixed by the
    // standard, so figures stay comparable.
    std::mt19937 random(2024);
    const std::string words[] = {LocalText("新闻"), LocalText("体育"), LocalText("财经"), LocalText("科技"),
                                 LocalText("娱乐"), LocalText("汽车"), LocalText("房产"), LocalText("教育"),
                                 LocalText("今日要闻，"), LocalText("详细内容。"), "&nbsp;", "&amp;", "&#20013;",
                                 "&ldquo;", "&rdquo;", "2024", "ABC"};
    auto phrase = [&](int n) {
        std::string out;
        for (int k = 0; k < n; ++k)
            out += words[random() % std::size(words)];
        return out;
    };
    std::string page = "<!DOCTYPE html>\r\n<html><head><meta charset=\"gbk\"><title>" + LocalText("门户首页") +
                       "</title>\r\n<style type=\"text/css\">body{margin:0}/* layout */.nav a{color:#333}</style>\r\n"
                       "<script>var w = el.width>3 ? 1 : 0; for (var i = 0; i < n; i++) { x(i); }</script>\r\n"
                       "</head><body>\r\n";
    int link = 0;
    while (page.size() < kPageBytes) {
        // kind 0 adds a comment, 1 a script and 5 an image. kind % 3 picks the link form: 0, 3, 6
        // and 9 give a double-quoted http link; 1, 4 and 7 a single-quoted https one; 2, 5 and 8
        // an unquoted relative one.
        const int kind = static_cast<int>(random() % 10);
        // Counts blocks, so each written address and absolute link host carries a different
        // number.
        const std::string n = std::to_string(link++);
        if (kind == 0)
            page += "<!-- block " + n + " -->\r\n";
        if (kind == 1)
            page += "<script type=\"text/javascript\">/* ad\r\n slot */ if (a.height<200) show(" + n + ");</script>\r\n";
        page += "<div class=\"item\"><p>" + phrase(4) + " www.site" + n + ".cn " + phrase(3) + "</p>";
        switch (kind % 3) {
        case 0: page += "<a href=\"http://www.host" + n + ".com/news/" + n + ".html\" target=\"_blank\">"; break;
        case 1: page += "<a class='l' href='https://m" + n + ".example.net/'>"; break;
        default: page += "<a href=/local/" + n + ".html>"; break;
        }
        if (kind == 5)
            page += "<img src=\"/i/" + n + ".png\" />";
        page += phrase(2) + "</a><br></div>\r\n";
    }
    page += "</body></html>\r\n";
    return page;
}

// Built once on first call and shared by every benchmark.
const std::string& Page()
{
    static const std::string page = GeneratePage();
    return page;
}

// E.g. "<p>a</p>" becomes " <p> a </p> ": first every < gets a space before it, then every > gets
// one after it.
std::string Spaced(std::string_view page)
{
    const ReplaceOptions exact{.caseSensitive = true};
    return ReplaceEach(ReplaceEach(page, "<", " <", exact), ">", "> ", exact);
}

// Each field is the next stage's input, so each benchmark times one stage on what it would receive
// in the chain.
struct Stages {
    std::string spaced, noComments, content, text;
};

// The immediately called lambda runs the chain once, on first use, under the static's thread-safe
// initialisation.
const Stages& Inputs()
{
    static const Stages stages = [] {
        const TextCleaner cleaner;
        Stages s;
        s.spaced = Spaced(Page());
        s.noComments = cleaner.RemoveComments(s.spaced, true);
        s.content = cleaner.RemoveNonContent(s.noComments, true);
        s.text = cleaner.HtmlToText(s.content, true);
        return s;
    }();
    return stages;
}

// Items are numbered from 1; summing href lengths gives the reads a result to keep.
size_t LinkPass(std::string_view page)
{
    MarkupReader reader;
    reader.FindAll(page, "a");
    size_t bytes = 0;
    for (int k = 1; k <= reader.Count(); ++k)
        bytes += reader.Attribute(reader.Item(k), "href").size();
    return bytes;
}

// The k-th element as the page worker reads it: in place where the tree can.
template <typename Reader>
std::string_view ItemOf(Reader& reader, int k, std::string& holder)
{
    // Chooses at compile time: ItemView where Reader has it, otherwise a copy of Item(k) into
    // holder. Either way the view may point into holder, so it lasts only until holder's next use.
    if constexpr (requires { reader.ItemView(k, holder); }) {
        return reader.ItemView(k, holder);
    } else {
        holder = reader.Item(k);
        return holder;
    }
}

// Iterations times the stage's input size, so the report shows throughput in input bytes per
// second.
void Report(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_Spacing(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Spaced(Page()));
    Report(state, Page().size());
}

void BM_RemoveComments(benchmark::State& state)
{
    const TextCleaner cleaner;
    for (auto _ : state)
        benchmark::DoNotOptimize(cleaner.RemoveComments(Inputs().spaced, true));
    Report(state, Inputs().spaced.size());
}

void BM_RemoveNonContent(benchmark::State& state)
{
    const TextCleaner cleaner;
    for (auto _ : state)
        benchmark::DoNotOptimize(cleaner.RemoveNonContent(Inputs().noComments, true));
    Report(state, Inputs().noComments.size());
}

void BM_HtmlToText(benchmark::State& state)
{
    const TextCleaner cleaner;
    for (auto _ : state)
        benchmark::DoNotOptimize(cleaner.HtmlToText(Inputs().content, true));
    Report(state, Inputs().content.size());
}

void BM_AddressPattern(benchmark::State& state)
{
    RegexMatcher matcher;
    // Compiled once outside the loop, so only Execute and MatchText are timed.
    matcher.Create(kAddressPattern);
    int matches = 0;
    for (auto _ : state) {
        // matches keeps the last iteration's count for the counter.
        matches = matcher.Execute(Inputs().text);
        for (int k = 1; k <= matches; ++k)
            benchmark::DoNotOptimize(matcher.MatchText(k));
    }
    state.counters["matches"] = matches;
    Report(state, Inputs().text.size());
}

void BM_LinkPass(benchmark::State& state)
{
    MarkupReader reader;
    // Counted once, outside the timed loop.
    state.counters["links"] = reader.FindAll(Inputs().spaced, "a");
    for (auto _ : state)
        benchmark::DoNotOptimize(LinkPass(Inputs().spaced));
    Report(state, Inputs().spaced.size());
}

// Everything the page worker does with the fetched page, spacing included.
void BM_WholeChain(benchmark::State& state)
{
    // TextCleaner and regex construction sit inside the loop, so their cost is timed too.
    for (auto _ : state) {
        const TextCleaner cleaner;
        const std::string spaced = Spaced(Page());
        const std::string text =
            cleaner.HtmlToText(cleaner.RemoveNonContent(cleaner.RemoveComments(spaced, true), true), true);
        RegexMatcher matcher;
        matcher.Create(kAddressPattern);
        const int n = matcher.Execute(text);
        for (int k = 1; k <= n; ++k)
            benchmark::DoNotOptimize(matcher.MatchText(k));
        benchmark::DoNotOptimize(LinkPass(spaced));
    }
    Report(state, Page().size());
}

// What the page worker does with a fetched page, step for step: spacing, the title,
// the text pass with every match reduced to its domain, and the link pass with every
// element read for its image and host.
void BM_PageWorkerChain(benchmark::State& state)
{
    size_t found = 0;
    for (auto _ : state) {
        // Spaces with SpaceMarkup rather than Spaced.
        const std::string page = SpaceMarkup(Page());
        benchmark::DoNotOptimize(TextBetween(page, "<title>", "</title>"));
        RegexMatcher cleanup;
        cleanup.Create(CleanupPattern());
        std::vector<std::string> domains;
#ifdef HARVINA_PAGE_TEXT_PASS
        PageTextPass pass;
        pass.Run(page);
        // PageTextPass matches are indexed from 0 here, unlike MatchText's k from 1 in the other
        // branch.
        for (size_t k = 0; k < pass.MatchCount(); ++k)
            domains.push_back(DomainOfTextMatch(cleanup, pass.Match(k)));
#else
        const TextCleaner cleaner;
        const std::string text =
            cleaner.HtmlToText(cleaner.RemoveNonContent(cleaner.RemoveComments(page, true), true), true);
        RegexMatcher address;
        address.Create(AddressPattern());
        const int n = address.Execute(text);
        for (int k = 1; k <= n; ++k)
            domains.push_back(DomainOfTextMatch(cleanup, address.MatchText(k)));
#endif
        MarkupReader reader;
        reader.FindAll(page, "a");
        std::vector<LinkCandidate> links;
        std::string holder;
        // holder is shared across items; each view is used by ReadLinkElement before the next
        // ItemOf call.
        for (int k = 1; k <= reader.Count(); ++k)
            links.push_back(ReadLinkElement(reader, ItemOf(reader, k, holder)));
        found = domains.size() + links.size();
        benchmark::DoNotOptimize(found);
    }
    // found is from the last iteration.
    state.counters["found"] = static_cast<double>(found);
    Report(state, Page().size());
}

// Unit only sets how times are reported.
BENCHMARK(BM_Spacing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveComments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveNonContent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlToText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddressPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageWorkerChain)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace harvina

// The allocator as the programs set it up for their jobs, so that page-sized
// buffers are reused as they are in a job rather than faulted in afresh.
int main(int argc, char** argv)
{
#ifdef HARVINA_LARGE_BUFFER_RELEASE
    // Runs before any benchmark, so every one runs under this setting.
    harvina::ReleaseLargeBuffersWhenFreed();
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
