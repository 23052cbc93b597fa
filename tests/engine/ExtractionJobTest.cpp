/*
 * Drives whole extraction jobs against a loopback web site and a recording FakeHost, then checks
 * the result file, the host's status texts, phases, page reports and final report. The JobTest
 * fixture owns a temp save folder, the site, the host, the setup and the joined input; StartJob
 * clears the host and starts one job, and Run also waits and reads the result file back. Tests set
 * pages and options first, then run, so each assertion reads what that one job recorded. Some
 * tests change host options while the job runs, through the site's request hook or the host's
 * limit hook.
 */
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <set>
#include <thread>
#include <filesystem>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/JobClock.h"
#include "engine/ExtractionJob.h"
#include "engine/InputLinesSource.h"
#include "platform/Charset.h"
#include "tests/engine/FakeHost.h"
#include "tests/engine/LoopbackSite.h"
#include "tests/engine/TempFolder.h"

namespace harvina {
namespace {

using namespace std::chrono_literals;
using test::FakeHost;
using test::LoopbackSite;
using test::ReadFile;
using test::TempFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

std::string Page(const std::string& title, const std::string& body)
{
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// A port on 127.0.0.1 where nothing listens.
int ClosedPort()
{
    // Binding to port 0 lets the system pick a free port, getsockname reads it back, and closing
    // the socket leaves that port with no listener, so a fetch there is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class JobTest : public ::testing::Test {
protected:
    // Results land in the temp folder, passed in the local encoding the job works in.
    void SetUp() override { setup.saveFolder = LocalPath(temp.Path()); }

    void SetInput(const std::vector<std::string>& lines)
    {
        inputText.clear();
        // Lines are joined with CRLF, the only break InputLinesSource splits on, each line
        // converted to the local encoding first.
        for (std::size_t i = 0; i < lines.size(); ++i)
            inputText += (i ? "\r\n" : "") + LocalPath(lines[i]);
    }

    // Starts one job over the input; the caller waits for it.
    std::unique_ptr<ExtractionJob> StartJob()
    {
        // Clearing first means the phases, statuses, pages and reports read afterwards belong to
        // this job alone.
        host.Clear();
        auto job = std::make_unique<ExtractionJob>(host, setup, std::make_unique<InputLinesSource>(inputText));
        // start keeps whether the job began, its result path and its error; Run and the tests read
        // it after the job ends.
        start = job->Start();
        return job;
    }

    // Runs one whole job; returns the result file.
    std::string Run()
    {
        std::unique_ptr<ExtractionJob> job = StartJob();
        job->Wait();
        // A job that never started has no result file, so the text read back is empty.
        return start.started ? ReadFile(NativePath(start.resultPath)) : std::string();
    }

    [[nodiscard]] JobReport LastReport()
    {
        const std::vector<JobReport> reports = host.Reports();
        // With no report yet, a default-built JobReport is returned, so its fields read as their
        // defaults instead of indexing an empty vector.
        return reports.empty() ? JobReport{} : reports.back();
    }
    [[nodiscard]] std::string LastMessage() { return Utf8Text(CompletionMessage(LastReport())); }

    TempFolder temp;
    LoopbackSite site;
    FakeHost host;
    JobSetup setup;
    std::string inputText;
    JobStart start;
};

TEST_F(JobTest, BothPassesShareOneDuplicateSetAcrossPages)
{
    site.AddPage("/1", Page("First",
                            "Visit SCHEME://NEWS.EXAMPLE.COM/x and a..b.com and .-x.example.net here."
                            "<a href=\"http://News.Example.com/\">n</a> <a href=\"/rel.html\">r</a>"
                            "<a href=\"page.html\">p</a> <a href = \"//cdn.example.org/a\">c</a>"
                            "<a href=\"mailto:someone@example.com\">m</a>"));
    // GBK bytes: the title reaches the status bar as local text.
    site.AddPage("/2", LocalText(Page("中文标题", "again news.example.com, fresh.example.cn"
                                                  "<a href=\"http://news.example.com/\">again</a>")));
    // Page 1's text gives news.example.com, ab.com and x.example.net, and its links add only
    // cdn.example.org; page 2 adds only fresh.example.cn, so five lines in all.
    SetInput({site.Url("/1"), site.Url("/2")});
    // Index 0 is a limit of one worker, so pages run in input order and the status history is
    // fixed.
    host.threadIndex = 0;

    // The link to News.Example.com is the text's news.example.com once lowered.
    EXPECT_EQ(Run(), "news.example.com\r\nab.com\r\nx.example.net\r\ncdn.example.org\r\nfresh.example.cn\r\n");
    // The message starts with the count and ends in the elapsed time, in milliseconds or seconds.
    EXPECT_THAT(LastMessage(), StartsWith("提取完成，已提取 5 个域名！"));
    EXPECT_THAT(LastMessage(), ::testing::MatchesRegex(".*！[0-9.]+ (毫秒|秒)"));
    // The four status parts are the page number, the running worker count, the domain count and
    // the blank-padded title; at the end no worker runs.
    EXPECT_EQ(host.Status(0), "第 2 个");
    EXPECT_EQ(host.Status(1), "0 个线程");
    EXPECT_EQ(host.Status(2), "已提取 5 个域名");
    EXPECT_EQ(host.Status(3), " 中文标题 ");
    // The count is posted four times in two wordings, with and without blanks, reaching 4 after
    // page 1 and 5 after page 2.
    EXPECT_THAT(host.StatusHistory(2),
                ElementsAre("已提取0个域名", "已提取 4 个域名", "已提取4个域名", "已提取 5 个域名"));
    EXPECT_THAT(host.StatusHistory(3), ElementsAre(" First ", " 中文标题 "));
    EXPECT_THAT(host.StatusHistory(0), ElementsAre("第 1 个", "第 2 个"));
    // A finished job goes through dispatching and draining before returning to idle, each phase
    // reported once.
    EXPECT_THAT(host.Phases(), ElementsAre(JobPhase::Dispatching, JobPhase::Draining, JobPhase::Idle));
    EXPECT_FALSE(LastReport().stopped);
}

TEST_F(JobTest, SuffixRestrictionIsContainmentAndRefusedDomainsStaySeen)
{
    site.AddPage("/1", Page("", "shop.example.com.cn x.example.org shop.company.net"));
    site.AddPage("/2", Page("", "x.example.org y.example.org"));
    // The restriction is switched off between the two pages.
    site.OnRequest([this](const std::string& path) {
        if (path == "/2")
            host.restrictSuffix = false;
    });
    SetInput({site.Url("/1"), site.Url("/2")});
    host.threadIndex = 0;
    host.restrictSuffix = true;
    setup.suffixText = ".com";

    // Containment means shop.example.com.cn and shop.company.net both hold ".com"; x.example.org
    // is refused on page 1 yet stays seen, so page 2 writes only y.example.org.
    EXPECT_EQ(Run(), "shop.example.com.cn\r\nshop.company.net\r\ny.example.org\r\n");
}

TEST_F(JobTest, DuplicatesAndSuffixesAreJudgedOnTheDomainsWrittenForm)
{
    site.AddPage("/1", Page("", "news.sina.com.cn sports.sina.com.cn com.cn a.cnn.com x.cn.evil.org"));
    SetInput({site.Url("/1")});
    host.threadIndex = 0;
    host.restrictSuffix = true;
    setup.suffixText = ".cn";
    // End matching needs the suffix at the very end, so a.cnn.com and x.cn.evil.org fail; the
    // registrable form folds news.sina.com.cn and sports.sina.com.cn into sina.com.cn.
    setup.suffixMatch = SuffixMatch::End;
    setup.domainForm = DomainForm::Registrable;
    setup.resultEncoding = ResultEncoding::Utf8;
    // UTF-8 with LF line ends, hence the single "\n" in the expected file.
    setup.resultLineEnd = LineEnd::Lf;

    // Two hosts of one registrable domain are one line; a bare suffix is dropped.
    EXPECT_EQ(Run(), "sina.com.cn\n");
    // The report counts the written line only, not the duplicate host or the dropped bare suffix.
    EXPECT_EQ(LastReport().domains, 1);
}

TEST_F(JobTest, RestrictionWithoutSuffixesWritesNothing)
{
    site.AddPage("/1", Page("", "a.example.com b.example.cn"));
    SetInput({site.Url("/1")});
    host.restrictSuffix = true;
    // Empty text and bare separators name no suffix; with the restriction on, every domain is
    // refused, yet the job still completes with a zero count.
    for (const char* suffixes : {"", "|", "||"}) {
        setup.suffixText = suffixes;
        EXPECT_EQ(Run(), "") << '"' << suffixes << '"';
        EXPECT_THAT(LastMessage(), StartsWith("提取完成，已提取 0 个域名！"));
    }
}

TEST_F(JobTest, PicturesOnlyKeepsLinksAroundAnImageAndLeavesTheTextPass)
{
    site.AddPage("/1", Page("", "text.example.com "
                                "<a href=\"http://pic.example.com/\"><IMG src=\"a.png\"></a>"
                                "<a href=\"http://plain.example.com/\">plain</a>"));
    SetInput({site.Url("/1")});
    // Only the link pass is narrowed: the anchor wrapping an upper-case IMG tag is kept, the plain
    // anchor is not, and the text pass still yields text.example.com.
    host.imagesOnly = true;
    EXPECT_EQ(Run(), "text.example.com\r\npic.example.com\r\n");
}

TEST_F(JobTest, WithBothPassesOffPagesAreStillFetchedAndTitled)
{
    site.AddPage("/1", Page("One", "a.example.com <a href=\"http://b.example.com/\">b</a>"));
    site.AddPage("/2", Page("Two", "c.example.com"));
    SetInput({site.Url("/1"), site.Url("/2")});
    host.threadIndex = 0;
    host.extractText = false;
    host.extractLinks = false;

    EXPECT_EQ(Run(), "");
    // With both passes off the pages are still requested, once each, and the title still reaches
    // the status bar.
    EXPECT_EQ(site.RequestCount(), 2);
    EXPECT_EQ(host.Status(3), " Two ");
    EXPECT_THAT(LastMessage(), StartsWith("提取完成，已提取 0 个域名！"));
}

TEST_F(JobTest, AHugeTitleIsCutAtACharacterForTheStatusBar)
{
    std::string title;
    for (int i = 0; i < 3000; ++i)
        title += "中";
    site.AddPage("/1", LocalText(Page(title, "")));
    SetInput({site.Url("/1")});
    Run();
    // 3000 characters go in; the status holds a leading blank and 511 characters with no trailing
    // blank, so the title was cut between characters, not inside one: 1 + 511 × 2 = 1023 bytes in
    // the local encoding.
    std::string expected = " ";
    for (int i = 0; i < 511; ++i)
        expected += "中";
    EXPECT_EQ(host.Status(3), expected);
}

TEST_F(JobTest, FailedFetchesCountAsFinishedPages)
{
    site.AddPage("/ok", Page("Ok", "ok.example.com"));
    // A refused port, then a 404, then a good page; with one worker the failures are recorded in
    // that order.
    SetInput({"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", site.Url("/missing"), site.Url("/ok")});
    host.threadIndex = 0;

    EXPECT_EQ(Run(), "ok.example.com\r\n");
    EXPECT_EQ(host.Status(0), "第 3 个");
    EXPECT_EQ(host.Status(1), "0 个线程");
    // Failed fetches count as started and finished pages, which is why the page number reaches 3
    // with one page fetched.
    EXPECT_EQ(LastReport().pagesStarted, 3);
    EXPECT_EQ(LastReport().pagesFetched, 1);
    EXPECT_EQ(LastReport().pagesFailed, 2) << "refused, and 404";
    const std::vector<PageResult> failures = LastReport().failures;
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].fetch.outcome, FetchOutcome::CannotConnect);
    EXPECT_EQ(failures[1].fetch.outcome, FetchOutcome::HttpError);
    EXPECT_EQ(failures[1].fetch.status, 404);
    EXPECT_EQ(failures[1].address, site.Url("/missing"));
    EXPECT_EQ(host.Pages().size(), 3u) << "every page is reported as it ends";
    EXPECT_THAT(LastMessage(), StartsWith("提取完成，已提取 1 个域名！"));
}

TEST_F(JobTest, ListFilesFeedOneWorkerPerLine)
{
    for (const char* path : {"/1", "/2", "/3", "/4"})
        site.AddPage(path, Page("", std::string("p") + (path + 1) + ".example.com"));
    // Any extension, blank lines skipped, a list line is never a list itself.
    const std::string list = temp / "pages.dat";
    temp.Write("pages.dat", "\r\n" + site.Url("/1") + "\r\n\r\n" + site.Url("/2") + "\r\n" + list + "\r\n");
    // A line is used as it is: this name ends in a blank.
    temp.Write("spaced ", site.Url("/3") + "\n");
    // The blank line is skipped, the spaced name is read as a list, /4 is an address, and the
    // missing file, not being a list file, goes on as an address.
    SetInput({list, "", temp / "spaced ", site.Url("/4"), temp / "missing.txt"});
    // Index 19 is the top of the range, a limit of 20 workers, so pages run at once and only
    // membership is checked, not order.
    host.threadIndex = 19;

    const std::string result = Run();
    EXPECT_THAT(site.Requests(), UnorderedElementsAre("/1", "/2", "/3", "/4"));
    for (const char* domain : {"p1.example.com\r\n", "p2.example.com\r\n", "p3.example.com\r\n", "p4.example.com\r\n"})
        EXPECT_THAT(result, HasSubstr(domain));
    EXPECT_THAT(LastMessage(), StartsWith("提取完成，已提取 4 个域名！"));
    // One worker per address: 3 list lines (one naming the list itself, which
    // is an address there), the spaced file's line, /4 and the missing file.
    EXPECT_EQ(LastReport().pagesStarted, 6);
}

TEST_F(JobTest, OneThreadWritesInInputOrder)
{
    // /slow answers after 60 ms; with one worker the quicker later pages still wait for it, so
    // lines keep input order.
    site.AddPage("/slow", Page("", "first.example.com"), 60ms);
    site.AddPage("/2", Page("", "second.example.com"));
    site.AddPage("/3", Page("", "third.example.com"));
    SetInput({site.Url("/slow"), site.Url("/2"), site.Url("/3")});
    host.threadIndex = 0;

    EXPECT_EQ(Run(), "first.example.com\r\nsecond.example.com\r\nthird.example.com\r\n");
    EXPECT_EQ(site.MaxConcurrent(), 1);
}

TEST_F(JobTest, JobsInOneSecondNeverShareAFile)
{
    site.AddPage("/a", Page("", "a.example.com"));
    site.AddPage("/b", Page("", "b.example.com"));
    // Dated names have one-second resolution, so both jobs must start within one second for the
    // numbered name to appear; a crossing retries, up to three attempts.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string before = FormatTimestamp();
        SetInput({site.Url("/a")});
        const std::string first = Run();
        const std::string firstPath = start.resultPath;
        SetInput({site.Url("/b")});
        const std::string second = Run();
        if (FormatTimestamp() != before)
            continue; // crossed a second boundary: try again
        EXPECT_EQ(Utf8Text(firstPath), temp / (before + ".txt"));
        // The second job finds the dated name taken and takes the next number, " (2)".
        EXPECT_EQ(Utf8Text(start.resultPath), temp / (before + " (2).txt"));
        EXPECT_EQ(first, "a.example.com\r\n");
        EXPECT_EQ(second, "b.example.com\r\n");
        return;
    }
    FAIL() << "no two jobs within one second";
}

