// The request options of a job, applied by both fetch paths through FetchPage,
// against real loopback servers and proxies.
#include "web/PageFetch.h"

#include "platform/CookieStore.h"
#include "tests/support/GzipFixture.h"
#include "tests/support/HttpProxy.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/LoopbackService.h"
#include "tests/support/RawHttpServer.h"
#include "tests/support/Socks5Proxy.h"
#include "tests/support/SocketRelay.h"
#include "web/FetchPacer.h"
#include "web/WebClient.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace harvina {
namespace {

using testing::HttpProxy;
using testing::LoopbackService;
using testing::RawConnection;
using testing::RawHttpServer;
using testing::RawRequest;
using testing::Socks5Proxy;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The two fetch paths FetchPage is driven through in each option test.
constexpr FetchPath kPaths[] = {FetchPath::WinHttp, FetchPath::WinInet};

const char* PathName(FetchPath path)
{
    return path == FetchPath::WinHttp ? "WinHttp" : "WinInet";
}

// Elapsed steady-clock time in seconds, so the timing checks do not move with changes to the wall
// clock.
double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Counts the entries of /proc/self/task, one for each thread of this process on Linux, so a
// cancelled fetch can be checked for threads it left running.
size_t ThreadsOfThisProcess()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Every test starts with no proxy in the environment and sets only what it means to use.
class RequestOptionsFetch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removes the listed proxy variables so a proxy set in the shell running the tests cannot
        // reroute requests, and starts each test with an empty cookie store.
        ClearProxyEnvironment();
        CookieStore::Instance().Clear();
    }
    void TearDown() override
    {
        ClearProxyEnvironment();
        CookieStore::Instance().Clear();
    }
    static void ClearProxyEnvironment()
    {
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy",
                                 "NO_PROXY"})
            unsetenv(name);
    }
};

TEST(RequestOptionsCheck, FaultsAreNamed)
{
    // Each case changes one field of default options and expects the named error plus the index of
    // the offending header, which stays 0 for errors that are not about a header.
    struct Case {
        const char* name;
        void (*change)(RequestOptions&);
        RequestOptionError error;
        size_t headerIndex;
    } cases[] = {
        {"defaults", [](RequestOptions&) {}, RequestOptionError::None, 0},
        {"every proxy scheme", [](RequestOptions& o) { o.proxy = "socks5h://user:pw@proxy.test:1080/"; },
         RequestOptionError::None, 0},
        {"proxy without scheme", [](RequestOptions& o) { o.proxy = "proxy.test:3128"; }, RequestOptionError::None, 0},
        {"proxy scheme", [](RequestOptions& o) { o.proxy = "ftp://proxy.test:21"; }, RequestOptionError::ProxyScheme, 0},
        {"socks4 refused", [](RequestOptions& o) { o.proxy = "socks4://proxy.test"; }, RequestOptionError::ProxyScheme, 0},
        {"proxy port", [](RequestOptions& o) { o.proxy = "http://proxy.test:70000"; }, RequestOptionError::ProxyAddress, 0},
        {"proxy host", [](RequestOptions& o) { o.proxy = "http://:8080"; }, RequestOptionError::ProxyAddress, 0},
        {"proxy path", [](RequestOptions& o) { o.proxy = "http://proxy.test/x"; }, RequestOptionError::ProxyAddress, 0},
        {"proxy blank", [](RequestOptions& o) { o.proxy = "http://proxy .test"; }, RequestOptionError::ProxyAddress, 0},
        {"header CR", [](RequestOptions& o) { o.headers = {"X-A: 1", "X-B: 2\rX-C: 3"}; },
         RequestOptionError::HeaderLineBreak, 1},
        {"header LF", [](RequestOptions& o) { o.headers = {"X-A: 1\nX-C: 3"}; }, RequestOptionError::HeaderLineBreak, 0},
        {"header without colon", [](RequestOptions& o) { o.headers = {"X-A 1"}; }, RequestOptionError::HeaderNoColon, 0},
        {"header empty name", [](RequestOptions& o) { o.headers = {": 1"}; }, RequestOptionError::HeaderName, 0},
        {"header name blank", [](RequestOptions& o) { o.headers = {"X A: 1"}; }, RequestOptionError::HeaderName, 0},
        {"header removal", [](RequestOptions& o) { o.headers = {"Accept:"}; }, RequestOptionError::None, 0},
        {"header too long", [](RequestOptions& o) { o.headers = {"X-A: " + std::string(kMaxHeaderLineBytes, 'a')}; },
         RequestOptionError::HeaderTooLong, 0},
        {"too many headers", [](RequestOptions& o) { o.headers.assign(kMaxHeaderLines + 1, "X-A: 1"); },
         RequestOptionError::TooManyHeaders, kMaxHeaderLines},
        {"agent line break", [](RequestOptions& o) { o.userAgent = "A\r\nX-B: 1"; },
         RequestOptionError::UserAgentLineBreak, 0},
        {"timeout low", [](RequestOptions& o) { o.timeoutSeconds = 0.5; }, RequestOptionError::Timeout, 0},
        {"timeout NaN", [](RequestOptions& o) { o.timeoutSeconds = std::nan(""); }, RequestOptionError::Timeout, 0},
        {"retries", [](RequestOptions& o) { o.retries = kMaxRetries + 1; }, RequestOptionError::Retries, 0},
        {"negative retries", [](RequestOptions& o) { o.retries = -1; }, RequestOptionError::Retries, 0},
        {"delay above cap", [](RequestOptions& o) { o.retryDelay = o.retryDelayCap + 1ms; },
         RequestOptionError::RetryDelay, 0},
        {"rate", [](RequestOptions& o) { o.pagesPerSecond = kMaxPagesPerSecond * 2; }, RequestOptionError::Rate, 0},
        {"negative rate", [](RequestOptions& o) { o.pagesPerSecond = -1; }, RequestOptionError::Rate, 0},
        {"body cap zero", [](RequestOptions& o) { o.maxBodyBytes = 0; }, RequestOptionError::MaxBody, 0},
        {"body cap above the hard maximum", [](RequestOptions& o) { o.maxBodyBytes = kHardMaxBodyBytes + 1; },
         RequestOptionError::MaxBody, 0},
    };
    for (const Case& c : cases) {
        RequestOptions options;
        c.change(options);
        const RequestOptionsCheck check = ValidateRequestOptions(options);
        EXPECT_EQ(check.error, c.error) << c.name;
        EXPECT_EQ(check.headerIndex, c.headerIndex) << c.name;
        // Ok() must agree with the error field: true only when the error is None.
        EXPECT_EQ(check.Ok(), c.error == RequestOptionError::None) << c.name;
    }
}

