// harvina-cli as a real process against loopback sites: input, output,
// filters, failures, the summary and the exit codes.
#include <chrono>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Charset.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/engine/LoopbackSite.h"
#include "tests/engine/TempFolder.h"

namespace harvina {
namespace {

using test::ChildProcess;
using test::FilesIn;
using test::kCli;
using test::LoopbackSite;
using test::ReadFile;
using test::RunProcess;
using test::SplitLines;
using test::TempFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

class CliJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::CleanCliEnvironment();
        site.AddPage("/1", "<title>One</title>one.example.com <a href=\"http://Link.Example.org/\">x</a>");
        site.AddPage("/2", "<title>Two</title>two.example.cn one.example.com");
    }
    // The only result file of the save folder.
    std::string ResultFile() const
    {
        // Returns the file's text when there is exactly one file. Otherwise it returns text such
        // as "2 result files", so a failed comparison shows the count.
        const auto files = FilesIn(saveDir);
        std::string count = std::to_string(files.size());
        return files.size() == 1 ? ReadFile(files[0]) : count.append(" result files");
    }

    TempFolder temp;
    // Members are set up in the order they are declared, so temp exists before saveDir is built
    // from it.
    std::string saveDir = temp / "results";
    LoopbackSite site;
};

TEST_F(CliJob, StandardInputAsDashArgumentsAndInputFilesInOrder)
{
    temp.Write("input.txt", site.Url("/2") + "\n");
    temp.Write("list.txt", site.Url("/1") + "\r\n");
    // "-" is standard input; a list file's lines are addresses; -i lines may name list files.
    const auto run = RunProcess(kCli, {"-t1", "--stdout", "-d", saveDir, "-", "-i", temp / "input.txt",
                                       temp / "list.txt"},
                                site.Url("/1") + "\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The duplicate one.example.com is written once, and Link.Example.org comes out in lower case.
    // Standard output ends lines with LF, while the file uses CRLF.
    EXPECT_EQ(run.out, "one.example.com\nlink.example.org\ntwo.example.cn\n");
    // Inputs are taken in order: standard input gives /1, -i input.txt gives /2, and list.txt,
    // given as a plain argument, is read as a list that gives /1 again.
    EXPECT_EQ(site.Requests(), (std::vector<std::string>{"/1", "/2", "/1"}));
    EXPECT_EQ(ResultFile(), "one.example.com\r\nlink.example.org\r\ntwo.example.cn\r\n");
    // The summary goes to standard error, whatever standard output carries.
    EXPECT_THAT(run.err, HasSubstr("pages: 3 fetched, 0 failed"));
    EXPECT_THAT(run.err, HasSubstr("domains: 3, lines not written: 0"));
    EXPECT_THAT(run.err, HasSubstr("result file: " + saveDir + "/"));
}

TEST_F(CliJob, OptionsReachTheJob)
{
    site.AddPage("/3", "<a href=\"http://xn--efvx5o.xn--fiqs8s/\">a</a> news.sina.com.cn a.cnn.com x.cn.evil.org");
    site.AddPage("/4", "<a href=\"http://www.新浪.中国/\">a</a>");
    temp.Write("input.txt", site.Url("/1") + "\r\n" + site.Url("/2") + "\r\n");
    struct Row {
        std::vector<std::string> options;
        std::string input;
        std::string expected;
    };
    const std::string both = temp / "input.txt";
    // Each row holds options, an input (the two-page list or one address) and the exact text of
    // the file. With --suffix ".cn", a.cnn.com and x.cn.evil.org match because ".cn" may appear
    // anywhere. With --suffix-match end, only the name ending in .cn is left. Without --encoding,
    // the unicode form is written in the local charset, hence LocalText.
    const Row rows[] = {
        {{"--no-text"}, both, "link.example.org\r\n"},
        {{"--no-links"}, both, "one.example.com\r\ntwo.example.cn\r\n"},
        {{"--images-only"}, both, "one.example.com\r\ntwo.example.cn\r\n"},
        {{"--suffix", ".cn|.org"}, both, "link.example.org\r\ntwo.example.cn\r\n"},
        {{"--alt-fetch"}, both, "one.example.com\r\nlink.example.org\r\ntwo.example.cn\r\n"},
        {{"--eol", "lf"}, both, "one.example.com\nlink.example.org\ntwo.example.cn\n"},
        {{"--suffix", ".cn"}, site.Url("/3"), "news.sina.com.cn\r\na.cnn.com\r\nx.cn.evil.org\r\n"},
        {{"--suffix", ".cn", "--suffix-match", "end"}, site.Url("/3"), "news.sina.com.cn\r\n"},
        {{"--form", "registrable", "--no-links"}, site.Url("/3"), "sina.com.cn\r\ncnn.com\r\nevil.org\r\n"},
        {{"--form", "unicode", "--no-text", "--encoding", "utf-8"}, site.Url("/3"), "新浪.中国\r\n"},
        {{"--form", "unicode", "--no-text"}, site.Url("/3"), LocalText("新浪.中国\r\n")},
        {{"--form", "ascii"}, site.Url("/4"), "www.xn--efvx5o.xn--fiqs8s\r\n"},
    };
    for (const Row& row : rows) {
        TempFolder out;
        // A fresh folder for each row, so -o never meets an existing file, which would be refused.
        std::vector<std::string> arguments{"-q", "-t", "1", "-o", out / "r.txt"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        // The list file follows -i. A single address follows --, which ends the options.
        arguments.push_back(row.input == both ? "-i" : "--");
        arguments.push_back(row.input);
        const auto run = RunProcess(kCli, arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
        // On success, -q leaves standard error empty.
        EXPECT_EQ(run.err, "") << "quiet";
        EXPECT_EQ(ReadFile(out / "r.txt"), row.expected) << ::testing::PrintToString(row.options);
    }
}

TEST_F(CliJob, AnExistingOutputIsRefusedUnlessAppending)
{
    const std::string output = temp.Write("r.txt", "old.example.com\r\n");
    // Without --append, an existing output stops the job before any page is fetched and leaves the
    // file as it was.
    const auto refused = RunProcess(kCli, {"-o", output, site.Url("/2")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_THAT(refused.err, HasSubstr("--append"));
    EXPECT_EQ(site.RequestCount(), 0);
    EXPECT_EQ(ReadFile(output), "old.example.com\r\n");

    const auto appended = RunProcess(kCli, {"-q", "-o", output, "--append", site.Url("/2")});
    EXPECT_EQ(appended.exitCode, 0) << appended.err;
    // The new domains follow the old line in page order: two.example.cn, then one.example.com.
    EXPECT_EQ(ReadFile(output), "old.example.com\r\ntwo.example.cn\r\none.example.com\r\n");
    // A finished job leaves no journal behind.
    EXPECT_FALSE(std::filesystem::exists(output + ".journal"));
}

TEST_F(CliJob, JsonLinesCarryDomainPagePassAndTime)
{
    // The link text is a single double quote.
    site.AddPage("/q", "<a href=\"http://quote.example.com/\">\"</a> plain.example.com");
    const auto run = RunProcess(kCli, {"-q", "--jsonl", "-d", saveDir, site.Url("/q")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string time = "\"time\":\"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z\"";
    const std::string page = "\"page\":\"" + site.Url("/q") + "\"";
    // The text pass comes before the link pass. The time is UTC with milliseconds.
    EXPECT_THAT(SplitLines(run.out),
                ElementsAre(MatchesRegex("\\{\"domain\":\"plain.example.com\"," + page + ",\"pass\":\"text\"," + time + "\\}"),
                            MatchesRegex("\\{\"domain\":\"quote.example.com\"," + page + ",\"pass\":\"link\"," + time + "\\}")));
}

TEST_F(CliJob, KeywordsGiveTheGeneratorsAddressesInItsOrder)
{
    // The empty second line still counts as a keyword, which gives empty queries.
    const std::string keywords = temp.Write("k.txt", "手机\n\na b\n");
    const auto run = RunProcess(kCli, {"--keywords", keywords, "--engines", "baidu,sogou,360", "--pages", "2",
                                       "--print-urls"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The order is each keyword, then each page, then each engine in the order given. The first
    // engine's offset grows by 10 per page, while the others count pages from 1. The space in "a
    // b" becomes %20.
    EXPECT_EQ(run.out,
              "https://www.baidu.com/baidu?word=%E6%89%8B%E6%9C%BA&tn=myie2&ch=3&pn=0\n"
              "https://www.sogou.com/web?query=%E6%89%8B%E6%9C%BA&page=1\n"
              "https://www.so.com/s?q=%E6%89%8B%E6%9C%BA&pn=1\n"
              "https://www.baidu.com/baidu?word=%E6%89%8B%E6%9C%BA&tn=myie2&ch=3&pn=10\n"
              "https://www.sogou.com/web?query=%E6%89%8B%E6%9C%BA&page=2\n"
              "https://www.so.com/s?q=%E6%89%8B%E6%9C%BA&pn=2\n"
              "https://www.baidu.com/baidu?word=&tn=myie2&ch=3&pn=0\n"
              "https://www.sogou.com/web?query=&page=1\n"
              "https://www.so.com/s?q=&pn=1\n"
              "https://www.baidu.com/baidu?word=&tn=myie2&ch=3&pn=10\n"
              "https://www.sogou.com/web?query=&page=2\n"
              "https://www.so.com/s?q=&pn=2\n"
              "https://www.baidu.com/baidu?word=a%20b&tn=myie2&ch=3&pn=0\n"
              "https://www.sogou.com/web?query=a%20b&page=1\n"
              "https://www.so.com/s?q=a%20b&pn=1\n"
              "https://www.baidu.com/baidu?word=a%20b&tn=myie2&ch=3&pn=10\n"
              "https://www.sogou.com/web?query=a%20b&page=2\n"
              "https://www.so.com/s?q=a%20b&pn=2\n");
    // "x\ny" has no final line break, yet y is still read as a keyword.
    const auto fromStdin = RunProcess(kCli, {"--keywords", "-", "--engines", "360", "--pages", "1", "--print-urls"},
                                      "x\ny");
    EXPECT_EQ(fromStdin.out, "https://www.so.com/s?q=x&pn=1\nhttps://www.so.com/s?q=y&pn=1\n");
}

TEST_F(CliJob, VerboseWordsEachFailedPageAndTheSummaryCountsThemByReason)
{
    // /big is 4096 bytes, over --max-body 1k. /slow answers after 3 s, over --timeout 1.
    site.AddPage("/big", std::string(4096, 'x'));
    site.AddPage("/slow", "slow.example.com", std::chrono::milliseconds(3000));
    const std::string stats = temp / "stats.json";
    // Port 1 on loopback, where the connection is refused.
    const std::string refused = "http://127.0.0.1:1/";
    // The last address is https on the site's own port, where the server speaks plain HTTP, so the
    // handshake fails.
    const auto run = RunProcess(kCli, {"-v", "-t4", "--timeout", "1", "--max-body", "1k", "-d", saveDir,
                                       "--stats-json", stats, site.Url("/1"), site.Url("/missing"), refused,
                                       "ftp://127.0.0.1/x", site.Url("/big"), site.Url("/slow"),
                                       "https://127.0.0.1:" + site.Url("").substr(17) + "/1"});
    // One fetched page is enough for exit 0. Exit 3 needs every page to fail.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& line : {"failed: " + site.Url("/missing") + ": HTTP 404",
                                    "failed: " + refused + ": cannot connect",
                                    std::string("failed: ftp://127.0.0.1/x: not http(s)"),
                                    "failed: " + site.Url("/big") + ": too large",
                                    "failed: " + site.Url("/slow") + ": timed out"})
        EXPECT_THAT(run.err, HasSubstr(line + "\n"));
    EXPECT_THAT(run.err, MatchesRegex("(.|\n)*failed: https://127.0.0.1:[0-9]+/1: TLS error\n(.|\n)*"));
    EXPECT_THAT(run.err, HasSubstr("pages: 1 fetched, 6 failed (HTTP 404 1, not http(s) 1, cannot connect 1, "
                                   "TLS error 1, timed out 1, too large 1)"));
    const std::string json = ReadFile(stats);
    // Six of the seven pages fail. The 2 domains are one.example.com and link.example.org from /1,
    // the only page fetched. The failure keys are in alphabetical order.
    EXPECT_THAT(json, StartsWith("{\"pages_started\":7,\"pages_fetched\":1,\"pages_failed\":6,\"pages_resumed\":0,"
                                 "\"failures\":{\"cannot_connect\":1,\"http_error\":1,\"not_http\":1,\"timed_out\":1,"
                                 "\"tls\":1,\"too_large\":1},\"http_status\":{\"404\":1},\"domains\":2,"
                                 "\"lines_not_written\":0,\"elapsed_ms\":"));
    // elapsed_ms varies, so only the two ends of the JSON are matched.
    EXPECT_THAT(json, HasSubstr(",\"stopped\":false,\"interrupted\":false,\"exit_code\":0}\n"));
}

TEST_F(CliJob, ExitCodes)
{
    temp.Write("plain-file", "");
    temp.Write("list.txt", site.Url("/1"));
    struct Row {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    // Exit 0 is success, 1 is results not written, 2 is a usage error found before fetching, and 3
    // is no page fetched. /dev/full takes the open but fails every write, so both domains of /1
    // are lost. --append is needed there because the file exists.
    const Row rows[] = {
        {{site.Url("/1")}, 0, "pages: 1 fetched"},
        // Lines that cannot be written: a full disk.
        {{"-o", "/dev/full", "--append", site.Url("/1")}, 1, "lines not written: 2"},
        {{"-d", temp / "plain-file", site.Url("/1")}, 1, "cannot create the result file"},
        {{"--threads", "0"}, 2, "1 to 20"},
        {{"--bogus"}, 2, "unknown option --bogus"},
        {{"-i", temp / "missing.txt"}, 2, "no such file"},
        {{temp / "lsit.txt"}, 2, "no such file, and not an address: " + temp / "lsit.txt"},
        {{temp.Path()}, 2, "a folder is no input"},
        {{"-i", temp.Path()}, 2, "a folder is no input"},
        {{"--resume", site.Url("/1")}, 2, "--resume: no interrupted job"},
        {{"http://127.0.0.1:1/", site.Url("/missing")}, 3, "pages: 0 fetched, 2 failed"},
    };
    // Afterwards the site has seen /1 from the first row, /1 from the /dev/full row and /missing
    // from the last row. The plain-file row stops before it fetches anything.
    for (const Row& row : rows) {
        std::vector<std::string> arguments = row.arguments;
        // -d saveDir is put in front unless the row names its own output.
        if (arguments[0] != "-o" && arguments[0] != "-d")
            arguments.insert(arguments.begin(), {"-d", saveDir});
        const auto run = RunProcess(kCli, arguments);
        EXPECT_EQ(run.exitCode, row.exitCode) << ::testing::PrintToString(row.arguments) << run.err;
        EXPECT_THAT(run.err, HasSubstr(row.message)) << ::testing::PrintToString(row.arguments);
    }
    // Nothing was fetched for a usage error.
    EXPECT_EQ(site.Requests(), (std::vector<std::string>{"/1", "/1", "/missing"}));
}

TEST_F(CliJob, HelpAndMessagesFollowTheLocale)
{
    const auto english = RunProcess(kCli, {"--help"});
    EXPECT_EQ(english.exitCode, 0);
    EXPECT_THAT(english.out, StartsWith("Usage: harvina-cli"));
    // Each exit code appears in the help as an indented column.
    for (const char* code : {"  0    ", "  1    ", "  2    ", "  3    ", "  130  "})
        EXPECT_THAT(english.out, HasSubstr(code));
    const auto chinese = RunProcess(kCli, {"-h"}, {}, {"LANG=zh_CN.UTF-8"});
    EXPECT_THAT(chinese.out, StartsWith("用法：harvina-cli"));
    EXPECT_THAT(chinese.out, HasSubstr("退出码"));
    // LC_ALL goes before LANG.
    EXPECT_THAT(RunProcess(kCli, {"-h"}, {}, {"LC_ALL=en_US.UTF-8", "LANG=zh_CN.UTF-8"}).out, StartsWith("Usage:"));

    // The job over /2 reports its 2 domains in Chinese.
    const auto job = RunProcess(kCli, {"-d", saveDir, site.Url("/2")}, {}, {"LANG=zh_CN.UTF-8"});
    EXPECT_EQ(job.exitCode, 0) << job.err;
    EXPECT_THAT(job.err, HasSubstr("提取完成，已提取 2 个域名！"));
    EXPECT_THAT(job.err, HasSubstr("页面：成功 1，失败 0"));
    EXPECT_THAT(job.err, HasSubstr("结果文件：" + saveDir + "/"));
    EXPECT_THAT(RunProcess(kCli, {"-t", "0"}, {}, {"LANG=zh_CN.UTF-8"}).err, HasSubstr("线程数必须是 1 到 20"));

    const auto version = RunProcess(kCli, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "harvina-cli 1.2.1.0\n");
}

TEST_F(CliJob, TheDefaultFolderIsInHome)
{
    // HOME points into the temp folder, so the default save folder is made there.
    const auto run = RunProcess(kCli, {site.Url("/2")}, {}, {"HOME=" + temp.Path()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("result file: " + temp.Path() + "/域名提取结果/"));
    EXPECT_EQ(FilesIn(temp / "域名提取结果").size(), 1u);
}

TEST(CliDemo, RunsTheSampleSiteWithoutNetwork)
{
    test::CleanCliEnvironment();
    TempFolder temp;
    const auto run = RunProcess(kCli, {"--demo", "--stdout", "-d", temp.Path()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // One domain from each kind of page: UTF-8, BOM, GBK, BIG5, gzip.
    for (const char* domain : {"www.example.com\n", "docs.example.org\n", "wiki.example.org\n", "bbs.example.cn\n",
                               "forum.example.tw\n", "files.example.net\n", "gallery.example.com\n"})
        EXPECT_THAT(run.out, HasSubstr(domain));
    // hidden.example.com must not be extracted from the sample site.
    EXPECT_THAT(run.out, Not(HasSubstr("hidden.example.com")));
    EXPECT_THAT(run.err, HasSubstr("domains: "));
}

} // namespace
} // namespace harvina
