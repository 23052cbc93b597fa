// Addresses reach the server as valid URLs whatever their characters, and cookies
// set during a redirect chain go with the rest of the chain.
#include "web/WebClient.h"

#include "platform/Charset.h"
#include "platform/CookieStore.h"
#include "platform/WireUrl.h"
#include "tests/support/RawHttpServer.h"

#include <gtest/gtest.h>

namespace harvina {
namespace {

using testing::RawConnection;
using testing::RawHttpServer;
using testing::RawRequest;

enum class Path { WinHttp, WinInetThreaded, WinInetDirect };
constexpr Path kPaths[] = {Path::WinHttp, Path::WinInetThreaded, Path::WinInetDirect};

const char* PathName(Path path)
{
    switch (path) {
    case Path::WinHttp: return "WinHttp";
    case Path::WinInetThreaded: return "WinInet threaded";
    case Path::WinInetDirect: return "WinInet direct";
    }
    return "";
}

struct Fetched {
    std::string text;
    FetchReport report;
};

// `proxy`: "host:port" of a proxy for either path, empty for none.
Fetched FetchBy(Path path, const std::string& address, const std::string& proxy = {}, const std::string& cookie = {})
{
    WebClient client;
    Fetched fetched;
    if (path == Path::WinHttp) {
        HttpFetchOptions options;
        if (!proxy.empty())
            options.proxy = proxy;
        options.cookie = cookie;
        fetched.text = client.FetchWithWinHttp(address, 5.0, options);
    } else {
        std::string url = address;
        WinInetFetchOptions options;
        options.direct = path == Path::WinInetDirect;
        options.proxy = proxy;
        options.cookie = cookie;
        fetched.text = client.FetchWithWinInet(url, 5.0, options);
    }
    fetched.report = client.LastFetch();
    return fetched;
}

// Fifty distinct characters: their ASCII form is longer than a label may be.
const std::string kLongLabel = "一二三四五六七八九十百千万亿兆京垓秭穰沟涧正载极甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥";

std::string HostPort(const RawHttpServer& server)
{
    return "127.0.0.1:" + std::to_string(server.Port());
}

TEST(WireUrl, AddressesBecomeValidUrls)
{
    struct Case {
        const char* name;
        std::string given; // local text
        std::string wire;
    } cases[] = {
        {"blank in the path", "http://example.test/a b.html", "http://example.test/a%20b.html"},
        {"Chinese path", LocalText("http://example.test/中文.html"), "http://example.test/%E4%B8%AD%E6%96%87.html"},
        {"escapes kept", "http://example.test/%E4%B8%AD.html?q=%20", "http://example.test/%E4%B8%AD.html?q=%20"},
        {"query set", LocalText("http://example.test/s?q=中 文&x='y'<>{}"),
         "http://example.test/s?q=%E4%B8%AD%20%E6%96%87&x=%27y%27%3C%3E{}"},
        {"path set", "http://example.test/a\"<>`{}|'", "http://example.test/a%22%3C%3E%60%7B%7D|'"},
        {"fragment dropped", LocalText("http://example.test/p#第二"), "http://example.test/p"},
        {"international host", LocalText("http://中文.测试/"), "http://xn--fiq228c.xn--0zwm56d/"},
        {"full-width letters and dot", LocalText("https://ＥＸＡＭＰＬＥ。测试:8443/x"),
         "https://example.xn--0zwm56d:8443/x"},
        {"user part", LocalText("http://用户:p w@example.test/"), "http://%E7%94%A8%E6%88%B7:p%20w@example.test/"},
        {"IPv6 literal", "http://[::1]:8080/a b", "http://[::1]:8080/a%20b"},
        {"ASCII untouched", "HTTPS://Example.Test:81/A?b=1&c=%41", "HTTPS://Example.Test:81/A?b=1&c=%41"},
        {"control bytes", "http://example.test/a\tb\x7F", "http://example.test/a%09b%7F"},
    };
    for (const Case& c : cases) {
        const WireUrl wire = MakeWireUrl(c.given);
        EXPECT_EQ(wire.refusal, FetchOutcome::Ok) << c.name;
        EXPECT_EQ(wire.text, c.wire) << c.name;
    }
}

TEST(WireUrl, AddressesThatCannotBeSent)
{
    struct Case {
        const char* name;
        std::string given;
        FetchOutcome refusal;
    } cases[] = {
        {"empty", "", FetchOutcome::BadAddress},
        {"no host", "http:///path", FetchOutcome::BadAddress},
        {"blank in the host", "http://a b.test/", FetchOutcome::BadAddress},
        {"other scheme", "ftp://example.test/x", FetchOutcome::NotHttp},
        {"other scheme behind http://", "http://ftp://example.test/x", FetchOutcome::NotHttp},
        {"file behind http://", "http://file:///tmp/x", FetchOutcome::NotHttp},
        {"label too long", LocalText("http://" + kLongLabel + ".test/"), FetchOutcome::CannotResolve},
        {"disallowed character", LocalText("http://a\xE2\x80\xA8" "b.test/"), FetchOutcome::CannotResolve},
        {"hyphen ends a label", LocalText("http://a-.测试/"), FetchOutcome::CannotResolve},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeWireUrl(c.given).refusal, c.refusal) << c.name;
}

TEST(WireUrl, RefererIsAlwaysAValidHeaderValue)
{
    struct Case {
        std::string given;
        std::string sent;
    } cases[] = {
        {LocalText("http://example.test/页#第二"), "http://example.test/%E9%A1%B5#%E7%AC%AC%E4%BA%8C"},
        {"http://", "http://"},
        {LocalText("不是 网址"), "%E4%B8%8D%E6%98%AF%20%E7%BD%91%E5%9D%80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WireHeaderUrl(c.given), c.sent) << c.sent;
}

class WireFetch : public ::testing::Test {
protected:
    void SetUp() override { CookieStore::Instance().Clear(); }
    void TearDown() override { CookieStore::Instance().Clear(); }
};

TEST_F(WireFetch, SameAddressFromAnySourceFetchesTheSamePage)
{
    RawHttpServer server(RawHttpServer::Routes({
        {"/%E4%B8%AD%E6%96%87.html", RawHttpServer::Ok("found")},
        {"/a%20b.html", RawHttpServer::Ok("blank")},
    }));
    struct Case {
        const char* name;
        std::string address;
        std::string text;
    } cases[] = {
        {"typed, local text", LocalText(HostPort(server) + "/中文.html"), "found"},
        {"already escaped", HostPort(server) + "/%E4%B8%AD%E6%96%87.html", "found"},
        {"with a scheme", LocalText("http://" + HostPort(server) + "/中文.html#top"), "found"},
        {"blank in the path", HostPort(server) + "/a b.html", "blank"},
    };
    for (const Path path : kPaths) {
        for (const Case& c : cases) {
            const Fetched fetched = FetchBy(path, c.address);
            EXPECT_EQ(fetched.text, c.text) << PathName(path) << ": " << c.name;
            EXPECT_EQ(fetched.report.outcome, FetchOutcome::Ok) << PathName(path) << ": " << c.name;
            const std::string referer = server.LastRequest().Header("Referer");
            EXPECT_EQ(referer.find_first_of(" \x80\xFF"), std::string::npos) << PathName(path) << ": " << c.name;
        }
    }
    FetchBy(Path::WinHttp, LocalText(HostPort(server) + "/中文.html#第二"));
    EXPECT_EQ(server.LastRequest().Header("Referer"),
              "http://" + HostPort(server) + "/%E4%B8%AD%E6%96%87.html#%E7%AC%AC%E4%BA%8C");
}

TEST_F(WireFetch, InternationalHostGoesOutInAsciiForm)
{
    // The proxy is told the host: the request names it in its absolute form.
    RawHttpServer proxy(RawHttpServer::Reply(RawHttpServer::Ok("via proxy")));
    for (const Path path : kPaths) {
        const Fetched fetched = FetchBy(path, LocalText("http://中文.测试/页面?词=值"), HostPort(proxy));
        EXPECT_EQ(fetched.text, "via proxy") << PathName(path);
        const RawRequest seen = proxy.LastRequest();
        EXPECT_EQ(seen.target, "http://xn--fiq228c.xn--0zwm56d/%E9%A1%B5%E9%9D%A2?%E8%AF%8D=%E5%80%BC")
            << PathName(path);
        EXPECT_EQ(seen.Header("Host"), "xn--fiq228c.xn--0zwm56d") << PathName(path);

        const size_t before = proxy.RequestCount();
        const Fetched invalid = FetchBy(path, LocalText("http://" + kLongLabel + ".测试/"), HostPort(proxy));
        EXPECT_EQ(invalid.text, "") << PathName(path);
        EXPECT_EQ(invalid.report.outcome, FetchOutcome::CannotResolve) << PathName(path);
        EXPECT_EQ(proxy.RequestCount(), before) << PathName(path);

        const Fetched ftp = FetchBy(path, "ftp://127.0.0.1:1/x", HostPort(proxy));
        EXPECT_EQ(ftp.report.outcome, FetchOutcome::NotHttp) << PathName(path);
        EXPECT_EQ(proxy.RequestCount(), before) << PathName(path);
    }
}

size_t CookieLines(const RawRequest& request)
{
    size_t count = 0;
    for (const auto& header : request.headers)
        count += header.first == "Cookie" ? 1 : 0;
    return count;
}

TEST_F(WireFetch, CookiesSetDuringRedirectsGoWithTheChain)
{
    // The gate lets in only a request that carries the cookie it set with its redirect.
    RawHttpServer gate([](const RawRequest& request, RawConnection& connection) {
        if (request.Header("Cookie").find("pass=1") != std::string::npos)
            connection.Send(RawHttpServer::Ok("inside"));
        else
            connection.Send(RawHttpServer::Response(302, "Found", "Set-Cookie: pass=1; Path=/\r\nLocation: /in\r\n", ""));
    });
    for (const Path path : kPaths) {
        const size_t before = gate.RequestCount();
        const Fetched fetched = FetchBy(path, gate.Url("/gate"));
        EXPECT_EQ(fetched.text, "inside") << PathName(path);
        EXPECT_EQ(fetched.report.outcome, FetchOutcome::Ok) << PathName(path);
        EXPECT_EQ(gate.RequestCount(), before + 2) << PathName(path);
        CookieStore::Instance().Clear();

        // A cookie of the caller's own goes in the same single Cookie line.
        const Fetched own = FetchBy(path, gate.Url("/gate"), {}, "own=1");
        EXPECT_EQ(own.text, "inside") << PathName(path);
        const std::vector<RawRequest> seen = gate.Requests();
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen[seen.size() - 2].Header("Cookie"), "own=1") << PathName(path);
        const RawRequest& last = seen.back();
        EXPECT_EQ(CookieLines(last), 1u) << PathName(path);
        EXPECT_NE(last.Header("Cookie").find("own=1"), std::string::npos) << PathName(path);
        EXPECT_NE(last.Header("Cookie").find("pass=1"), std::string::npos) << PathName(path);
        CookieStore::Instance().Clear();
    }
    // Nothing of one fetch's chain reaches the next fetch.
    const size_t before = gate.RequestCount();
    WebClient client;
    client.FetchWithWinHttp(gate.Url("/gate"), 5.0);
    client.FetchWithWinHttp(gate.Url("/gate"), 5.0);
    EXPECT_EQ(gate.RequestCount(), before + 4);
}

} // namespace
} // namespace harvina