TEST_F(JobTest, ManyJobsAtOnceGetAFileEach)
{
    site.AddPage("/a", Page("", "a.example.com"));
    SetInput({site.Url("/a")});
    std::vector<std::unique_ptr<ExtractionJob>> jobs;
    std::set<std::string> paths;
    // Eight jobs are started before any wait, so they all want the same dated name; eight distinct
    // paths prove each got its own file.
    for (int i = 0; i < 8; ++i) {
        jobs.push_back(StartJob());
        ASSERT_TRUE(start.started);
        paths.insert(start.resultPath);
    }
    for (auto& job : jobs)
        job->Wait();
    EXPECT_EQ(paths.size(), jobs.size());
    for (const std::string& path : paths)
        EXPECT_EQ(ReadFile(NativePath(path)), "a.example.com\r\n") << Utf8Text(path);
}

TEST_F(JobTest, StopRequestLetsRunningPagesFinishAndStartsNoMore)
{
    for (int i = 1; i <= 6; ++i)
        site.AddPage("/" + std::to_string(i), Page("", "d" + std::to_string(i) + ".example.com"));
    SetInput({site.Url("/1"), site.Url("/2"), site.Url("/3"), site.Url("/4"), site.Url("/5"), site.Url("/6")});
    // Index 1 allows two workers; the closed gate holds their requests, so the stop arrives while
    // both are in flight.
    host.threadIndex = 1;
    site.CloseGate();
    std::unique_ptr<ExtractionJob> job = StartJob();
    while (site.RequestCount() < 2)
        std::this_thread::sleep_for(1ms);
    // RequestStop lets the two held fetches finish once the gate opens, but none of /3 to /6 is
    // started.
    job->RequestStop();
    site.OpenGate();
    job->Wait();

    EXPECT_THAT(site.Requests(), UnorderedElementsAre("/1", "/2"));
    // Two workers may finish in either order, so only the file's length is compared.
    EXPECT_EQ(ReadFile(NativePath(start.resultPath)).size(),
              std::string("d1.example.com\r\nd2.example.com\r\n").size());
    EXPECT_THAT(LastMessage(), StartsWith("提取完成，已提取 2 个域名！"));
    EXPECT_TRUE(LastReport().stopped);
    EXPECT_THAT(host.Phases(), ElementsAre(JobPhase::Dispatching, JobPhase::Draining, JobPhase::Idle));
}

