#pragma once

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ExtractionJob.h"
#include "engine/InputLinesSource.h"
#include "engine/ResultFile.h"
#include "fleet/FleetCollect.h"
#include "fleet/FleetEnqueue.h"
#include "tests/engine/FakeHost.h"
#include "tests/engine/LoopbackSite.h"
#include "tests/engine/TempFolder.h"

namespace harvina::test {

// Small pages on a loopback site whose domains overlap from page to page, in
// both passes and with case differences, so that the duplicate test decides
// a lot: the same domain is found by many pages and many workers at once.
// A few addresses have no page (404) and count as failed.
struct FleetPages {
    LoopbackSite site;
    std::vector<std::string> urls;
    int missing = 0;

    FleetPages(int pages, int missingPages, std::chrono::milliseconds delay = {})
    {
        for (int i = 0; i < pages; ++i) {
            const std::string n = std::to_string(i);
            const std::string body = "<html><head><title>p" + n + "</title></head><body><p>see www.shared" +
                                     std::to_string(i % 97) + ".com and u" + n + ".example.cn or x" +
                                     std::to_string(i % 13) + ".example.org</p><a href=\"http://Link" +
                                     std::to_string(i % 41) + ".example.net/a\">a</a> <a href=\"//cdn" +
                                     std::to_string(i % 7) + ".example.com/x.js\">b</a></body></html>";
            site.AddPage("/p/" + n, body, delay);
            urls.push_back(site.Url("/p/" + n));
        }
        for (int i = 0; i < missingPages; ++i)
            urls.push_back(site.Url("/missing/" + std::to_string(i)));
        missing = missingPages;
    }
};

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The result lines of the same pages done by one process with one job.
inline std::vector<std::string> SingleProcessLines(const std::vector<std::string>& urls, int threads)
{
    TempFolder folder;
    FakeHost host;
    host.threadIndex = threads - 1;
    JobSetup setup;
    setup.resultPath = folder / "single.txt";
    setup.suffixText = ".com|.cn|.net";
    ExtractionJob job(host, std::move(setup), std::make_unique<InputLinesSource>(urls));
    job.Start();
    job.Wait();
    return Lines(ReadFile(folder / "single.txt"));
}

// The lines CollectResults writes into a result file.
inline std::vector<std::string> CollectedLines(const CollectSettings& settings, CollectResult* outcome = nullptr)
{
    TempFolder folder;
    ResultFile file;
    file.Open(folder / "collected.txt", false);
    const CollectResult result = CollectResults(settings, file);
    file.Close();
    if (outcome)
        *outcome = result;
    return Lines(ReadFile(folder / "collected.txt"));
}

inline std::set<std::string> AsSet(const std::vector<std::string>& lines) { return {lines.begin(), lines.end()}; }

} // namespace harvina::test
