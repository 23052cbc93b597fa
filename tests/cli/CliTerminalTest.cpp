// harvina-cli as a terminal and a pipeline see it: the progress line under a
// pseudo-terminal, a reader that goes away, Ctrl-C, and --resume after the
// process was killed mid-job.
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <pty.h>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/JobJournal.h"
#include "cli/ProgressLine.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/engine/LoopbackSite.h"
#include "tests/engine/TempFolder.h"

namespace harvina {
namespace {

using test::ChildProcess;
using test::kCli;
using test::LoopbackSite;
using test::ReadFile;
using test::RunProcess;
using test::SplitLines;
using test::TempFolder;
using ::testing::HasSubstr;
using ::testing::Not;

// Builds the null-terminated argument vector that execv needs. The pointers point into the strings
// of text, so text must outlive the vector and must not change.
std::vector<char*> Argv(std::vector<std::string>& text)
{
    std::vector<char*> argv;
    for (std::string& a : text)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Runs harvina-cli on a pseudo-terminal of `columns` and returns all it wrote.
std::string RunOnTerminal(std::vector<std::string> arguments, unsigned short columns)
{
    // The program's own path goes first, as argv[0].
    std::vector<std::string> text{kCli};
    text.insert(text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = Argv(text);
    // The terminal's size is 24 rows of the given width, and that is the size the child's terminal
    // reports.
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    int master = -1;
    // forkpty gives the child the pseudo-terminal as its standard streams. The parent gets the
    // master end, where it reads both standard output and standard error.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    // In the child, execv returns only on failure. _exit(127) then ends the child without running
    // the exit handlers of the test process.
    if (pid == 0) {
        ::execv(kCli.c_str(), argv.data());
        ::_exit(127);
    }
    std::string output;
    char buffer[4096];
    // Reads until end of file or an error other than EINTR. An interrupted read is simply tried
    // again.
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0)
            output.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break; // EIO once the child has closed the terminal
    }
    ::close(master);
    // Reaps the child so that it does not linger. Its status is not checked.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return output;
}

class CliTerminal : public ::testing::Test {
protected:
    void SetUp() override { test::CleanCliEnvironment(); }

    // `count` pages, each answering after `delay` with its own domain and a
    // shared one; their addresses.
    std::vector<std::string> AddPages(int count, std::chrono::milliseconds delay, const std::string& title = "")
    {
        std::vector<std::string> addresses;
        for (int i = 0; i < count; ++i) {
            std::string path = "/p";
            path += std::to_string(i);
            std::string body = "<title>" + title + "</title> p";
            body += std::to_string(i);
            body += ".example.com shared.example.com <a href=\"http://p";
            body += std::to_string(i + 1);
            body += ".example.com/\">next</a>";
            // Page i names p{i}.example.com and shared.example.com, and links to
            // p{i+1}.example.com. N pages therefore yield p0 to pN plus shared, which is N + 2
            // domains.
            site.AddPage(path, body, delay);
            addresses.push_back(site.Url(path));
        }
        return addresses;
    }

