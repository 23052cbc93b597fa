// The Redis adapter against a real redis-server: URLs, errors as values,
// reconnection and its resend rule, and TLS through the tunnel.
#include <atomic>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "platform/RedisConnection.h"
#include "tests/fleet/RedisServer.h"

namespace harvina {
namespace {

using test::RedisServer;

// One row of the URL table: the text, the problem expected, and, for rows whose problem is None,
// the fields the parse must yield; the fields of failing rows are never read.
struct UrlCase {
    const char* name;
    const char* text;
    RedisUrlProblem problem;
    const char* host;
    int port;
    const char* user;
    const char* password;
    int db;
    bool tls;
};

TEST(RedisUrlTest, ParsesTheFormsOfARedisUrl)
{
    const UrlCase cases[] = {
        {"host only", "redis://cache", RedisUrlProblem::None, "cache", 6379, "", "", 0, false},
        {"port and db", "redis://10.0.0.5:7000/3", RedisUrlProblem::None, "10.0.0.5", 7000, "", "", 3, false},
        {"password", "redis://:s3cret@h:1", RedisUrlProblem::None, "h", 1, "", "s3cret", 0, false},
        {"user and password", "redis://ann:pw@h", RedisUrlProblem::None, "h", 6379, "ann", "pw", 0, false},
        {"password alone", "redis://pw@h", RedisUrlProblem::None, "h", 6379, "", "pw", 0, false},
        {"encoded password with @", "redis://:a%40b@h", RedisUrlProblem::None, "h", 6379, "", "a@b", 0, false},
        {"ipv6", "redis://[::1]:6380/0", RedisUrlProblem::None, "::1", 6380, "", "", 0, false},
        {"tls", "rediss://h?tls-insecure=yes", RedisUrlProblem::None, "h", 6379, "", "", 0, true},
        {"other scheme", "http://h", RedisUrlProblem::Scheme, "", 0, "", "", 0, false},
        {"no host", "redis://:6379", RedisUrlProblem::Host, "", 0, "", "", 0, false},
        {"blank in host", "redis://my host", RedisUrlProblem::Host, "", 0, "", "", 0, false},
        {"port zero", "redis://h:0", RedisUrlProblem::Port, "", 0, "", "", 0, false},
        {"port too big", "redis://h:65536", RedisUrlProblem::Port, "", 0, "", "", 0, false},
        {"port not a number", "redis://h:63a", RedisUrlProblem::Port, "", 0, "", "", 0, false},
        {"db not a number", "redis://h/x", RedisUrlProblem::Database, "", 0, "", "", 0, false},
        {"tls option on plain", "redis://h?tls-insecure=yes", RedisUrlProblem::Option, "", 0, "", "", 0, false},
        {"unknown option", "rediss://h?verify=0", RedisUrlProblem::Option, "", 0, "", "", 0, false},
        {"broken escape", "redis://:a%4@h", RedisUrlProblem::Encoding, "", 0, "", "", 0, false},
    };
    for (const UrlCase& c : cases) {
        // Tags any failure in this iteration with the row's name, since all rows share one set of
        // EXPECT lines.
        SCOPED_TRACE(c.name);
        const RedisUrlParse parse = ParseRedisUrl(c.text);
        EXPECT_EQ(parse.problem, c.problem);
        // A rejected URL must yield no url at all, not a partly filled one, so its fields are
        // skipped.
        if (c.problem != RedisUrlProblem::None) {
            EXPECT_FALSE(parse.url);
            continue;
        }
        ASSERT_TRUE(parse.url);
        EXPECT_EQ(parse.url->host, c.host);
        EXPECT_EQ(parse.url->port, c.port);
        EXPECT_EQ(parse.url->user, c.user);
        EXPECT_EQ(parse.url->password, c.password);
        // hasPassword must be true exactly when the expected password text is non-empty.
        EXPECT_EQ(parse.url->hasPassword, *c.password != 0);
        EXPECT_EQ(parse.url->db, c.db);
        EXPECT_EQ(parse.url->tls, c.tls);
    }
    // Option values are percent-decoded too ("%20" becomes a space), and naming a CA file leaves
    // peer verification on.
    const RedisUrlParse ca = ParseRedisUrl("rediss://h?tls-ca=/etc/x%20y.pem");
    ASSERT_TRUE(ca.url);
    EXPECT_EQ(ca.url->caFile, "/etc/x y.pem");
    EXPECT_TRUE(ca.url->verifyPeer);
    // The redacted form masks the password with *** and writes out the default port 6379 and the
    // database.
    EXPECT_EQ(RedactedRedisUrl(*ParseRedisUrl("redis://ann:pw@h/2").url), "redis://ann:***@h:6379/2");
}

// Defaults used by most tests: a 60 s reconnect window, a 10 s command timeout and no stop flag.
RedisOptions Options(int connectMs, int reconnectMs = 60000, const std::atomic<bool>* stop = nullptr,
                     int commandMs = 10000)
{
    RedisOptions options;
    options.connectTimeout = std::chrono::milliseconds(connectMs);
    options.reconnectFor = std::chrono::milliseconds(reconnectMs);
    options.commandTimeout = std::chrono::milliseconds(commandMs);
    options.stop = stop;
    return options;
}

// Dereferences without checking, so it is only used on URLs that parse.
RedisUrl UrlOf(const std::string& text) { return *ParseRedisUrl(text).url; }

TEST(RedisConnectionTest, ReportsBadServersAndPasswordsAsValues)
{
    RedisServer server(RedisServer::WithPassword("right"));
    ASSERT_TRUE(server.Running());
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    struct Case {
        const char* name;
        std::string url;
        RedisError error;
    } cases[] = {
        {"right password", "redis://:right@" + address, RedisError::None},
        {"wrong password", "redis://:wrong@" + address, RedisError::AuthFailed},
        {"no password", "redis://" + address, RedisError::AuthFailed},
        {"wrong user", "redis://nobody:right@" + address, RedisError::AuthFailed},
        {"nothing listening", "redis://127.0.0.1:" + std::to_string(test::FreeLoopbackPort()),
         RedisError::CannotConnect},
        {"TLS to a plain server", "rediss://" + address + "?tls-insecure=yes", RedisError::Tls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RedisConnection redis(UrlOf(c.url), Options(2000));
        const RedisResult result = redis.Connect();
        EXPECT_EQ(result.error, c.error) << result.detail;
    }
    RedisConnection redis(UrlOf("redis://:right@" + address + "/2"));
    ASSERT_TRUE(redis.Connect().Ok());
    EXPECT_EQ(redis.Command({"SET", "k", "v"}).error, RedisError::None);
    // A server-side error on a live link comes back as CommandFailed, with the server's message
    // kept in detail.
    const RedisResult wrongType = redis.Command({"SADD", "k", "x"});
    EXPECT_EQ(wrongType.error, RedisError::CommandFailed);
    EXPECT_NE(wrongType.detail.find("WRONGTYPE"), std::string::npos);
    // The URL's database was selected: db 0 does not hold the key.
    RedisConnection other(UrlOf("redis://:right@" + address + "/0"));
    ASSERT_TRUE(other.Connect().Ok());
    EXPECT_TRUE(other.Command({"GET", "k"}).value.IsNil());
}

TEST(RedisConnectionTest, ResendsOnlyWhatIsSafeAfterARestart)
{
    // Append-only, so the key written before a restart is still there after it.
    RedisServer server(RedisServer::AppendOnly());
    // Database 1 and a 20 s reconnect window, long enough to cover the 1.5 s outage below.
    RedisConnection redis(UrlOf(server.Url() + "/1"), Options(5000, 20000));
    ASSERT_TRUE(redis.Connect().Ok());
    ASSERT_TRUE(redis.Command({"SET", "k", "before"}).Ok());

    ASSERT_TRUE(server.Restart());
    // The link is dead, the command may have run: a safe one is sent again
    // on a new link (with the database selected again).
    const RedisResult read = redis.Command({"GET", "k"}, Resend::Safe);
    ASSERT_TRUE(read.Ok()) << read.detail;
    EXPECT_EQ(read.value.text, "before");
    // Exactly one new link was opened for the resent GET.
    EXPECT_EQ(redis.Reconnections(), 1);

    ASSERT_TRUE(server.Restart());
    // INCR is not idempotent; with Resend::Never, a lost link is reported as ConnectionLost
    // instead of being retried.
    const RedisResult add = redis.Command({"INCR", "n"}, Resend::Never);
    EXPECT_EQ(add.error, RedisError::ConnectionLost);
    // Not sent twice, nor silently: the next command finds the server again.
    EXPECT_TRUE(redis.Command({"GET", "n"}).value.IsNil());

    // Redis down for a while: a safe command waits for it.
    std::thread restart([&] { server.Restart(std::chrono::milliseconds(1500)); });
    // Sent while the server is down for about 1.5 s; Resend::Safe keeps it waiting and retrying
    // within the reconnect window.
    const RedisResult waited = redis.Command({"GET", "k"}, Resend::Safe);
    restart.join();
    EXPECT_TRUE(waited.Ok()) << waited.detail;
}

TEST(RedisConnectionTest, AStopEndsTheWaitForALostServer)
{
    // Held by a unique_ptr so the server can be destroyed in the middle of the test.
    auto server = std::make_unique<RedisServer>();
    std::atomic<bool> stop{false};
    // A 300 s reconnect window, so only the stop flag can end the wait below in time.
    RedisConnection redis(UrlOf(server->Url()), Options(5000, 300000, &stop));
    ASSERT_TRUE(redis.Connect().Ok());
    // The destructor stops redis-server, leaving the open connection dead.
    server.reset();
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const RedisResult result = redis.Command({"PING"});
    stopper.join();
    EXPECT_EQ(result.error, RedisError::Stopped);
    // Thirty seconds is far below the 300 s window, so passing this check means the stop flag, not
    // the timeout, ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(RedisConnectionTest, SpeaksTlsThroughTheTunnel)
{
    test::TempFolder folder;
    const std::string cert = folder / "cert.pem";
    const std::string key = folder / "key.pem";
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // With TLS options, RedisServer serves only the TLS port.
    RedisServer server(RedisServer::Tls(cert, key));
    ASSERT_TRUE(server.Running()) << server.Log();
    const std::string address = "rediss://127.0.0.1:" + std::to_string(server.Port());

    struct Case {
        const char* name;
        std::string url;
        RedisError error;
    } cases[] = {
        {"trusted by its CA file", address + "?tls-ca=" + cert, RedisError::None},
        {"verification skipped", address + "?tls-insecure=yes", RedisError::None},
        {"not in the system's store", address, RedisError::Tls},
        {"plain to a TLS port", "redis://127.0.0.1:" + std::to_string(server.Port()), RedisError::CannotConnect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Short connect, reconnect and command timeouts, so the failing cases end quickly.
        RedisConnection redis(UrlOf(c.url), Options(2000, 1000, nullptr, 2000));
        const RedisResult result = redis.Connect();
        EXPECT_EQ(result.error, c.error) << result.detail;
    }

    // Replies larger than the tunnel's buffers, and a pipeline, go through whole.
    RedisConnection redis(UrlOf(address + "?tls-ca=" + cert));
    ASSERT_TRUE(redis.Connect().Ok());
    // 300 KiB, larger than one TLS record.
    const std::string big(300 * 1024, 'x');
    std::vector<std::vector<std::string>> commands;
    for (int i = 0; i < 50; ++i)
        commands.push_back({"RPUSH", "list", big.substr(0, static_cast<std::size_t>(i) * 6000)});
    // One reply for each of the 50 pipelined pushes.
    EXPECT_EQ(redis.Pipeline(commands, Resend::Never).replies.size(), 50u);
    ASSERT_TRUE(redis.Command({"SET", "big", big}).Ok());
    EXPECT_EQ(redis.Command({"GET", "big"}).value.text, big);
    EXPECT_EQ(redis.Command({"LRANGE", "list", "0", "-1"}).value.elements.size(), 50u);
}

} // namespace
} // namespace harvina
