// harvina-cli's request options as a real process sees them: proxies on
// loopback that record what they relay, headers, retries and the rate.
#include <algorithm>
#include <atomic>
#include <chrono>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/CliTestSupport.h"
#include "tests/engine/LoopbackSite.h"
#include "tests/engine/TempFolder.h"
#include "tests/support/HttpProxy.h"
#include "tests/support/RawHttpServer.h"
#include "tests/support/Socks5Proxy.h"

namespace harvina {
namespace {

using test::kCli;
using test::LoopbackSite;
using test::RunProcess;
using test::TempFolder;
using testing::HttpProxy;
using testing::RawConnection;
using testing::RawHttpServer;
using testing::RawRequest;
using testing::Socks5Proxy;
using ::testing::ElementsAre;
using ::testing::Each;

// Each test starts with a fresh loopback site of two pages: /1 names one.example.com and /2 names
// two.example.com, so a run over both prints exactly those two lines.
class CliRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::CleanCliEnvironment();
        site.AddPage("/1", "one.example.com");
        site.AddPage("/2", "two.example.com");
    }
    // Runs over both pages; returns standard output.
    std::string RunBoth(std::vector<std::string> arguments, const std::vector<std::string>& environment = {})
    {
        TempFolder out;
        // With -t1 one page is fetched at a time, so /1 always comes before /2 in the output. A
        // fresh folder on each call keeps the result files of different runs apart.
        arguments.insert(arguments.begin(), {"-q", "-t1", "--stdout", "-d", out.Path()});
        arguments.push_back(site.Url("/1"));
        arguments.push_back(site.Url("/2"));
        const auto run = RunProcess(kCli, arguments, {}, environment);
        // EXPECT rather than ASSERT, so the caller still gets the output to compare even when the
        // exit code is wrong.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }

    LoopbackSite site;
};

TEST_F(CliRequests, AnHttpProxyGivenOrFromTheEnvironmentSeesEveryRequest)
{
    HttpProxy proxy;
    EXPECT_EQ(RunBoth({"--proxy", proxy.Url()}), "one.example.com\ntwo.example.com\n");
    ASSERT_EQ(proxy.RequestCount(), 2u);
    // Through an HTTP proxy, the target of a request is the full address rather than only the
    // path.
    EXPECT_EQ(proxy.Requests()[0].target, site.Url("/1"));

    EXPECT_EQ(RunBoth({}, {"http_proxy=" + proxy.Url()}), "one.example.com\ntwo.example.com\n");
    EXPECT_EQ(proxy.RequestCount(), 4u);
    // no_proxy names hosts that go direct.
    RunBoth({}, {"http_proxy=" + proxy.Url(), "no_proxy=127.0.0.1"});
    EXPECT_EQ(proxy.RequestCount(), 4u);
    // A given proxy goes before the environment's.
    HttpProxy other;
    RunBoth({"--proxy", other.Url()}, {"http_proxy=" + proxy.Url()});
    EXPECT_EQ(other.RequestCount(), 2u);
    EXPECT_EQ(proxy.RequestCount(), 4u);
    EXPECT_EQ(site.RequestCount(), 8);
}

// One keyword, two engines and two pages make four fetches. They go page by page, with the engines
// in the order given. Each reaches the proxy as host:443, the tunnel target for an HTTPS address.
TEST_F(CliRequests, KeywordsResultPagesAreTheJobsInput)
{
    // The proxy relays nothing beyond loopback; what it was asked for shows
    // which pages the job fetched.
    HttpProxy proxy;
    TempFolder out;
    const auto run = RunProcess(kCli, {"-q", "-t1", "-d", out.Path(), "--proxy", proxy.Url(), "--keywords", "-",
                                       "--engines", "sogou,360", "--pages", "2"},
                                "x\n");
    // Exit 3 means every page failed, since the proxy cannot reach the engines.
    EXPECT_EQ(run.exitCode, 3) << "no page could be fetched: " << run.err;
    std::vector<std::string> targets;
    for (const testing::RawRequest& request : proxy.Requests())
        targets.push_back(request.target);
    EXPECT_THAT(targets, ElementsAre("www.sogou.com:443", "www.so.com:443", "www.sogou.com:443", "www.so.com:443"));
}

TEST_F(CliRequests, ASocks5ProxySeesAddressesOrNames)
{
    Socks5Proxy proxy;
    EXPECT_EQ(RunBoth({"--proxy", proxy.Url()}), "one.example.com\ntwo.example.com\n");
    // The port is taken from the site's address, so the name pages.test leads to the loopback site
    // only when the proxy resolves it.
    proxy.Route("pages.test", std::stoi(site.Url("").substr(17)));
    TempFolder out;
    const auto run = RunProcess(kCli, {"-q", "--stdout", "-d", out.Path(), "--proxy", proxy.Url(true),
                                       "http://pages.test:80/1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "one.example.com\n");
    const auto requests = proxy.Requests();
    // The first run makes two requests by address and the second run makes one. With Url(true),
    // that third request reaches the proxy as a name rather than an address.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[0].byName);
    EXPECT_EQ(requests[0].host, "127.0.0.1");
    EXPECT_TRUE(requests[2].byName);
    EXPECT_EQ(requests[2].host, "pages.test");
}

TEST_F(CliRequests, UserAgentAndHeadersReachTheServer)
{
    // Every header is sent with both pages, so each value appears twice.
    RunBoth({"-A", "harvest/2", "-H", "X-Trace: 7", "-H", "Accept-Language: en"});
    EXPECT_THAT(site.Headers("User-Agent"), ElementsAre("harvest/2", "harvest/2"));
    EXPECT_THAT(site.Headers("X-Trace"), ElementsAre("7", "7"));
    EXPECT_THAT(site.Headers("Accept-Language"), ElementsAre("en", "en"));
}

TEST(CliRetries, ServerErrorsAreRetriedUpToTheCount)
{
    test::CleanCliEnvironment();
    // The counter is atomic because the handler runs on the server's threads while the test reads
    // it.
    std::atomic<int> calls{0};
    RawHttpServer server([&](const RawRequest&, RawConnection& connection) {
        // Two refusals, then the page; Retry-After 0 keeps the back-off short.
        connection.Send(++calls <= 2 ? RawHttpServer::Response(503, "Busy", "Retry-After: 0\r\n", "")
                                     : RawHttpServer::Ok("retried.example.com"));
    });
    struct Row {
        const char* retries;
        int exitCode;
        int requests;
    };
    // With 1 retry the page is tried twice, both answers are 503, and the job exits with 3. With 2
    // retries the third call gets the page and the job exits with 0.
    for (const Row& row : {Row{"1", 3, 2}, Row{"2", 0, 3}}) {
        // The server and its counter are shared by both rows, so the count starts again for each
        // row.
        calls = 0;
        TempFolder out;
        const auto run = RunProcess(kCli, {"-q", "--stdout", "--retries", row.retries, "-d", out.Path(), server.Url("/")});
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        EXPECT_EQ(calls, row.requests);
    }
}

TEST(CliRate, PagesAcrossTheJobKeepToTheRate)
{
    test::CleanCliEnvironment();
    LoopbackSite site;
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> arrivals;
    // The callback can run on several server threads at once, so the mutex guards the arrivals.
    site.OnRequest([&](const std::string&) {
        std::lock_guard lock(mutex);
        arrivals.push_back(std::chrono::steady_clock::now());
    });
    constexpr int kPages = 12;
    constexpr double kRate = 20;
    // Eight threads could start all twelve pages together, so any spread in the arrivals comes
    // from --rate 20.
    std::vector<std::string> arguments{"-q", "-t", "8", "--rate", "20", "-d"};
    TempFolder out;
    arguments.push_back(out.Path());
    for (int i = 0; i < kPages; ++i) {
        std::string path = "/p";
        path += std::to_string(i);
        site.AddPage(path, "x.example.com");
        arguments.push_back(site.Url(path));
    }
    const auto run = RunProcess(kCli, arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(arrivals.size(), static_cast<std::size_t>(kPages));
    std::sort(arrivals.begin(), arrivals.end());
    // The span from the first arrival to the last, taken after sorting.
    const double seconds = std::chrono::duration<double>(arrivals.back() - arrivals.front()).count();
    // Eight workers at once would fetch them all together; paced, the
    // arrivals spread over (pages - 1) intervals. Only a lower bound is
    // checked: a busy machine may be slower, never faster.
    const double observedRate = (kPages - 1) / seconds;
    std::printf("rate: asked %.1f pages/s, observed %.2f (ratio %.3f)\n", kRate, observedRate, observedRate / kRate);
    EXPECT_LE(observedRate / kRate, 1.1);
}

} // namespace
} // namespace harvina