TEST_F(JobTest, AbortEndsAJobWhoseInputNeverEnds)
{
    // A list file that keeps growing would keep a job dispatching for ever;
    // a stop ends it within the slot poll plus the fetches in flight.
    site.AddPage("/1", Page("", "x.example.com"), 200ms);
    std::string lines;
    for (int i = 0; i < 5000; ++i)
        lines += site.Url("/1") + "\n";
    SetInput({temp.Write("long.txt", lines)});
    // Two workers on 200 ms pages; the test allows at most 4 started pages once the stop is asked.
    host.threadIndex = 1;
    std::unique_ptr<ExtractionJob> job = StartJob();
    while (site.RequestCount() < 1)
        std::this_thread::sleep_for(1ms);
    const auto asked = std::chrono::steady_clock::now();
    job->RequestStop();
    job->Wait();
    // 5000 pages at 200 ms would take far longer than 5 s, so the job must have stopped
    // dispatching.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
    EXPECT_LE(LastReport().pagesStarted, 4);
}

TEST_F(JobTest, AbortGivesUpTheFetchesInFlight)
{
    site.AddPage("/held", Page("", "held.example.com"));
    SetInput({site.Url("/held"), site.Url("/held")});
    host.threadIndex = 1;
    site.CloseGate();
    std::unique_ptr<ExtractionJob> job = StartJob();
    while (site.RequestCount() < 2)
        std::this_thread::sleep_for(1ms);
    const auto asked = std::chrono::steady_clock::now();
    // Unlike RequestStop, Abort cancels the fetches held at the gate; both end as failed pages
    // with outcome Cancelled.
    job->Abort();
    job->Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s) << "not the fetch limit of 60 s";
    EXPECT_EQ(LastReport().pagesFailed, 2);
    for (const PageResult& page : LastReport().failures)
        EXPECT_EQ(page.fetch.outcome, FetchOutcome::Cancelled);
    // Opening the gate releases the requests the site still holds now that the job has ended.
    site.OpenGate();
}

