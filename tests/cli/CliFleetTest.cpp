// harvina-cli's fleet commands as real processes on one job in a
// redis-server of the test's own, with two workers at once.
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/CliTestSupport.h"
#include "tests/engine/LoopbackSite.h"
#include "tests/engine/TempFolder.h"
#include "tests/fleet/RedisServer.h"

namespace harvina {
namespace {

using test::ChildProcess;
using test::kCli;
using test::LoopbackSite;
using test::ReadFile;
using test::RedisServer;
using test::RunProcess;
using test::SplitLines;
using test::TempFolder;
using ::testing::HasSubstr;

// Every command in these tests names the same job, "cli-test", so enqueue, work, status and
// collect all act on one queue.
std::vector<std::string> Fleet(const char* command, const RedisServer& redis, std::vector<std::string> more)
{
    std::vector<std::string> arguments{"fleet", command, "--redis", redis.Url(), "--job", "cli-test"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST(CliFleet, EnqueueTwoWorkersStatusAndCollectGiveEveryDomainOnce)
{
    test::CleanCliEnvironment();
    RedisServer redis;
    ASSERT_TRUE(redis.Running());
    LoopbackSite site;
    std::vector<std::string> pages;
    // Each of the 8 pages names shared.example.com, f<i>.example.com and f<i>.example.org. With
    // ".com" matched at the end, that is 1 shared + 8 per-page .com hosts = 9 domains, and every
    // .org host is filtered out.
    for (int i = 0; i < 8; ++i) {
        std::string path = "/f";
        path += std::to_string(i);
        std::string body = "shared.example.com f";
        body += std::to_string(i);
        body += ".example.com f";
        body += std::to_string(i);
        body += ".example.org";
        site.AddPage(path, body);
        pages.push_back(site.Url(path));
    }
    const auto enqueued = RunProcess(kCli, Fleet("enqueue", redis, pages));
    EXPECT_EQ(enqueued.exitCode, 0) << enqueued.err;
    EXPECT_THAT(enqueued.err, HasSubstr("enqueued: 8"));

    // The usual job options reach every worker: only .com, at the end.
    ChildProcess first(kCli, Fleet("work", redis, {"-t2", "--suffix", ".com", "--suffix-match", "end"}), {});
    // Both workers are started before either is waited on, so they take pages from the one queue
    // at the same time.
    ChildProcess second(kCli, Fleet("work", redis, {"-t2", "--suffix", ".com", "--suffix-match", "end"}), {});
    const auto one = first.Wait();
    const auto two = second.Wait();
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(two.exitCode, 0) << two.err;
    // Exactly 8 requests for 8 pages shows that no page was fetched by both workers and none was
    // left unfetched.
    EXPECT_EQ(site.RequestCount(), 8) << "every page once across the workers";

    const auto status = RunProcess(kCli, Fleet("status", redis, {}));
    EXPECT_EQ(status.exitCode, 0) << status.err;
    // The trailing "\n" keeps "done: 8" from also matching a larger count such as "done: 80".
    EXPECT_THAT(status.out, HasSubstr("done: 8\n"));
    EXPECT_THAT(status.out, HasSubstr("domains: 9\n"));

    TempFolder out;
    const auto collected = RunProcess(kCli, Fleet("collect", redis, {"-o", out / "r.txt", "--eol", "lf"}));
    EXPECT_EQ(collected.exitCode, 0) << collected.err;
    const std::vector<std::string> lines = SplitLines(ReadFile(out / "r.txt"));
    const std::set<std::string> unique(lines.begin(), lines.end());
    // Nine lines that are also nine distinct values means the results of both workers were merged
    // without duplicates.
    EXPECT_EQ(lines.size(), 9u);
    EXPECT_EQ(unique.size(), 9u);
    EXPECT_TRUE(unique.count("shared.example.com"));
    EXPECT_FALSE(unique.count("f0.example.org"));
    // A second collect, to stdout, again gives 9 lines, so collecting does not use up the job's
    // results.
    const auto streamed = RunProcess(kCli, Fleet("collect", redis, {"-q", "--stdout"}));
    EXPECT_EQ(SplitLines(streamed.out).size(), 9u);
}

TEST(CliFleet, UsageAndUnreachableRedisHaveTheirExitCodes)
{
    test::CleanCliEnvironment();
    struct Row {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    // A loopback port reported free, so connecting to it fails. This is the "cannot reach Redis"
    // case.
    const std::string nowhere = "redis://127.0.0.1:" + std::to_string(test::FreeLoopbackPort());
    // Every exit-code-2 row that names the unreachable server still fails with its usage message.
    // Argument checks therefore run before any connection attempt, and only the last, well-formed
    // row gets exit code 4.
    const Row rows[] = {
        {{"fleet", "work", "--job", "a"}, 2, "--redis URL and --job NAME"},
        {{"fleet", "dance", "--redis", nowhere, "--job", "a"}, 2, "enqueue, work, collect or status"},
        {{"fleet", "status", "--redis", nowhere, "--job", "a", "http://a.example/"}, 2, "only fleet enqueue takes input"},
        {{"fleet", "work", "--redis", nowhere, "--job", "a", "-o", "x.txt"}, 2, "only fleet collect writes"},
        {{"--redis", nowhere, "http://a.example/"}, 2, "belong to the fleet commands"},
        {{"fleet", "status", "--redis", nowhere, "--job", "bad name"}, 2, "job name"},
        {{"fleet", "status", "--redis", "http://127.0.0.1/", "--job", "a"}, 2, "bad Redis URL"},
        {{"fleet", "status", "--redis", nowhere, "--job", "a"}, 4, "cannot reach Redis"},
    };
    for (const Row& row : rows) {
        const auto run = RunProcess(kCli, row.arguments);
        EXPECT_EQ(run.exitCode, row.exitCode) << ::testing::PrintToString(row.arguments) << run.err;
        EXPECT_THAT(run.err, HasSubstr(row.message)) << ::testing::PrintToString(row.arguments);
    }
}

} // namespace
} // namespace harvina
