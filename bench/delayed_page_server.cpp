// The delayed loopback site of the throughput benchmarks on its own, for scripts
// that drive other clients against it: serves on an ephemeral port of 127.0.0.1
// until SIGINT or SIGTERM, or for at most --seconds.
//
//   delayed_page_server [--page-bytes N] [--delay-ms N] [--threads N] [--seconds S]
//
// Every GET /page/N is answered after the delay with one of sixteen portal-like
// pages of about N bytes; GET /endless/N and GET /bomb/N give a body that never
// ends and a gzip bomb. Prints "port <n>" once it listens.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <pthread.h>
#include <string>

#include "bench/DelayedPageServer.h"
#include "bench/RealisticPage.h"

namespace {

constexpr long kDefaultPageBytes = 100 * 1024;
constexpr long kMaxPageBytes = 64L * 1024 * 1024;
constexpr long kDefaultDelayMs = 50;
constexpr long kDefaultThreads = 48;
constexpr long kMaxThreads = 1024;
constexpr long kDefaultSeconds = 3600;

int Usage()
{
    std::fputs("usage: delayed_page_server [--page-bytes N] [--delay-ms N] [--threads N] [--seconds S]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    long pageBytes = kDefaultPageBytes;
    long delayMs = kDefaultDelayMs;
    long threads = kDefaultThreads;
    long seconds = kDefaultSeconds;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const long value = std::strtol(argv[++i], nullptr, 10);
        if (argument == "--page-bytes")
            pageBytes = value;
        else if (argument == "--delay-ms")
            delayMs = value;
        else if (argument == "--threads")
            threads = value;
        else if (argument == "--seconds")
            seconds = value;
        else
            return Usage();
    }
    if (pageBytes < 1 || pageBytes > kMaxPageBytes || delayMs < 0 || threads < 1 || threads > kMaxThreads ||
        seconds <= 0)
        return Usage();

    // Signals are taken by sigtimedwait below, so every server thread blocks them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    const DelayedPageServer site(RealisticPageVariants(static_cast<std::size_t>(pageBytes)),
                                 std::chrono::milliseconds(delayMs), static_cast<int>(threads));
    if (site.Port() == 0) {
        std::fputs("delayed_page_server: cannot listen on 127.0.0.1\n", stderr);
        return 1;
    }
    std::printf("port %d\n", site.Port());
    std::fflush(stdout);

    const timespec limit{static_cast<time_t>(seconds), 0};
    sigtimedwait(&stop, nullptr, &limit);
    return 0;
}