TEST_F(JobTest, RequestOptionsReachEveryFetch)
{
    site.AddPage("/1", Page("", "a.example.com"));
    // The same address twice gives two requests but one line, since the second page's domain is a
    // duplicate.
    SetInput({site.Url("/1"), site.Url("/1")});
    setup.request.userAgent = "HarvinaTest/1.0";
    setup.request.headers = {"X-Job: 7"};
    EXPECT_EQ(Run(), "a.example.com\r\n");
    EXPECT_THAT(site.Headers("User-Agent"), ::testing::Each(std::string("HarvinaTest/1.0")));
    EXPECT_THAT(site.Headers("X-Job"), ElementsAre("7", "7"));
}

TEST_F(JobTest, ThreadLimitIsReadBeforeEveryStart)
{
    for (int i = 1; i <= 8; ++i)
        site.AddPage("/" + std::to_string(i), Page("", "x" + std::to_string(i) + ".example.com"), 40ms);
    std::vector<std::string> lines;
    for (int i = 1; i <= 8; ++i)
        lines.push_back(site.Url("/" + std::to_string(i)));
    SetInput(lines);
    host.threadIndex = 3;
    ExtractionJob job(host, setup, std::make_unique<InputLinesSource>(inputText));
    // The hook runs before each worker start; limit 4 drops to 1 after 4 starts and rises again
    // after 6, so the fifth and sixth arrivals run alone.
    host.onLimitRead = [&] {
        const int started = job.Progress().started;
        if (started == 4)
            host.threadIndex = 0; // lowered: one at a time from now on
        else if (started == 6)
            host.threadIndex = 3; // raised again
    };
    ASSERT_TRUE(job.Start().started);
    job.Wait();
    const std::vector<int> concurrency = site.ArrivalConcurrency();
    ASSERT_EQ(concurrency.size(), 8u);
    // Pages of 40 ms keep the first four in flight long enough for at least two to overlap under
    // limit 4.
    EXPECT_GE(*std::max_element(concurrency.begin(), concurrency.begin() + 4), 2);
    EXPECT_EQ(concurrency[4], 1);
    EXPECT_EQ(concurrency[5], 1);
    EXPECT_GE(concurrency[7], 2) << "raised again: more than one at once";
}