TEST_F(RequestOptionsFetch, DefaultOptionsAreThePlainFetch)
{
    RawHttpServer server(RawHttpServer::Reply(RawHttpServer::Ok("page")));
    for (const FetchPath path : kPaths) {
        // A plain WebClient fetch of the same URL gives the reference body and request head that
        // FetchPage with default options must reproduce exactly.
        const std::string plain = path == FetchPath::WinHttp ? WebClient().FetchWithWinHttp(server.Url("/p"), 60.0)
                                                             : WebClient().FetchWithWinInet(server.Url("/p"), 60.0);
        // Saved before FetchPage runs, because LastRequest then reports the later request.
        const RawRequest expected = server.LastRequest();
        const PageFetchResult fetched = FetchPage(server.Url("/p"), path, RequestOptions{});
        EXPECT_EQ(fetched.text, plain) << PathName(path);
        EXPECT_EQ(fetched.report.outcome, FetchOutcome::Ok) << PathName(path);
        EXPECT_EQ(fetched.attempts, 1) << PathName(path);
        EXPECT_EQ(server.LastRequest().head, expected.head) << PathName(path);
    }
}

TEST_F(RequestOptionsFetch, AgentAndHeadersOverTheDefaults)
{
    RawHttpServer server(RawHttpServer::Reply(RawHttpServer::Ok("page")));
    RequestOptions options;
    options.userAgent = "Harvina-Test/1";
    // The X-Trace value holds a colon and spaces, so only the first colon may split name from
    // value, and "Content-Type:" with nothing after it must remove that header.
    options.headers = {"Accept: text/html", "X-Trace: 1 2: 3", "Content-Type:"};
    for (const FetchPath path : kPaths) {
        EXPECT_EQ(FetchPage(server.Url(), path, options).text, "page") << PathName(path);
        const RawRequest seen = server.LastRequest();
        EXPECT_EQ(seen.Header("User-Agent"), "Harvina-Test/1") << PathName(path);
        EXPECT_EQ(seen.Header("X-Trace"), "1 2: 3") << PathName(path);
        EXPECT_FALSE(seen.HasHeader("Content-Type")) << PathName(path);
        // Counting Accept lines checks that the given header replaces the default Accept rather
        // than being sent beside it.
        size_t accepts = 0;
        for (const auto& [name, value] : seen.headers)
            accepts += name == "Accept" ? 1 : 0;
        EXPECT_EQ(accepts, 1u) << PathName(path);
        EXPECT_EQ(seen.Header("Accept"), "text/html") << PathName(path);
    }
    // A header line of its own wins over the user agent option.
    options.headers = {"User-Agent: Own/2"};
    (void)FetchPage(server.Url(), FetchPath::WinHttp, options);
    EXPECT_EQ(server.LastRequest().Header("User-Agent"), "Own/2");
}

