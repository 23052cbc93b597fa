// Runs one harvina-cli job and checks how it ended: exit status, sanitizer
// reports, the count of the message against the lines written, the domains of
// the good pages, and the threads still alive at the message.
//
//   soak_watch --good N [--seconds S] -- PROGRAM ARGUMENTS...
//
// Prints key=value figures; exits 0 only when every check holds.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/hostile/CliRun.h"
#include "tests/hostile/HostileServer.h"

using namespace harvina::testing;

namespace {

// One hour, used as the run's limit when no --seconds is given.
constexpr long kDefaultSeconds = 3600;

// Exit status 2 marks a usage error, apart from the 1 that main returns when a check fails.
int Usage()
{
    std::fputs("usage: soak_watch --good N [--seconds S] -- PROGRAM ARGUMENTS...\n", stderr);
    return 2;
}

// Prints a line only for a failed check and returns the outcome, so main can fold it into `ok`
// with &=.
bool Check(bool holds, const char* what)
{
    if (!holds)
        std::printf("FAILED: %s\n", what);
    return holds;
}

// The inherited variables, with the messages in Chinese: the run is judged
// by the desktop program's own completion message.
std::vector<std::string> SoakEnvironment()
{
    // Only these names are inherited, because RunCli runs the child with exactly this list and
    // nothing else.
    std::vector<std::string> environment =
        InheritedEnvironment({"PATH", "HOME", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"});
    environment.push_back("LANG=zh_CN.UTF-8");
    return environment;
}

} // namespace

int main(int argc, char** argv)
{
    long good = -1;
    long seconds = kDefaultSeconds;
    // The loop stops just past "--", leaving `i` on PROGRAM; any option other than --good or
    // --seconds with a value is a usage error.
    int i = 1;
    for (; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") {
            ++i;
            break;
        }
        if (argument == "--good" && i + 1 < argc)
            good = std::strtol(argv[++i], nullptr, 10);
        else if (argument == "--seconds" && i + 1 < argc)
            seconds = std::strtol(argv[++i], nullptr, 10);
        else
            return Usage();
    }
    // If there is no "--" at all, or nothing follows it, `i` ends at argc. `good` may be 0 but not
    // negative, and `seconds` must be positive; strtol gives 0 for a non-number.
    if (i >= argc || good < 0 || seconds <= 0)
        return Usage();
    const std::string program = argv[i];
    const std::vector<std::string> arguments(argv + i + 1, argv + argc);

    // No settle limit is passed, so the soak checks only the thread count read at the message
    // itself.
    const CliRunResult run = RunCli(program, arguments,
                                    SoakEnvironment(),
                                    std::chrono::seconds(seconds));
    std::vector<std::string> lines;
    // If the result file cannot be read, `readable` is false, and that fails its check below.
    const bool readable = ReadResultLines(ResultFilePath(run.err), lines);
    const std::set<std::string> written(lines.begin(), lines.end());
    long missing = 0;
    std::set<std::string> expected;
    // `expected` is the union of GoodDomains over ids 0 to good-1. `missing` adds one for each
    // occurrence not written, so a domain shared by two ids and not written counts twice.
    for (long id = 0; id < good; ++id)
        for (const std::string& domain : GoodDomains(static_cast<int>(id))) {
            expected.insert(domain);
            missing += written.count(domain) == 0;
        }
    // `unexpected` counts from the set, so a domain written twice is counted once here; the
    // duplicate check covers the rest.
    long unexpected = 0;
    for (const std::string& domain : written)
        unexpected += expected.count(domain) == 0;
    const long count = CompletionCount(run.err);

    // The child's standard error comes first, so the key=value figures end the output.
    std::fputs(run.err.c_str(), stdout);
    // pages_per_second is 0 when wall time is 0, which avoids dividing by zero; for example, 2000
    // pages in 100 s prints 20.0.
    std::printf("exit_code=%d\nwall_seconds=%.2f\npages=%ld\npages_per_second=%.1f\nmax_rss_mib=%.1f\n"
                "threads_at_message=%d\nmessage_count=%ld\nlines_written=%zu\nexpected_domains=%zu\n"
                "missing_domains=%ld\nunexpected_domains=%ld\n",
                run.exitCode, run.wallSeconds, good, run.wallSeconds > 0 ? static_cast<double>(good) / run.wallSeconds : 0.0,
                static_cast<double>(run.maxRssKiB) / 1024.0, run.threadsAtMessage, count, lines.size(), expected.size(),
                missing, unexpected);
    // The right side of &= is always evaluated, so every check runs and reports even after one
    // fails.
    bool ok = Check(!run.timedOut, "the job ended within its limit");
    ok &= Check(run.exitCode == 0, "exit status 0");
    ok &= Check(run.err.find("Sanitizer") == std::string::npos, "no sanitizer report");
    ok &= Check(run.err.find("runtime error") == std::string::npos, "no undefined behaviour");
    ok &= Check(readable, "the result file reads as CR LF lines");
    ok &= Check(count == static_cast<long>(lines.size()), "the message counts the lines written");
    // The set is smaller than the line count exactly when some line repeats.
    ok &= Check(written.size() == lines.size(), "no domain written twice");
    ok &= Check(missing == 0 && unexpected == 0, "exactly the domains of the good pages");
    ok &= Check(run.threadsAtMessage == 1, "no worker alive at the message");
    std::printf("%s\n", ok ? "soak: OK" : "soak: FAILED");
    return ok ? 0 : 1;
}