TEST_F(JobTest, ResultFileThatCannotBeCreatedStartsNoJob)
{
    site.AddPage("/1", Page("", "a.example.com"));
    SetInput({site.Url("/1")});
    temp.Write("plain-file", "");
    // A regular file as save folder makes the result file fail with ENOTDIR before any fetch,
    // report or phase change.
    setup.saveFolder = LocalPath(temp / "plain-file");

    EXPECT_EQ(Run(), "");
    EXPECT_FALSE(start.started);
    EXPECT_THAT(Utf8Text(start.resultPath), StartsWith(temp / "plain-file/"));
    EXPECT_EQ(start.error, ENOTDIR);
    EXPECT_TRUE(host.Reports().empty());
    EXPECT_TRUE(host.Phases().empty()) << "the job never left Idle";
    EXPECT_EQ(site.RequestCount(), 0);

    // The next job with a usable folder runs normally; missing folders are made.
    setup.saveFolder = LocalPath(temp / "new/folder");
    EXPECT_EQ(Run(), "a.example.com\r\n");
}

TEST_F(JobTest, FailedWritesAreCountedInTheMessage)
{
    site.AddPage("/1", Page("", "a.example.com b.example.com"));
    SetInput({site.Url("/1")});
    // The result file is a device that takes no byte.
    setup.resultPath = "/dev/full";
    // Append mode skips the refusal of an existing file, so /dev/full opens and only its writes
    // fail.
    setup.appendToResult = true;
    StartJob()->Wait();
    EXPECT_THAT(LastMessage(), StartsWith("提取完成，已提取 2 个域名！"));
    // Both domains count as extracted; the message adds a line for the two that were not written.
    EXPECT_THAT(LastMessage(), HasSubstr("\r\n其中 2 个域名未能写入结果文件！"));
    EXPECT_EQ(LastReport().unwrittenLines, 2);
}

