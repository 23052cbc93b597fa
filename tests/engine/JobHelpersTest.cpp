/*
 * Unit tests for the helpers an extraction job is built from: the dated file name, folder
 * creation, turning an address or text match into a clean domain, the duplicate set, input
 * splitting and trimming, list-file reading, the thread limit and the result file. Each test
 * builds its input, often in a TempFolder, and compares the helper's output row by row, printing
 * the row as the failure message. Chinese cases go through LocalText, so the helpers see the
 * local-encoding bytes they get in a real job.
 */
#include <cctype>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/DomainFilter.h"
#include "engine/DomainSet.h"
#include "engine/ExtractionJob.h"
#include "engine/FolderTree.h"
#include "engine/HostCleanup.h"
#include "engine/InputLinesSource.h"
#include "engine/JobClock.h"
#include "engine/ListFile.h"
#include "engine/PageWorker.h"
#include "engine/ResultFile.h"
#include "text/RegexMatcher.h"
#include "text/TextSearch.h"
#include "platform/Charset.h"
#include "tests/engine/TempFolder.h"

namespace harvina {
namespace {

using test::ReadFile;
using test::TempFolder;

// Builds the same shape as FormatTimestamp from a given time, so the test can accept either second
// around the call.
std::string TimestampOf(std::time_t t)
{
    std::tm local {};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H-%M-%S", &local);
    return text;
}

TEST(FormatTimestamp, IsTheLocalTimeWithTwoDigitFields)
{
    const std::time_t before = std::time(nullptr);
    const std::string stamp = FormatTimestamp();
    const std::time_t after = std::time(nullptr);
    const std::string shape = "0000-00-00 00-00-00";
    ASSERT_EQ(stamp.size(), shape.size()) << stamp;
    for (std::size_t i = 0; i < shape.size(); ++i)
        EXPECT_TRUE(shape[i] == '0' ? std::isdigit(static_cast<unsigned char>(stamp[i])) != 0 : stamp[i] == shape[i])
            << stamp;
    // The call may straddle a second boundary, so the stamp of either end is accepted.
    EXPECT_TRUE(stamp == TimestampOf(before) || stamp == TimestampOf(after)) << stamp;
}

TEST(CreateFolderTree, CreatesEveryMissingFolderAndStopsAtAFailure)
{
    TempFolder temp;
    const std::string nested = temp / "a/b/c";
    // A trailing "/" marks every name as a folder to create, so a, b and c all appear.
    EXPECT_TRUE(CreateFolderTree(LocalPath(nested) + "/"));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // Existing folders along the way are fine, so is a doubled separator.
    EXPECT_TRUE(CreateFolderTree(LocalPath(temp / "a//b/d") + "/"));
    EXPECT_TRUE(std::filesystem::is_directory(temp / "a/b/d"));
    // Without a trailing "/" the last name is not a folder to create.
    EXPECT_TRUE(CreateFolderTree(LocalPath(temp / "e/f")));
    EXPECT_TRUE(std::filesystem::is_directory(temp / "e"));
    EXPECT_FALSE(std::filesystem::exists(temp / "e/f"));
    // Chinese names go through the local encoding and back.
    EXPECT_TRUE(CreateFolderTree(LocalPath(temp / "域名提取结果") + "/"));
    EXPECT_TRUE(std::filesystem::is_directory(temp / "域名提取结果"));

    temp.Write("file", "x");
    // A regular file in the path cannot hold children, so creation fails.
    EXPECT_FALSE(CreateFolderTree(LocalPath(temp / "file/sub/") ));
}

TEST(HostOfAddress, TakesTheTextBetweenDoubleSlashAndSlash)
{
    // The text after the first "//" up to the next "/" is taken, ports and queries included; with
    // no "//" the text before the first "/" is taken, which is "" for "/page.html".
    const std::pair<const char*, const char*> rows[] = {
        {"scheme://news.example.org/a/b", "news.example.org"},
        {"//cdn.example.org/x.js", "cdn.example.org"},
        {"news.example.org", "news.example.org"},
        {"scheme://example.org:8080?q=1", "example.org:8080?q=1"},
        {"http:///path", ""},
        {"/page.html", ""},
        {"a//b//c/d", "b"},
        {"", ""},
    };
    for (const auto& [address, host] : rows)
        EXPECT_EQ(HostOfAddress(address), host) << address;
}

TEST(CleanHost, MakesEveryCandidateAPlainDomain)
{
    // The rows show the rules: cut at "?", "#" or "\", keep what follows the last "@", drop a ":"
    // followed only by digits, trim blanks, control bytes and trailing dots, lower ASCII letters,
    // and give "" when a blank or control byte stays inside.
    const struct {
        const char* step;
        std::string host;
        std::string clean;
    } rows[] = {
        {"query", "q.example.com?x=1#f", "q.example.com"},
        {"fragment", "f.example.com#top", "f.example.com"},
        {"backslash", "b.example.com\\path", "b.example.com"},
        {"credentials", "user:pw@auth.example.com:8080", "auth.example.com"},
        {"last @ wins", "a@b@c.example.com", "c.example.com"},
        {"@ after the cut", "c.example.com?u=a@b", "c.example.com"},
        {"port", "p.example.com:8080", "p.example.com"},
        {"bare colon", "p.example.com:", "p.example.com"},
        {"colon then letters stays", "p.example.com:80a", "p.example.com:80a"},
        {"line break", "nl2.example.com\n", "nl2.example.com"},
        {"tabs and blanks", "\t x.example.com \r\n", "x.example.com"},
        {"trailing dots", "end.example.com..", "end.example.com"},
        {"leading dot kept", ".lead.example.com", ".lead.example.com"},
        {"inner blank", "a b.example.com", ""},
        {"inner control", std::string("a\x01b.com"), ""},
        {"delete byte", std::string("a.com\x7F"), "a.com"},
        {"case", "LINK-ONE.Example.COM", "link-one.example.com"},
        {"empty", "", ""},
        {"only a port", ":80", ""},
        // Trail bytes that look like "@", "\\" or capitals belong to their character.
        {"trail @", "x\x81\x40y.cn", "x\x81\x40y.cn"},
        {"trail backslash", "x\x81\x5Cy.cn", "x\x81\x5Cy.cn"},
        {"trail capital", "X\x81\x41.CN", "x\x81\x41.cn"},
        {"chinese", LocalText("中文.例子.CN."), LocalText("中文.例子.cn")},
        {"chinese after the cut", LocalText("A.cn?q=中文"), "a.cn"},
        {"chinese before the cut", LocalText("中.CN?q=x"), LocalText("中.cn")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CleanHost(row.host), row.clean) << row.step;
}

// Plain hosts skip the cleanup pattern; every text match must still come out as
// the pattern, the lowering and the clean-up would make it.
TEST(DomainOfTextMatch, IsTheCleanupPatternThenTheHostCleanup)
{
    RegexMatcher cleanup;
    ASSERT_TRUE(cleanup.Create(CleanupPattern()));
    const std::vector<std::string> pieces = {"a", "Z", "7", ".", "..", "-", "/", "//", "http:", "www", ":80", "@",
                                             "?", "\r", "\n", " ", LocalText("中"), "\x81\x2E", "\x81\x2D"};
    // A fixed seed makes the 20000 random matches the same on every run, so a failure reproduces
    // from its printed match.
    std::mt19937 random(11);
    for (int round = 0; round < 20000; ++round) {
        std::string match;
        // Each match joins 0 to 7 pieces, so the empty match is tested too.
        const int count = static_cast<int>(random() % 8);
        for (int k = 0; k < count; ++k)
            match += pieces[random() % pieces.size()];
        // The reference path: host part, pattern removal, lowering of local text, then CleanHost.
        const std::string expected = CleanHost(LowerLocalText(cleanup.Replace(HostOfAddress(match), "")));
        ASSERT_EQ(DomainOfTextMatch(cleanup, match), expected) << match;
    }
}

TEST(DomainSet, ComparesBytesExactly)
{
    DomainSet set;
    EXPECT_TRUE(set.AddIfAbsent("news.example.com"));
    EXPECT_FALSE(set.AddIfAbsent("news.example.com"));
    // Case and blanks count: News.Example.com and " news.example.com" are new entries, and the
    // empty string is a member once.
    EXPECT_TRUE(set.AddIfAbsent("News.Example.com"));
    EXPECT_TRUE(set.AddIfAbsent(" news.example.com"));
    EXPECT_TRUE(set.AddIfAbsent(""));
    EXPECT_FALSE(set.AddIfAbsent(""));
    set.Clear();
    EXPECT_TRUE(set.AddIfAbsent("news.example.com"));
}

TEST(InputLinesSource, SplitsAtCrLfOnly)
{
    using Lines = std::vector<std::string>;
    // Empty input still gives one empty line, and a bare "\n" or "\r" stays inside a line.
    EXPECT_EQ(InputLinesSource::SplitLines(""), Lines({""}));
    EXPECT_EQ(InputLinesSource::SplitLines("a\r\n\r\n b \r\n"), Lines({"a", "", " b ", ""}));
    EXPECT_EQ(InputLinesSource::SplitLines("a\nb\rc"), Lines({"a\nb\rc"}));
}

TEST(ThreadLimit, IsTheIndexPlusOneWithinOneToTwenty)
{
    // The limit is index + 1 clamped to 1..20, so -1 gives 1 and 40 gives 20.
    EXPECT_EQ(ThreadLimit(0), 1);
    EXPECT_EQ(ThreadLimit(5), 6);
    EXPECT_EQ(ThreadLimit(19), 20);
    EXPECT_EQ(ThreadLimit(-1), 1);
    EXPECT_EQ(ThreadLimit(40), 20);
}

TEST(ResultFile, NeverTruncatesAndReportsFailedWrites)
{
    TempFolder temp;
    const std::string path = temp.Write("r.txt", "old content");
    ResultFile file;
    // Without append an existing file is refused and keeps its content.
    EXPECT_FALSE(file.Open(LocalPath(path), false)) << "an existing file is not taken over";
    EXPECT_EQ(ReadFile(path), "old content");
    ASSERT_TRUE(file.Open(LocalPath(path), true));
    EXPECT_TRUE(file.Append("a.com\r\n"));
    // Lines are visible at once, while the file is open.
    EXPECT_EQ(ReadFile(path), "old contenta.com\r\n");
    file.Close();
    // After Close, Append fails rather than reopening the file.
    EXPECT_FALSE(file.Append("b.com\r\n"));

    EXPECT_FALSE(file.Open(LocalPath(temp / "missing/r.txt"), false));

    ResultFile full;
    ASSERT_TRUE(full.Open("/dev/full", true));
    // /dev/full opens but fails every write, so Append reports false.
    EXPECT_FALSE(full.Append("a.com\r\n"));
}

TEST(ResultFile, DatedNamesTakeTheNextFreeNumber)
{
    TempFolder temp;
    const std::string folder = LocalPath(temp.Path());
    std::vector<ResultFile> files(3);
    // The same stamp three times: the first takes the bare name, later ones " (2)" and " (3)".
    for (ResultFile& file : files)
        ASSERT_TRUE(file.CreateDated(folder, "2024-03-07 09-05-02"));
    EXPECT_EQ(Utf8Text(files[0].Path()), temp / "2024-03-07 09-05-02.txt");
    EXPECT_EQ(Utf8Text(files[1].Path()), temp / "2024-03-07 09-05-02 (2).txt");
    EXPECT_EQ(Utf8Text(files[2].Path()), temp / "2024-03-07 09-05-02 (3).txt");

    ResultFile none;
    // A missing folder is not created here; the error is kept as ENOENT.
    EXPECT_FALSE(none.CreateDated(LocalPath(temp / "missing"), "2024-03-07 09-05-02"));
    EXPECT_EQ(none.Error(), ENOENT);
}

TEST(ListFile, ReadsLinesWithoutBreaksAndRefusesWhatIsNotAFile)
{
    TempFolder temp;
    // Lines break at "\n" with a "\r" before it dropped, so "\n\r\n" after "two" gives an empty
    // line; the last line without a break is still read.
    const std::string path = temp.Write("list.dat", "one\r\ntwo\n\r\nthree");
    ListFile list;
    ASSERT_TRUE(list.Open(LocalPath(path)));
    std::vector<std::string> lines;
    while (const std::optional<std::string> line = list.ReadLine())
        lines.push_back(*line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three"}));
    // At the end ReadLine gives nothing and the list closes itself.
    EXPECT_FALSE(list.ReadLine());
    EXPECT_FALSE(list.IsOpen());

    // A folder, a device and a pipe would never give a line: not list files.
    EXPECT_FALSE(list.Open(LocalPath(temp.Path())));
    EXPECT_FALSE(list.Open("/dev/zero"));
    ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(list.Open(LocalPath(temp / "fifo")));
}

TEST(ListFile, Utf8ListsReadAsTypedAndLongLinesAreSkipped)
{
    TempFolder temp;
    // One byte over kMaxLineBytes: such lines are skipped whole, while a line of exactly
    // kMaxLineBytes is kept.
    const std::string longLine(ListFile::kMaxLineBytes + 1, 'x');
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"mark", "\xEF\xBB\xBFhttp://a.cn/\r\nhttp://b.cn/", {"http://a.cn/", "http://b.cn/"}},
        {"utf-8", "http://\xE4\xB8\xAD.cn/\n", {LocalText("http://中.cn/")}},
        {"mark and utf-8", "\xEF\xBB\xBF\xE4\xB8\xAD\n", {LocalText("中")}},
        {"gbk stays", LocalText("http://中.cn/") + "\n", {LocalText("http://中.cn/")}},
        {"long line", "a\n" + longLine + "\nb\n" + longLine, {"a", "b"}},
        {"long line with cr", "a\r\n" + longLine + "\r\nb", {"a", "b"}},
        {"longest kept", std::string(ListFile::kMaxLineBytes, 'y') + "\r\n",
         {std::string(ListFile::kMaxLineBytes, 'y')}},
    };
    for (const auto& c : cases) {
        ListFile list;
        ASSERT_TRUE(list.Open(LocalPath(temp.Write(c.name, c.bytes)))) << c.name;
        std::vector<std::string> lines;
        while (const std::optional<std::string> line = list.ReadLine())
            lines.push_back(*line);
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST(InputLinesSource, TakesAddressesAndListFilesInOrder)
{
    TempFolder temp;
    // The list's tabs are trimmed and its blank lines skipped, as typed lines are.
    const std::string list = temp.Write("pages.dat", "\r\n\thttp://l1.cn/\t\r\n\r\nhttp://l2.cn/\r\n");
    temp.Write("spaced ", "http://l3.cn/\n");
    ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0600), 0);
    // The folder, the fifo and /dev/zero give no address, the blank lines are skipped, and the
    // wide spaces around b.cn are trimmed.
    const std::vector<std::string> input = {
        LocalPath(list), "", "\thttp://a.cn/ ", LocalPath(temp / "spaced "), LocalPath(temp.Path()),
        LocalPath(temp / "fifo"), "/dev/zero", LocalText("　http://b.cn/　"), " \t ", "http://c.cn/",
    };
    InputLinesSource source(input);
    std::vector<std::string> addresses;
    while (const std::optional<std::string> address = source.Next())
        addresses.push_back(*address);
    EXPECT_EQ(addresses, (std::vector<std::string>{"http://l1.cn/", "http://l2.cn/", "http://a.cn/",
                                                   "http://l3.cn/", "http://b.cn/", "http://c.cn/"}));
}

// The window shows a page total only when the input tells it before the job.
TEST(InputLinesSource, CountsAddressesOnlyWithoutListFiles)
{
    TempFolder temp;
    const std::string list = LocalPath(temp.Write("pages.txt", "http://l1.cn/\r\n"));
    // Two non-blank lines and no list file give 2.
    EXPECT_EQ(InputLinesSource::AddressCountWithoutLists("http://a.cn/\r\n\r\n \t \r\nhttp://b.cn/"), 2)
        << "blank lines give no page";
    EXPECT_EQ(InputLinesSource::AddressCountWithoutLists(""), 0);
    // Any line naming a list file makes the total unknown, so nullopt.
    EXPECT_EQ(InputLinesSource::AddressCountWithoutLists("http://a.cn/\r\n" + list), std::nullopt);
    EXPECT_EQ(InputLinesSource::AddressCountWithoutLists(LocalPath(temp.Path())), std::nullopt)
        << "a folder is a list that gives nothing, still not counted ahead";
}

TEST(InputLinesSource, TrimsWholeCharactersOnly)
{
    // "\xA1\xA1" is the wide space only where it starts a character.
    EXPECT_EQ(TrimAddress(LocalText("　a　")), "a");
    // Walking whole characters from the start, "\xB0\xA1" is one character, so only the final pair
    // begins a character and is trimmed.
    EXPECT_EQ(TrimAddress("a\xB0\xA1\xA1\xA1"), "a\xB0\xA1");
    EXPECT_EQ(TrimAddress(" \t "), "");
}

} // namespace
} // namespace harvina

namespace harvina {

TEST(SpaceMarkup, EveryAngleBracketGainsItsSpace)
{
    // SpaceMarkup puts a blank before each "<" and after each ">", so "<<>>" becomes " < <> > ",
    // and text without brackets is unchanged.
    const struct {
        const char* page;
        const char* spaced;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"<a>b</a>", " <a> b </a> "},
        {"<<>>", " < <> > "},
        {"x<title>Home</title>y", "x <title> Home </title> y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpaceMarkup(c.page), c.spaced) << c.page;
}

} // namespace harvina