TEST_F(RequestOptionsFetch, HttpProxyForwardsAndTunnels)
{
    // The proxy maps test names to loopback ports: plain http requests go through it in absolute
    // form, and https opens a CONNECT tunnel to the service below.
    RawHttpServer origin(RawHttpServer::Reply(RawHttpServer::Ok("origin page")));
    // Where the tunnel leads: no TLS there, but the client's handshake must arrive.
    std::atomic<int> firstByte{-1};
    // Records the first byte the client sends through the tunnel, then answers with plain text, so
    // the TLS handshake fails and the outcome is Tls.
    LoopbackService notTls([&firstByte](int fd, const std::atomic<bool>& stopping) {
        std::string data;
        if (testing::ReceiveExactly(fd, data, 1, stopping))
            firstByte = static_cast<unsigned char>(data[0]);
        testing::SendAll(fd, "not TLS\r\n");
    });
    HttpProxy proxy;
    proxy.Route("site.test", origin.Port());
    proxy.Route("secure.test", notTls.Port());
    RequestOptions options;
    options.proxy = proxy.Url();
    // Five seconds bounds each attempt, including the failed TLS one.
    options.timeoutSeconds = 5;
    for (const FetchPath path : kPaths) {
        const PageFetchResult forwarded = FetchPage("http://site.test/a?b=1", path, options);
        EXPECT_EQ(forwarded.text, "origin page") << PathName(path);
        EXPECT_EQ(proxy.Requests().back().target, "http://site.test/a?b=1") << PathName(path);
        EXPECT_EQ(origin.LastRequest().target, "/a?b=1") << PathName(path);
        EXPECT_EQ(origin.LastRequest().Header("Host"), "site.test") << PathName(path);

        // Reset for each path so a byte recorded on the previous path cannot satisfy this check.
        firstByte = -1;
        const PageFetchResult tunnelled = FetchPage("https://secure.test:8443/", path, options);
        EXPECT_EQ(tunnelled.report.outcome, FetchOutcome::Tls) << PathName(path);
        EXPECT_EQ(proxy.Requests().back().method, "CONNECT") << PathName(path);
        EXPECT_EQ(proxy.Requests().back().target, "secure.test:8443") << PathName(path);
        EXPECT_EQ(firstByte.load(), 0x16) << PathName(path); // a TLS handshake record
    }
}

TEST_F(RequestOptionsFetch, Socks5ProxyWithAddressesOrNames)
{
    RawHttpServer origin(RawHttpServer::Reply(RawHttpServer::Ok("origin page")));
    Socks5Proxy proxy;
    proxy.Route("site.test", origin.Port());
    RequestOptions options;
    for (const FetchPath path : kPaths) {
        // With the plain socks5 URL the client resolves the host itself, so the proxy sees the
        // loopback address and its port, not a name.
        options.proxy = proxy.Url();
        EXPECT_EQ(FetchPage(origin.Url("/x"), path, options).text, "origin page") << PathName(path);
        ASSERT_FALSE(proxy.Requests().empty());
        EXPECT_EQ(proxy.Requests().back().host, "127.0.0.1") << PathName(path);
        EXPECT_EQ(proxy.Requests().back().port, origin.Port()) << PathName(path);
        EXPECT_FALSE(proxy.Requests().back().byName) << PathName(path);

        // socks5h: the name goes to the proxy, which alone knows it.
        options.proxy = proxy.Url(true);
        EXPECT_EQ(FetchPage("http://site.test:81/y", path, options).text, "origin page") << PathName(path);
        EXPECT_EQ(proxy.Requests().back().host, "site.test") << PathName(path);
        // The port from the URL reaches the proxy unchanged; the proxy still routes site.test to
        // the origin's own port.
        EXPECT_EQ(proxy.Requests().back().port, 81) << PathName(path);
        EXPECT_TRUE(proxy.Requests().back().byName) << PathName(path);
        EXPECT_EQ(origin.LastRequest().target, "/y") << PathName(path);
    }
}