TEST_F(JobTest, AnExistingResultFileIsRefusedUnlessAppending)
{
    site.AddPage("/1", Page("", "a.example.com"));
    SetInput({site.Url("/1")});
    // Without append an existing result path is refused with EEXIST and left untouched; with
    // append the new line follows the old one.
    setup.resultPath = LocalPath(temp.Write("kept.txt", "old.example.com\r\n"));
    EXPECT_EQ(Run(), "");
    EXPECT_FALSE(start.started);
    EXPECT_EQ(start.error, EEXIST);
    EXPECT_EQ(ReadFile(temp / "kept.txt"), "old.example.com\r\n");
    setup.appendToResult = true;
    EXPECT_EQ(Run(), "old.example.com\r\na.example.com\r\n");
}

TEST_F(JobTest, SecondFetchPathIsUsedWhenAsked)
{
    site.AddPage("/1", Page("Alt", "alt.example.com"));
    SetInput({site.Url("/1")});
    // The other fetch path must still give the same domain and title.
    setup.secondFetchPath = true;
    EXPECT_EQ(Run(), "alt.example.com\r\n");
    EXPECT_EQ(host.Status(3), " Alt ");
}

TEST_F(JobTest, EmptyInputGivesAnEmptyFileAndTheMessage)
{
    // Empty input still creates the result file and posts the completion message with a zero
    // count.
    inputText = "";
    EXPECT_EQ(Run(), "");
    EXPECT_TRUE(std::filesystem::exists(NativePath(start.resultPath)));
    EXPECT_THAT(LastMessage(), StartsWith("提取完成，已提取 0 个域名！"));
}

} // namespace
} // namespace harvina
