// Every fetch says what became of it, on both request paths.
#include "web/WebClient.h"

#include "platform/CookieStore.h"
#include "platform/CurlOutcome.h"
#include "tests/support/RawHttpServer.h"

#include <gtest/gtest.h>
#include <optional>

namespace harvina {
namespace {

using testing::RawConnection;
using testing::RawHttpServer;
using testing::RawRequest;

// The three request setups each case runs through: the WinHttp call, and the WinInet call with its
// direct option off or on.
enum class Path { WinHttp, WinInetThreaded, WinInetDirect };
constexpr Path kPaths[] = {Path::WinHttp, Path::WinInetThreaded, Path::WinInetDirect};

// Names the path in failure messages so a failed expectation says which setup produced it; the
// final return only covers a value outside the enum.
const char* PathName(Path path)
{
    switch (path) {
    case Path::WinHttp: return "WinHttp";
    case Path::WinInetThreaded: return "WinInet threaded";
    case Path::WinInetDirect: return "WinInet direct";
    }
    return "";
}

// Pairs the body a fetch returned with the report the client kept for that same fetch.
struct Fetched {
    std::string text;
    FetchReport report;
};

Fetched FetchBy(Path path, const std::string& address, double seconds)
{
    // A new client per call, so LastFetch can only describe this one request and never a report
    // left over from an earlier case.
    WebClient client;
    Fetched fetched;
    if (path == Path::WinHttp) {
        fetched.text = client.FetchWithWinHttp(address, seconds);
    } else {
        std::string url = address;
        WinInetFetchOptions options;
        options.direct = path == Path::WinInetDirect;
        fetched.text = client.FetchWithWinInet(url, seconds, options);
    }
    fetched.report = client.LastFetch();
    return fetched;
}

class FetchOutcomes : public ::testing::Test {
protected:
    // The cookie store is a single shared instance, so it is cleared before and after each test to
    // keep cookies set by one test's servers out of the next.
    void SetUp() override { CookieStore::Instance().Clear(); }
    void TearDown() override { CookieStore::Instance().Clear(); }
};

TEST_F(FetchOutcomes, EachFetchSaysWhatHappened)
{
    RawHttpServer site(RawHttpServer::Routes({
        {"/page", RawHttpServer::Ok("page")},
        {"/a", RawHttpServer::Response(302, "Found", "Location: /page\r\n", "moved")},
        {"/gone", RawHttpServer::Response(404, "Not Found", "", "gone")},
        {"/busy", RawHttpServer::Response(503, "Service Unavailable", "Retry-After: 7\r\n", "busy")},
        {"/ftp", RawHttpServer::Response(302, "Found", "Location: ftp://127.0.0.1:1/x\r\n", "moved")},
        {"/loop", RawHttpServer::Response(302, "Found", "Location: /loop\r\n", "again")},
        {"/cut", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nfirst half"},
    }));
    // Accepts and then stalls for five seconds, longer than the one-second limit of the "no reply"
    // case, so that case can only end by timing out.
    RawHttpServer silent([](const RawRequest&, RawConnection& c) { c.Stall(std::chrono::seconds(5)); });
    int closedPort = 0;
    {
        RawHttpServer gone(RawHttpServer::Routes({}));
        closedPort = gone.Port();
    }
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort) + "/";

    struct Case {
        const char* name;
        std::string url;
        double seconds;
        FetchOutcome outcome;
        int status;
        std::optional<std::string> text; // absent: the two paths keep different parts of it
        std::string finalUrl;            // empty: not checked
    } cases[] = {
        {"ok", site.Url("/page"), 5.0, FetchOutcome::Ok, 200, "page", site.Url("/page")},
        {"redirected", site.Url("/a"), 5.0, FetchOutcome::Ok, 200, "page", site.Url("/page")},
        {"error page keeps its text", site.Url("/gone"), 5.0, FetchOutcome::HttpError, 404, "gone", ""},
        {"server busy", site.Url("/busy"), 5.0, FetchOutcome::HttpError, 503, "busy", ""},
        {"refused", refused, 5.0, FetchOutcome::CannotConnect, 0, "", ""},
        {"redirect to ftp", site.Url("/ftp"), 5.0, FetchOutcome::NotHttp, 302, "", ""},
        {"redirect loop", site.Url("/loop"), 5.0, FetchOutcome::TooManyRedirects, 302, "", ""},
        {"body cut short", site.Url("/cut"), 5.0, FetchOutcome::BrokenResponse, 200, std::nullopt, ""},
        {"no reply", silent.Url(), 1.0, FetchOutcome::TimedOut, 0, "", ""},
        {"empty address", "", 5.0, FetchOutcome::BadAddress, 0, "", ""},
    };
    // Every case runs on every path, and each failure message names both the path and the case.
    for (const Path path : kPaths) {
        for (const Case& c : cases) {
            const Fetched fetched = FetchBy(path, c.url, c.seconds);
            EXPECT_EQ(fetched.report.outcome, c.outcome) << PathName(path) << ": " << c.name;
            EXPECT_EQ(fetched.report.status, c.status) << PathName(path) << ": " << c.name;
            // A case with std::nullopt skips the body check; the cut response declares 100 bytes
            // but sends only "first half" before closing.
            if (c.text) {
                EXPECT_EQ(fetched.text, *c.text) << PathName(path) << ": " << c.name;
            }
            if (!c.finalUrl.empty()) {
                EXPECT_EQ(fetched.report.finalUrl, c.finalUrl) << PathName(path) << ": " << c.name;
            }
        }
    }
    // The same busy route checked once more for the parsed Retry-After header, whose value of 7
    // should come back as seven seconds.
    const Fetched busy = FetchBy(Path::WinHttp, site.Url("/busy"), 5.0);
    EXPECT_EQ(busy.report.retryAfter, std::chrono::seconds(7));
}

TEST(RetryAfter, SecondsOrDate)
{
    // Each header value maps to the delay RetryAfterFromHeader should return: whole seconds with
    // blanks trimmed, a past date as zero, negative, non-numeric or empty text as no value, and a
    // number too large for the type as seconds::max.
    struct Case {
        const char* value;
        std::optional<std::chrono::seconds> delay;
    } cases[] = {
        {"120", std::chrono::seconds(120)},
        {" 0 ", std::chrono::seconds(0)},
        {"Wed, 21 Oct 2015 07:28:00 GMT", std::chrono::seconds(0)}, // in the past
        {"-5", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
        {"99999999999999999999999", std::chrono::seconds::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RetryAfterFromHeader(c.value), c.delay) << c.value;
}

} // namespace
} // namespace harvina