TEST_F(RequestOptionsFetch, ProxyFromTheEnvironmentOnlyWhenAsked)
{
    RawHttpServer origin(RawHttpServer::Reply(RawHttpServer::Ok("direct")));
    RawHttpServer proxy(RawHttpServer::Reply(RawHttpServer::Ok("via proxy")));
    // http_proxy points at a server that answers "via proxy", so the body shows which route each
    // fetch took.
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.Port())).c_str(), 1);
    RequestOptions fromEnvironment;
    fromEnvironment.useEnvironmentProxy = true;
    RequestOptions given;
    given.proxy = "http://127.0.0.1:" + std::to_string(proxy.Port());
    for (const FetchPath path : kPaths) {
        // Default options ignore http_proxy and go direct.
        EXPECT_EQ(FetchPage(origin.Url(), path, RequestOptions{}).text, "direct") << PathName(path);
        EXPECT_EQ(FetchPage(origin.Url(), path, fromEnvironment).text, "via proxy") << PathName(path);
        EXPECT_EQ(proxy.LastRequest().target, origin.Url()) << PathName(path);
        setenv("no_proxy", "127.0.0.1", 1);
        EXPECT_EQ(FetchPage(origin.Url(), path, fromEnvironment).text, "direct") << PathName(path);
        unsetenv("no_proxy");
        // A proxy given explicitly needs no environment.
        unsetenv("http_proxy");
        EXPECT_EQ(FetchPage(origin.Url(), path, given).text, "via proxy") << PathName(path);
        // Restores http_proxy so the next path starts from the same environment.
        setenv("http_proxy", given.proxy.c_str(), 1);
    }
}

TEST_F(RequestOptionsFetch, TimeLimitAndBodyCap)
{
    RawHttpServer silent([](const RawRequest&, RawConnection& c) { c.Stall(10s); });
    const std::string page(5000, 'p');
    const std::string bigPage(100000, 'z');
    RawHttpServer site(RawHttpServer::Routes({
        {"/big", RawHttpServer::Ok(page)},
        {"/gzip", RawHttpServer::Ok(testing::GzipBytes(bigPage))},
    }));
    RequestOptions options;
    // A one-second limit against a ten-second stall; the check below allows up to five seconds to
    // finish.
    options.timeoutSeconds = 1;
    options.maxBodyBytes = 1000;
    for (const FetchPath path : kPaths) {
        const auto start = Clock::now();
        const PageFetchResult stalled = FetchPage(silent.Url(), path, options);
        EXPECT_EQ(stalled.report.outcome, FetchOutcome::TimedOut) << PathName(path);
        EXPECT_LT(SecondsSince(start), 5.0) << PathName(path);

        // The 5000-byte page is cut to its first 1000 bytes and reported TooLarge.
        const PageFetchResult big = FetchPage(site.Url("/big"), path, options);
        EXPECT_EQ(big.text, page.substr(0, 1000)) << PathName(path);
        EXPECT_EQ(big.report.outcome, FetchOutcome::TooLarge) << PathName(path);

        // The inflated body has the same cap as the received one.
        ASSERT_LT(testing::GzipBytes(bigPage).size(), 1000u);
        const PageFetchResult inflated = FetchPage(site.Url("/gzip"), path, options);
        EXPECT_EQ(inflated.text, bigPage.substr(0, 1000)) << PathName(path);
        EXPECT_EQ(inflated.report.outcome, FetchOutcome::TooLarge) << PathName(path);
    }
}

// Answers 503 (or 429) `failures` times, then the page; counts what it saw.
RawHttpServer::Handler FailThenServe(int failures, int status, std::string extraHeaders, std::atomic<int>& seen)
{
    // seen is captured by reference, so the caller's counter must outlive the server. fetch_add
    // returns the count before adding, so with failures = 2 requests 0 and 1 get the error status
    // and request 2 gets the page.
    return [failures, status, extraHeaders, &seen](const RawRequest&, RawConnection& connection) {
        if (seen.fetch_add(1) < failures)
            connection.Send(RawHttpServer::Response(status, "Busy", extraHeaders, "busy"));
        else
            connection.Send(RawHttpServer::Ok("page"));
    };
}

