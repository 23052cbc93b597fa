// Fleet jobs done by worker processes: three of them against one process,
// a worker killed mid-job, Redis restarted mid-job.
#include <csignal>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "fleet/FleetStatus.h"
#include "tests/cli/ChildProcess.h"
#include "tests/fleet/FleetFixture.h"
#include "tests/fleet/RedisServer.h"

namespace harvina {
namespace {

using test::ChildProcess;
using test::RedisServer;

// Each worker process runs this many threads. ExpectJobComplete compares against one process with
// three times as many, one share for each of the three workers.
constexpr int kThreadsPerWorker = 4;
// Short, so that a killed worker's pages are taken over soon.
constexpr const char* kClaimSeconds = "3";

FleetTarget Target(const std::string& url, const std::string& job)
{
    FleetTarget target;
    target.redisUrl = url;
    target.jobName = job;
    target.reconnectFor = std::chrono::seconds(30);
    return target;
}

// Starts count CLI processes running "fleet work" on the same Redis URL and job, quiet, each with
// kThreadsPerWorker threads and the short claim timeout. They run at once, and the caller must
// Wait on each of them.
std::vector<std::unique_ptr<ChildProcess>> StartWorkers(const std::string& url, const std::string& job, int count)
{
    std::vector<std::unique_ptr<ChildProcess>> workers;
    for (int i = 0; i < count; ++i)
        workers.push_back(std::make_unique<ChildProcess>(
            HARVINA_CLI_PATH,
            std::vector<std::string>{"fleet", "work", "--redis", url, "--job", job, "-q", "-t",
                                     std::to_string(kThreadsPerWorker), "--claim-timeout", kClaimSeconds},
            ""));
    return workers;
}

// Every page done once and nothing in flight, and the collected result is the
// single-process result as a set, each domain once.
void ExpectJobComplete(const FleetTarget& target, const test::FleetPages& pages)
{
    // done counts every queued address, including the missing pages. Those pages answer 404, so
    // failed must equal pages.missing.
    const FleetStatus status = ReadFleetStatus(target);
    ASSERT_TRUE(status.error.Ok()) << status.error.detail;
    EXPECT_EQ(status.done, static_cast<std::int64_t>(pages.urls.size()));
    EXPECT_EQ(status.queued, 0);
    EXPECT_EQ(status.inFlight, 0);
    EXPECT_EQ(status.failed, pages.missing);

    CollectResult collected;
    // The false here, unlike the follower's true, makes one collect that reads what is stored and
    // returns.
    const std::vector<std::string> lines = test::CollectedLines(CollectSettings{target, false, nullptr}, &collected);
    EXPECT_TRUE(collected.jobDone);
    // A set as large as the list means no line repeats. The list's length must also match the
    // status's domain count.
    EXPECT_EQ(test::AsSet(lines).size(), lines.size()) << "a domain appears twice";
    EXPECT_EQ(static_cast<std::int64_t>(lines.size()), status.domains);
    EXPECT_EQ(test::AsSet(lines), test::AsSet(test::SingleProcessLines(pages.urls, 3 * kThreadsPerWorker)));
}

TEST(FleetProcessTest, ThreeWorkersDoTheJobOfOneProcess)
{
    RedisServer server;
    // 2000 pages plus 5 missing addresses give the 2005 entries that the enqueue must report.
    test::FleetPages pages(2000, 5);
    const FleetTarget target = Target(server.Url(), "three-workers");
    AddressListSource addresses(pages.urls);
    ASSERT_EQ(EnqueueAddresses(target, addresses).added, 2005);

    // A collector that follows the job from the start ends by itself when
    // the job is done, with the same lines as one read afterwards.
    std::vector<std::string> followed;
    CollectResult followOutcome;
    // The follower starts before any worker and runs on its own thread. It is joined only after
    // every worker has exited, because it returns by itself once the job is done.
    std::thread follower([&] { followed = test::CollectedLines(CollectSettings{target, true, nullptr}, &followOutcome); });

    auto workers = StartWorkers(server.Url(), "three-workers", 3);
    for (auto& worker : workers) {
        const ChildProcess::Result result = worker->Wait();
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    }
    follower.join();
    EXPECT_EQ(ReadFleetStatus(target).workers.size(), 3u);
    EXPECT_TRUE(followOutcome.jobDone);
    ExpectJobComplete(target, pages);
    EXPECT_EQ(test::AsSet(followed), test::AsSet(test::CollectedLines(CollectSettings{target, false, nullptr})));
}

TEST(FleetProcessTest, AKilledWorkersPagesAreDoneByTheOthers)
{
    RedisServer server;
    // The 10 ms delay per page keeps the job running long enough for the kill to land mid-job; 600
    // pages plus 2 missing give 602.
    test::FleetPages pages(600, 2, std::chrono::milliseconds(10));
    const FleetTarget target = Target(server.Url(), "killed");
    AddressListSource addresses(pages.urls);
    ASSERT_EQ(EnqueueAddresses(target, addresses).added, 602);

    auto workers = StartWorkers(server.Url(), "killed", 3);
    // The kill waits until 150 of the 602 pages have been requested, with 60 seconds as the bound.
    ASSERT_TRUE(pages.site.WaitForRequests(150, std::chrono::seconds(60)));
    workers[0]->Signal(SIGKILL);
    // A process killed by SIGKILL is expected to report 128 + SIGKILL, which is 137 where SIGKILL
    // is 9.
    EXPECT_EQ(workers[0]->Wait().exitCode, 128 + SIGKILL);
    // The two survivors must still exit 0 and leave the job complete, so they must have done the
    // killed worker's claimed pages after the claim timeout.
    for (std::size_t i = 1; i < workers.size(); ++i) {
        const ChildProcess::Result result = workers[i]->Wait();
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    }
    ExpectJobComplete(target, pages);
}

TEST(FleetProcessTest, WorkersGoOnAfterARedisRestart)
{
    // The append-only server keeps its data across Restart, so the queue and the ledger still
    // exist when the workers reconnect.
    RedisServer server(RedisServer::AppendOnly());
    test::FleetPages pages(600, 2, std::chrono::milliseconds(10));
    const FleetTarget target = Target(server.Url(), "restarted");
    AddressListSource addresses(pages.urls);
    ASSERT_EQ(EnqueueAddresses(target, addresses).added, 602);

    auto workers = StartWorkers(server.Url(), "restarted", 3);
    ASSERT_TRUE(pages.site.WaitForRequests(150, std::chrono::seconds(60)));
    // A failed restart prints the server's log.
    ASSERT_TRUE(server.Restart(std::chrono::milliseconds(1000))) << server.Log();
    for (auto& worker : workers) {
        const ChildProcess::Result result = worker->Wait();
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    }
    ExpectJobComplete(target, pages);
}

} // namespace
} // namespace harvina