    TempFolder temp;
    LoopbackSite site;
};

TEST_F(CliTerminal, OneProgressLineFitsTheTerminalAndIsRedrawnInPlace)
{
    // Eight pages of 150 ms on two threads keep the job running long enough for several redraws.
    // The long title of wide characters has to be cut to fit.
    const std::vector<std::string> pages =
        AddPages(8, std::chrono::milliseconds(150), "新浪首页 新闻中心 头条 财经 体育 娱乐 科技 汽车 房产 读书 教育 健康");
    for (const unsigned short columns : {40, 120}) {
        // Setting LANG in this process means the child started by forkpty inherits it.
        for (const char* lang : {"C", "zh_CN.UTF-8"}) {
            ::setenv("LANG", lang, 1);
            TempFolder out;
            std::vector<std::string> arguments{"-t", "2", "-d", out.Path()};
            arguments.insert(arguments.end(), pages.begin(), pages.end());
            std::string output = RunOnTerminal(arguments, columns);
            // The result file's line comes first; everything after it up to the
            // summary's first line break is the progress line.
            ASSERT_THAT(output, HasSubstr(out.Path()));
            // Drops the line that names the result file.
            output.erase(0, output.find('\n') + 1);
            const std::size_t summary = output.find('\n');
            ASSERT_NE(summary, std::string::npos) << output;
            // Stops before the last clear, the one that wipes the progress line before the
            // summary.
            const std::string progress = output.substr(0, output.rfind("\r\033[K", summary));
            int draws = 0;
            std::size_t at = 0;
            // Each draw begins with a carriage return and a clear to the end of the line. The text
            // up to the next carriage return is what was drawn.
            while ((at = progress.find("\r\033[K", at)) != std::string::npos) {
                at += 4;
                const std::string line = progress.substr(at, progress.find('\r', at) - at);
                // The width is measured in display columns with DisplayWidth, not in bytes. It
                // must be one less than the terminal width, so 40 columns allow at most 39.
                EXPECT_LE(DisplayWidth(line), columns - 1) << line;
                EXPECT_EQ(line.find('\n'), std::string::npos);
                // Empty draws, such as the final clear, are not counted.
                draws += line.empty() ? 0 : 1;
            }
            EXPECT_GE(draws, 2) << "redrawn as the job goes: " << output;
            if (columns == 120) {
                EXPECT_THAT(progress, HasSubstr("新浪首页")) << "the title, cut to fit";
            }
            // No clear sequence may follow once the summary has begun.
            EXPECT_THAT(output.substr(summary), Not(HasSubstr("\033[K"))) << "cleared before the summary";
        }
    }
    ::setenv("LANG", "C", 1);
    // Quiet on a terminal, and not a terminal: no progress at all.
    TempFolder out;
    // Under -q nothing at all reaches the terminal, not even the summary.
    EXPECT_EQ(RunOnTerminal({"-q", "-d", out.Path(), pages[0]}, 80), "");
    // When standard error is a pipe rather than a terminal, no progress is drawn.
    const auto piped = RunProcess(kCli, {"-d", out.Path(), pages[0], pages[1]});
    EXPECT_THAT(piped.err, Not(HasSubstr("\033[K")));
}

TEST_F(CliTerminal, AReaderThatGoesAwayStopsTheJobAtOnce)
{
    // Forty pages of 150 ms on two threads would take about 3 s to finish. The request count
    // checked below shows the job stopped long before that.
    const std::vector<std::string> pages = AddPages(40, std::chrono::milliseconds(150));
    std::vector<std::string> text{kCli, "-q", "-t", "2", "--stdout", "-d", temp.Path()};
    text.insert(text.end(), pages.begin(), pages.end());
    std::vector<char*> argv = Argv(text);
    int out[2];
    // O_CLOEXEC keeps both pipe ends out of the program after exec. Only the copy that dup2 makes
    // onto fd 1 survives, so once the test closes its read end no reader is left.
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::execv(kCli.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // As `head -1` does: one line, then the pipe is closed.
    std::string first;
    char c = 0;
    // Reads one byte at a time up to the first line break, as head -1 would.
    while (::read(out[0], &c, 1) == 1 && c != '\n')
        first += c;
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Either of the first two pages may finish first, so any page number is accepted.
    EXPECT_THAT(first, ::testing::MatchesRegex("p[0-9]+\\.example\\.com"));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a reader that has had enough is no error";
    // Well under 40: once the reader is gone, no further page starts.
    EXPECT_LT(site.RequestCount(), 10) << "no page starts once the reader is gone";
}

TEST_F(CliTerminal, CtrlCKeepsWhatWasFoundAndExitsWith130)
{
    // The pages have no delay; the closed gate holds them instead. That way exactly the two
    // workers' requests are in flight when the signal arrives.
    const std::vector<std::string> pages = AddPages(6, {});
    site.CloseGate();
    const std::string output = temp / "r.txt";
    std::vector<std::string> arguments{"-t", "2", "-o", output};
    arguments.insert(arguments.end(), pages.begin(), pages.end());
    ChildProcess child(kCli, arguments, {});
    // Both workers have started a page before Ctrl-C is sent.
    ASSERT_TRUE(site.WaitForRequests(2));
    child.Signal(SIGINT);
    // The 300 ms with the gate still shut give the process time to stop starting pages. A page
    // started in that time would push the request count above 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Opening the gate lets the two running pages finish, so their domains get written.
    site.OpenGate();
    const auto run = child.Wait();
    EXPECT_EQ(run.exitCode, 130) << run.err;
    EXPECT_EQ(site.RequestCount(), 2) << "running pages finish, no new one starts";
    EXPECT_THAT(run.err, HasSubstr("stopped by Ctrl-C"));
    // p0 gives p0 and shared and links to p1. p1 adds p2 through its link. That makes four
    // distinct lines.
    EXPECT_EQ(SplitLines(ReadFile(output)).size(), 4u); // p0, p1, shared, and the links
    EXPECT_TRUE(std::filesystem::exists(output + ".journal")) << "kept for --resume";
}

TEST_F(CliTerminal, ASecondCtrlCEndsTheProcessAtOnce)
{
    const std::vector<std::string> pages = AddPages(4, {});
    site.CloseGate();
    std::vector<std::string> arguments{"-t", "2", "-d", temp.Path()};
    arguments.insert(arguments.end(), pages.begin(), pages.end());
    ChildProcess child(kCli, arguments, {});
    ASSERT_TRUE(site.WaitForRequests(2));
    child.Signal(SIGINT);
    // The second signal arrives while both pages are still held at the gate.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    child.Signal(SIGINT);
    // Should the process wait for its pages after all, they end in a while.
    std::atomic<bool> ended{false};
    // The opener opens the gate after at most 50 × 100 ms = 5 s, or sooner once the process has
    // ended. This keeps the test from hanging if the process does wait for its pages.
    std::thread opener([&] {
        for (int i = 0; i < 50 && !ended; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        site.OpenGate();
    });
    const auto run = child.Wait();
    // Ends the opener's wait loop so that join returns at once.
    ended = true;
    opener.join();
    // 128 + SIGINT is 130, the same code as after a single Ctrl-C. Only the missing message shows
    // that the pages were not waited for.
    EXPECT_EQ(run.exitCode, 128 + SIGINT);
    EXPECT_THAT(run.err, Not(HasSubstr("stopped by Ctrl-C"))) << "it ended before its pages did";
}

TEST_F(CliTerminal, ResumeAfterAKillLosesNoPageAndWritesNoDomainTwice)
{
    constexpr int kPages = 30;
    // Thirty pages of 60 ms on three threads. The first run is killed once half of them have been
    // requested.
    const std::vector<std::string> pages = AddPages(kPages, std::chrono::milliseconds(60));
    std::string list;
    for (const std::string& page : pages)
        list += page + "\n";
    const std::string input = temp.Write("pages.txt", list);
    const std::string output = temp / "r.txt";

    ChildProcess first(kCli, {"-q", "-t", "3", "-i", input, "-o", output}, {});
    // The 20 s bound leaves room for a slow machine. ASSERT is used because a kill before the
    // requests arrive would test nothing.
    ASSERT_TRUE(site.WaitForRequests(kPages / 2, std::chrono::seconds(20)));
    // SIGKILL gives the process no chance to clean up, so the journal stays as it was mid-job.
    first.Signal(SIGKILL);
    first.Wait();
    const std::vector<std::string> firstRequests = site.Requests();
    ASSERT_LT(firstRequests.size(), static_cast<std::size_t>(kPages)) << "killed mid-job";
    // The journal is read directly to learn which pages the first run recorded as done.
    const std::optional<JournalContents> journal = ReadJournal(output + ".journal");
    ASSERT_TRUE(journal);
    EXPECT_GT(journal->doneCount, 0);

    // Same input and output as the first run, because the journal belongs to them.
    const auto resumed = RunProcess(kCli, {"--resume", "-t", "3", "-i", input, "-o", output});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_THAT(resumed.err, HasSubstr(" done before the resume"));

    // No page done before the kill is fetched again; every page was fetched.
    const std::vector<std::string> all = site.Requests();
    std::set<std::string> fetched(all.begin(), all.end());
    EXPECT_EQ(fetched.size(), static_cast<std::size_t>(kPages));
    // Requests from index firstRequests.size() onward come from the resumed run. site.Url turns
    // each path back into the full address that the journal keeps.
    for (std::size_t i = firstRequests.size(); i < all.size(); ++i)
        EXPECT_EQ(journal->donePages.count(site.Url(all[i])), 0u) << all[i] << " was done already";

    // Every domain once: p0 to p30 and the shared one.
    const std::vector<std::string> lines = SplitLines(ReadFile(output));
    std::set<std::string> unique(lines.begin(), lines.end());
    // Domains found before and after the kill are each written only once.
    EXPECT_EQ(unique.size(), lines.size()) << ReadFile(output);
    // Text gives p0 to p29, links give p1 to p30, and shared is one more: 31 + 1 = 32.
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(kPages + 2));
    // The lines are split on \n only, so each one keeps the \r of its CRLF ending.
    EXPECT_TRUE(unique.count("shared.example.com\r"));
    EXPECT_TRUE(unique.count("p30.example.com\r"));
    EXPECT_FALSE(std::filesystem::exists(output + ".journal")) << "a finished job needs no journal";

    // The journal belongs to its input: another input is refused.
    const auto other = RunProcess(kCli, {"--resume", "-o", output, pages[0]});
    EXPECT_EQ(other.exitCode, 2);
}

} // namespace
} // namespace harvina