TEST_F(RequestOptionsFetch, RetriesWithBackOff)
{
    RequestOptions options;
    options.retries = 3;
    options.retryDelay = 100ms;
    // With three retries there are up to four attempts; two 503 answers, then the page, make
    // three.
    for (const FetchPath path : kPaths) {
        std::atomic<int> seen{0};
        RawHttpServer busy(FailThenServe(2, 503, "", seen));
        const auto start = Clock::now();
        const PageFetchResult fetched = FetchPage(busy.Url(), path, options);
        EXPECT_EQ(fetched.text, "page") << PathName(path);
        EXPECT_EQ(fetched.report.outcome, FetchOutcome::Ok) << PathName(path);
        EXPECT_EQ(fetched.attempts, 3) << PathName(path);
        EXPECT_EQ(seen.load(), 3) << PathName(path);
        EXPECT_GE(SecondsSince(start), 0.3) << PathName(path); // 100 ms, then 200 ms
    }

    // Retries run out: the last answer stands, error page text included.
    std::atomic<int> always{0};
    // One hundred failures outlast 1 + 3 attempts, so the server counts exactly four requests.
    RawHttpServer unavailable(FailThenServe(100, 503, "", always));
    options.retryDelay = 10ms;
    const PageFetchResult exhausted = FetchPage(unavailable.Url(), FetchPath::WinHttp, options);
    EXPECT_EQ(exhausted.text, "busy");
    EXPECT_EQ(exhausted.report.status, 503);
    EXPECT_EQ(always.load(), 4);

    // 429 asks for a wait of its own; the cap bounds it.
    std::atomic<int> limited{0};
    // Retry-After: 1 makes the client wait about a second, far beyond the 10 ms retry delay; the
    // 0.9 check leaves room for timer slack.
    RawHttpServer tooMany(FailThenServe(1, 429, "Retry-After: 1\r\n", limited));
    auto start = Clock::now();
    EXPECT_EQ(FetchPage(tooMany.Url(), FetchPath::WinHttp, options).text, "page");
    EXPECT_EQ(limited.load(), 2);
    EXPECT_GE(SecondsSince(start), 0.9);
    std::atomic<int> later{0};
    RawHttpServer comeBackLater(FailThenServe(1, 429, "Retry-After: 3600\r\n", later));
    // A 200 ms cap cuts the 3600-second Retry-After, so the fetch ends well inside the 30-second
    // check.
    options.retryDelayCap = 200ms;
    start = Clock::now();
    EXPECT_EQ(FetchPage(comeBackLater.Url(), FetchPath::WinHttp, options).text, "page");
    EXPECT_LT(SecondsSince(start), 30.0);

    // Not worth another try: a 404.
    std::atomic<int> missing{0};
    // A 404 is answered once and never retried, even with retries left.
    RawHttpServer notFound(FailThenServe(100, 404, "", missing));
    EXPECT_EQ(FetchPage(notFound.Url(), FetchPath::WinHttp, options).attempts, 1);
    EXPECT_EQ(missing.load(), 1);
}

TEST_F(RequestOptionsFetch, RetriesOnConnectionFailures)
{
    int closedPort = 0;
    {
        RawHttpServer gone(RawHttpServer::Routes({}));
        closedPort = gone.Port();
    }
    // Accepts and hangs up at once: a connection that breaks with no answer.
    std::atomic<int> hangUps{0};
    // The handler returns without sending anything, and it counts each connection it accepts.
    LoopbackService hangUp([&hangUps](int, const std::atomic<bool>&) { ++hangUps; });
    RequestOptions options;
    options.retries = 2;
    options.retryDelay = 10ms;
    for (const FetchPath path : kPaths) {
        const PageFetchResult refused = FetchPage("http://127.0.0.1:" + std::to_string(closedPort) + "/", path, options);
        EXPECT_EQ(refused.report.outcome, FetchOutcome::CannotConnect) << PathName(path);
        // Two retries make three attempts, and each attempt opens its own connection, so the
        // service counts three hang-ups.
        EXPECT_EQ(refused.attempts, 3) << PathName(path);

        hangUps = 0;
        const PageFetchResult broken = FetchPage("http://127.0.0.1:" + std::to_string(hangUp.Port()) + "/", path, options);
        EXPECT_EQ(broken.report.outcome, FetchOutcome::BrokenResponse) << PathName(path);
        EXPECT_EQ(broken.attempts, 3) << PathName(path);
        EXPECT_EQ(hangUps.load(), 3) << PathName(path);
    }
}

