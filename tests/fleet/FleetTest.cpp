// The fleet's operations in one process against a real redis-server: bad
// input, the shared duplicate test, enqueue forms, collect and status.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "fleet/FleetLedger.h"
#include "fleet/FleetStatus.h"
#include "fleet/FleetWorker.h"
#include "platform/Charset.h"
#include "tests/fleet/FleetFixture.h"
#include "tests/fleet/RedisServer.h"

namespace harvina {
namespace {

using test::RedisServer;

// Every operation in this file runs under these two limits. That includes the unreachable case
// below, where each of the four operations meets a port with no server.
FleetTarget Target(const std::string& url, const std::string& job)
{
    FleetTarget target;
    target.redisUrl = url;
    target.jobName = job;
    target.connectTimeout = std::chrono::milliseconds(2000);
    target.reconnectFor = std::chrono::seconds(5);
    return target;
}

// Each case goes through all four operations (enqueue, worker, status and collect). Every
// operation must report the same FleetProblem, and that problem must map to the listed exit code.
TEST(FleetTest, BadInputIsAClearErrorInEveryOperation)
{
    RedisServer server(RedisServer::WithPassword("right"));
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    // The server requires the password "right". The cases are an unused port, a wrong or missing
    // password, a URL lacking its colon, and four job names that must be refused: one with a
    // space, an empty one, 65 characters, and one with a brace.
    struct Case {
        const char* name;
        std::string url;
        std::string job;
        FleetProblem problem;
        int exitCode;
    } cases[] = {
        {"unreachable", "redis://127.0.0.1:" + std::to_string(test::FreeLoopbackPort()), "job",
         FleetProblem::CannotConnect, kFleetExitUnreachable},
        {"wrong password", "redis://:wrong@" + address, "job", FleetProblem::AuthFailed, kFleetExitRefused},
        {"password missing", "redis://" + address, "job", FleetProblem::AuthFailed, kFleetExitRefused},
        {"bad URL", "redis//" + address, "job", FleetProblem::BadUrl, kFleetExitUsage},
        {"job name with spaces", "redis://:right@" + address, "my job", FleetProblem::BadJobName, kFleetExitUsage},
        {"empty job name", "redis://:right@" + address, "", FleetProblem::BadJobName, kFleetExitUsage},
        {"job name too long", "redis://:right@" + address, std::string(65, 'j'), FleetProblem::BadJobName,
         kFleetExitUsage},
        {"job name with a brace", "redis://:right@" + address, "a}b", FleetProblem::BadJobName, kFleetExitUsage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FleetTarget target = Target(c.url, c.job);
        // One address is enough: any added count above zero would mean a refused target still
        // queued it.
        AddressListSource addresses({"http://127.0.0.1/a"});
        const EnqueueResult enqueued = EnqueueAddresses(target, addresses);
        EXPECT_EQ(enqueued.error.problem, c.problem) << enqueued.error.detail;
        EXPECT_EQ(enqueued.added, 0);
        FleetWorkerSettings worker;
        worker.target = target;
        EXPECT_EQ(RunFleetWorker(worker).error.problem, c.problem);
        EXPECT_EQ(ReadFleetStatus(target).error.problem, c.problem);
        CollectResult collected;
        // Only the outcome is checked; the collected lines are discarded.
        test::CollectedLines(CollectSettings{target, false, nullptr}, &collected);
        EXPECT_EQ(collected.error.problem, c.problem);
        EXPECT_EQ(FleetExitCode(c.problem), c.exitCode);
    }
    // Nothing was queued under any name by the refused attempts.
    RedisConnection redis(*ParseRedisUrl("redis://:right@" + address).url);
    // The loop is over, so this connects with the right password. A DBSIZE of 0 shows that no key
    // was written under any job name.
    ASSERT_TRUE(redis.Connect().Ok());
    EXPECT_EQ(redis.Command({"DBSIZE"}).value.integer, 0);
}

// Owning copies of what the sink received, compared field by field through the defaulted ==.
struct Stored {
    std::string domain;
    std::string page;
    DomainPass pass;
    bool operator==(const Stored&) const = default;
};

// Keeps every domain in the order CollectResults passes it to Store, and never refuses one.
class TestSink final : public DomainSink {
public:
    bool Store(const AcceptedDomain& domain) override
    {
        stored.push_back(Stored{std::string(domain.domain), std::string(domain.page), domain.pass});
        return true;
    }
    std::vector<Stored> stored;
};

// The record of a page is one step that marks every candidate seen and
// stores the accepted ones: as a single job's duplicate test decides, and
// the same again when the step is repeated by a worker redoing the page.
TEST(FleetTest, LedgerRecordsEachDomainOnceAcrossPagesAndRepeats)
{
    RedisServer server;
    FleetLink link = OpenFleetLink(Target(server.Url(), "ledger"));
    ASSERT_TRUE(link.error.Ok());
    // The keys are copied out before link.redis is moved into the ledger, because the raw Redis
    // checks at the end still need them.
    const FleetKeys keys = link.keys;
    FleetLedger ledger(std::move(link.redis), keys);

    const std::string chinesePage = LocalText("http://例子.cn/页");
    PageCandidates first;
    first.page = chinesePage;
    // added reports first sight, wanted or not. a.com, b.org, the empty string and 中文.com are new
    // (true). The second a.com is false, because the first one in the same call already marked it.
    first.domains = {"a.com", "b.org", "a.com", "", LocalText("中文.com")};
    first.passes = {DomainPass::Text, DomainPass::Link, DomainPass::Link, DomainPass::Text, DomainPass::Link};
    first.wanted = {true, false, true, false, true};
    std::vector<bool> added;
    ASSERT_TRUE(ledger.AddIfAbsent(first, added));
    EXPECT_EQ(added, (std::vector<bool>{true, true, false, true, true}));
    // Repeating the same call marks nothing new, so a page that a worker redoes stores nothing
    // twice.
    ASSERT_TRUE(ledger.AddIfAbsent(first, added));
    EXPECT_EQ(added, (std::vector<bool>{false, false, false, false, false}));

    PageCandidates second;
    second.page = "http://x/2";
    second.domains = {"b.org", "c.net"};
    second.passes = {DomainPass::Text, DomainPass::Text};
    second.wanted = {true, true};
    ASSERT_TRUE(ledger.AddIfAbsent(second, added));
    // b.org was refused by the suffixes on the first page and stays seen.
    EXPECT_EQ(added, (std::vector<bool>{false, true}));

    TestSink sink;
    // Only candidates that are both wanted and new are stored: a.com and 中文.com from the first
    // page, c.net from the second. Each comes in insertion order with its page and pass. The empty
    // string and b.org were seen but never stored.
    const CollectResult collected = CollectResults(CollectSettings{Target(server.Url(), "ledger"), false, nullptr}, sink);
    ASSERT_TRUE(collected.error.Ok());
    ASSERT_EQ(sink.stored.size(), 3u);
    EXPECT_EQ(sink.stored[0], (Stored{"a.com", chinesePage, DomainPass::Text}));
    EXPECT_EQ(sink.stored[1], (Stored{LocalText("中文.com"), chinesePage, DomainPass::Link}));
    EXPECT_EQ(sink.stored[2], (Stored{"c.net", "http://x/2", DomainPass::Text}));
    // Redis holds UTF-8; the core's local text comes back from it.
    RedisConnection redis(*ParseRedisUrl(server.Url()).url);
    ASSERT_TRUE(redis.Connect().Ok());
    // The seen set is queried with the UTF-8 literal. The stats count of 3 counts stored domains,
    // not the five distinct ones seen.
    EXPECT_EQ(redis.Command({"SISMEMBER", keys.seen, "中文.com"}).value.integer, 1);
    EXPECT_EQ(redis.Command({"HGET", keys.stats, "domains"}).value.AsInteger(), 3);
}

TEST(FleetTest, EnqueuesEveryInputFormInOrder)
{
    RedisServer server;
    test::TempFolder folder;
    // The list file has a blank line between its two addresses. The line naming the file is
    // replaced by those addresses and the blank one is skipped, which gives 4 with the first and
    // last lines.
    const std::string list = folder.Write("list.txt", "http://h/l1\r\n\r\nhttp://h/l2\r\n");
    InputLinesSource lines("http://h/a\r\n" + list + "\r\n" + LocalText("http://h/中"));
    const FleetTarget target = Target(server.Url(), "forms");
    const EnqueueResult fromLines = EnqueueAddresses(target, lines);
    ASSERT_TRUE(fromLines.error.Ok()) << fromLines.error.detail;
    EXPECT_EQ(fromLines.added, 4);

    // Two keywords, two chosen engines and 2 pages each give 8 addresses, keyword by keyword. For
    // the first keyword, one engine's pn goes 0 then 10 and the other's goes 1 then 2, as urls[4]
    // to urls[6] check.
    AddressListSource keywords(SearchAddresses(LocalText("手机\r\na b"), SearchEngineChoice{true, false, true}, 2));
    std::vector<std::int64_t> progress;
    const EnqueueResult fromKeywords =
        EnqueueAddresses(target, keywords, [&](std::int64_t added) { progress.push_back(added); });
    EXPECT_EQ(fromKeywords.added, 8);
    EXPECT_EQ(progress.back(), 8);

    RedisConnection redis(*ParseRedisUrl(server.Url()).url);
    ASSERT_TRUE(redis.Connect().Ok());
    // XRANGE from "-" to "+" returns every entry of the pages stream in queue order. Element 1 of
    // each entry holds its fields, and the address is under "url".
    const RedisValue entries = redis.Command({"XRANGE", KeysOfJob("forms").pages, "-", "+"}).value;
    ASSERT_EQ(entries.elements.size(), 12u);
    std::vector<std::string> urls;
    for (const RedisValue& entry : entries.elements)
        urls.push_back(entry.At(1).Field("url").text);
    EXPECT_EQ(urls[0], "http://h/a");
    EXPECT_EQ(urls[1], "http://h/l1");
    EXPECT_EQ(urls[2], "http://h/l2");
    EXPECT_EQ(urls[3], "http://h/中"); // stored as UTF-8
    EXPECT_NE(urls[4].find("word=%E6%89%8B%E6%9C%BA&tn=myie2&ch=3&pn=0"), std::string::npos);
    EXPECT_NE(urls[5].find("/s?q=%E6%89%8B%E6%9C%BA&pn=1"), std::string::npos);
    EXPECT_NE(urls[6].find("pn=10"), std::string::npos);
    EXPECT_NE(urls[11].find("/s?q=a%20b&pn=2"), std::string::npos);

    // No worker has run, so all 12 are still queued, none are in flight and none are done.
    const FleetStatus status = ReadFleetStatus(target);
    ASSERT_TRUE(status.error.Ok());
    EXPECT_TRUE(status.exists);
    EXPECT_EQ(status.enqueued, 12);
    EXPECT_EQ(status.queued, 12);
    EXPECT_EQ(status.inFlight, 0);
    EXPECT_EQ(status.done, 0);

    // A job that was never queued is not an error; it only reports exists as false.
    const FleetStatus unknown = ReadFleetStatus(Target(server.Url(), "never-queued"));
    ASSERT_TRUE(unknown.error.Ok());
    EXPECT_FALSE(unknown.exists);
}

// One worker in this process over a small site: every page done once,
// failures counted by reason, the worker seen, and the result as one job's.
TEST(FleetTest, WorkerDoesTheJobAndStatusCountsIt)
{
    RedisServer server;
    test::FleetPages pages(40, 3);
    const FleetTarget target = Target(server.Url(), "one-worker");
    AddressListSource addresses(pages.urls);
    // 40 pages and 3 missing give 43, and the repeat below makes 44 pages to do.
    ASSERT_EQ(EnqueueAddresses(target, addresses).added, 43);
    // The same address queued twice is two pages to do.
    AddressListSource again({pages.urls[0]});
    ASSERT_EQ(EnqueueAddresses(target, again).added, 1);

    FleetWorkerSettings settings;
    settings.target = target;
    // The consumer name is what the status lists as the worker. threadIndex 3 stands for 4
    // threads, matching how SingleProcessLines sets threadIndex to threads - 1.
    settings.consumer = "solo";
    settings.threadIndex = 3;
    settings.drainGrace = std::chrono::milliseconds(300);
    int progressCalls = 0;
    settings.onProgress = [&](const JobProgress&) { ++progressCalls; };
    const FleetWorkerResult result = RunFleetWorker(settings);
    ASSERT_TRUE(result.error.Ok()) << result.error.detail;
    // The 44 include the repeated address and the three 404 pages.
    EXPECT_EQ(result.pagesDone, 44);
    EXPECT_EQ(result.report.pagesStarted, 44);
    EXPECT_GT(progressCalls, 0);

    const FleetStatus status = ReadFleetStatus(target);
    EXPECT_EQ(status.done, 44);
    EXPECT_EQ(status.queued, 0);
    EXPECT_EQ(status.inFlight, 0);
    EXPECT_EQ(status.failed, 3);
    // Failures are counted by reason. All three missing pages fall under "http-404".
    EXPECT_EQ(status.failures, (std::vector<std::pair<std::string, std::int64_t>>{{"http-404", 3}}));
    ASSERT_EQ(status.workers.size(), 1u);
    EXPECT_EQ(status.workers[0].name, "solo");

    CollectResult collected;
    const std::vector<std::string> lines = test::CollectedLines(CollectSettings{target, false, nullptr}, &collected);
    EXPECT_TRUE(collected.jobDone);
    EXPECT_EQ(status.domains, static_cast<std::int64_t>(lines.size()));
    EXPECT_EQ(test::AsSet(lines).size(), lines.size());
    // The comparison uses one process with 4 threads, the count that threadIndex 3 stands for.
    EXPECT_EQ(test::AsSet(lines), test::AsSet(test::SingleProcessLines(pages.urls, 4)));
}

// A stop finishes and records the pages in progress, and hands back those
// read ahead, so that nothing waits for the claim time-out.
TEST(FleetTest, AStoppedWorkerLeavesNothingPending)
{
    RedisServer server;
    // Each page is delayed 30 ms, so the stop, sent after 10 requests, lands with most of the 60
    // pages still to do.
    test::FleetPages pages(60, 0, std::chrono::milliseconds(30));
    const FleetTarget target = Target(server.Url(), "stopped");
    AddressListSource addresses(pages.urls);
    ASSERT_EQ(EnqueueAddresses(target, addresses).added, 60);

    std::atomic<bool> stop{false};
    FleetWorkerSettings settings;
    settings.target = target;
    settings.threadIndex = 1;
    settings.follow = true;
    // With follow set, the worker keeps running on its own thread until the flag it is given
    // becomes true.
    settings.stop = &stop;
    FleetWorkerResult first;
    std::thread worker([&] { first = RunFleetWorker(settings); });
    ASSERT_TRUE(pages.site.WaitForRequests(10, std::chrono::seconds(30)));
    stop = true;
    worker.join();
    EXPECT_TRUE(first.stopped);
    // A stop is reported as the Stopped problem, and that problem maps to kFleetExitStopped.
    EXPECT_EQ(first.error.problem, FleetProblem::Stopped);
    EXPECT_EQ(FleetExitCode(first.error.problem), kFleetExitStopped);

    const FleetStatus status = ReadFleetStatus(target);
    // Nothing in flight, and done plus queued equal to 60: the pages read ahead went back to the
    // queue instead of staying claimed. done below 60 confirms that the stop came mid-job.
    EXPECT_EQ(status.inFlight, 0);
    EXPECT_EQ(status.done, first.pagesDone);
    EXPECT_EQ(status.done + status.queued, 60);
    EXPECT_LT(status.done, 60);

    // A second run without follow or a stop flag finishes the rest. threadIndex 5 stands for 6
    // threads, the count used for the comparison below.
    settings.follow = false;
    settings.stop = nullptr;
    settings.drainGrace = std::chrono::milliseconds(200);
    settings.threadIndex = 5;
    const FleetWorkerResult second = RunFleetWorker(settings);
    ASSERT_TRUE(second.error.Ok()) << second.error.detail;
    EXPECT_EQ(ReadFleetStatus(target).done, 60);
    const std::vector<std::string> lines = test::CollectedLines(CollectSettings{target, false, nullptr});
    EXPECT_EQ(test::AsSet(lines).size(), lines.size());
    EXPECT_EQ(test::AsSet(lines), test::AsSet(test::SingleProcessLines(pages.urls, 6)));
}

} // namespace
} // namespace harvina