TEST_F(RequestOptionsFetch, CancelStopsTransfersAndWaits)
{
    // A listener that never accepts: the request waits for an answer with no
    // server thread in this process, so any thread left over is the fetch's.
    const LoopbackListener stalled = ListenOnLoopback(8);
    const std::string stalledUrl = "http://127.0.0.1:" + std::to_string(stalled.port) + "/";
    RequestOptions options;
    options.timeoutSeconds = 30;
    // A ten-second retry delay keeps the back-off case waiting when the cancel flag is set at 300
    // ms.
    options.retryDelay = 10s;
    for (const FetchPath path : kPaths) {
        std::atomic<int> seen{0};
        RawHttpServer busy(FailThenServe(100, 503, "", seen));
        FetchPacer slowPacer(0.1); // one turn every ten seconds, the first taken below
        // Taking the first turn here makes the next WaitTurn on this pacer wait about ten seconds.
        ASSERT_TRUE(slowPacer.WaitTurn());
        struct Case {
            const char* name;
            std::string url;
            int retries;
            FetchPacer* pacer;
            FetchOutcome outcome;
            int requests;
        } cases[] = {
            {"in the transfer", stalledUrl, 0, nullptr, FetchOutcome::Cancelled, 0},
            {"in the back-off, the last answer kept", busy.Url(), 5, nullptr, FetchOutcome::HttpError, 1},
            {"waiting for a turn", busy.Url(), 0, &slowPacer, FetchOutcome::Cancelled, 0},
        };
        for (const Case& c : cases) {
            seen = 0;
            options.retries = c.retries;
            std::atomic<bool> cancelled{false};
            // Counted before the stopper thread starts and compared after it is joined, so the
            // stopper never affects the count.
            const size_t threadsBefore = ThreadsOfThisProcess();
            std::thread stopper([&cancelled] {
                std::this_thread::sleep_for(300ms);
                cancelled = true;
            });
            const auto start = Clock::now();
            const PageFetchResult fetched = FetchPage(c.url, path, options, c.pacer, &cancelled);
            const double took = SecondsSince(start);
            stopper.join();
            // Each wait would last ten seconds or more without the cancel flag, so finishing
            // within five shows the cancel cut it short.
            EXPECT_LT(took, 5.0) << PathName(path) << ": " << c.name;
            EXPECT_EQ(fetched.report.outcome, c.outcome) << PathName(path) << ": " << c.name;
            EXPECT_EQ(seen.load(), c.requests) << PathName(path) << ": " << c.name;
            // Only the stalled case checks threads, since the busy server's threads would change
            // the count.
            if (c.url == stalledUrl) {
                EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore) << PathName(path) << ": " << c.name;
            }
        }
    }
    // Closes the listening socket ListenOnLoopback opened, which nothing else closes.
    close(stalled.fd);
}

TEST(FetchPacer, SpacesTurnsAcrossThreads)
{
    // Four threads take ten turns each from one pacer shared at forty turns per second.
    constexpr double kRate = 40.0;
    constexpr int kThreads = 4;
    constexpr int kTurnsEach = 10;
    FetchPacer pacer(kRate);
    std::atomic<int> turns{0};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < kTurnsEach; ++k)
                turns += pacer.WaitTurn() ? 1 : 0;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(turns.load(), kThreads * kTurnsEach);
    // Forty turns at forty a second take at least the 39 intervals between them.
    EXPECT_GE(SecondsSince(start), (kThreads * kTurnsEach - 1) / kRate * 0.95);

    // A rate of 0 means no pacing: WaitTurn returns true at once, but returns false when given a
    // cancel flag that is already set.
    FetchPacer unlimited(0);
    std::atomic<bool> cancelled{true};
    EXPECT_TRUE(unlimited.WaitTurn());
    EXPECT_FALSE(unlimited.WaitTurn(&cancelled));
}

} // namespace
} // namespace harvina
