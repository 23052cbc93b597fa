// A fleet of three worker processes against one process with the same total
// threads, on the same delayed loopback pages: pages per second of each and
// their ratio. The fleet pays for Redis (three round trips a page) and for
// processes that share the machine's cores with the server and Redis.
//   fleet_bench [pages] [threads per worker] [delay ms]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/DelayedPageServer.h"
#include "engine/ExtractionHost.h"
#include "engine/ExtractionJob.h"
#include "engine/InputLinesSource.h"
#include "fleet/FleetEnqueue.h"
#include "fleet/FleetStatus.h"
#include "tests/cli/ChildProcess.h"
#include "tests/fleet/RedisServer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWorkers = 3;
constexpr int kServerThreads = 64;

// A small page with a few addresses in its text and links.
std::vector<std::string> Pages()
{
    std::vector<std::string> pages;
    for (int v = 0; v < 16; ++v) {
        std::string page = "<html><head><title>bench " + std::to_string(v) + "</title></head><body>";
        for (int i = 0; i < 40; ++i)
            page += "<p>www.site" + std::to_string((v * 40 + i) % 300) + ".com</p><a href=\"http://l" +
                    std::to_string(i) + ".example.net/\">x</a>";
        pages.push_back(page + "</body></html>");
    }
    return pages;
}

class BenchHost final : public harvina::ExtractionHost {
public:
    explicit BenchHost(int threads) : threadIndex_(threads - 1) {}
    int ThreadIndex() override { return threadIndex_; }
    bool ExtractTextChecked() override { return true; }
    bool ExtractLinksChecked() override { return true; }
    bool ImagesOnlyChecked() override { return false; }
    bool RestrictSuffixChecked() override { return false; }

private:
    int threadIndex_;
};

double SingleProcessSeconds(const std::vector<std::string>& urls, int threads)
{
    harvina::test::TempFolder folder;
    BenchHost host(threads);
    harvina::JobSetup setup;
    setup.resultPath = folder / "single.txt";
    harvina::ExtractionJob job(host, std::move(setup), std::make_unique<harvina::InputLinesSource>(urls));
    const Clock::time_point start = Clock::now();
    job.Start();
    job.Wait();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double FleetSeconds(const std::vector<std::string>& urls, int threadsPerWorker)
{
    harvina::test::RedisServer redis;
    harvina::FleetTarget target;
    target.redisUrl = redis.Url();
    target.jobName = "bench";
    harvina::AddressListSource addresses(urls);
    if (harvina::EnqueueAddresses(target, addresses).added != static_cast<std::int64_t>(urls.size()))
        return -1;
    const Clock::time_point start = Clock::now();
    std::vector<std::unique_ptr<harvina::test::ChildProcess>> workers;
    for (int i = 0; i < kWorkers; ++i)
        workers.push_back(std::make_unique<harvina::test::ChildProcess>(
            HARVINA_CLI_PATH,
            std::vector<std::string>{"fleet", "work", "--redis", redis.Url(), "--job", "bench", "-q", "-t",
                                     std::to_string(threadsPerWorker)},
            ""));
    // Timed to the last page done: a worker waits a moment more before it
    // ends, in case more pages come.
    double seconds = -1;
    while (Clock::now() - start < std::chrono::minutes(10)) {
        const harvina::FleetStatus status = harvina::ReadFleetStatus(target);
        if (!status.error.Ok())
            break;
        if (status.done >= static_cast<std::int64_t>(urls.size())) {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (auto& worker : workers)
        worker->Wait();
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int threadsPerWorker = argc > 2 ? std::atoi(argv[2]) : 4;
    const int delayMs = argc > 3 ? std::atoi(argv[3]) : 50;
    const DelayedPageServer server(Pages(), std::chrono::milliseconds(delayMs), kServerThreads);
    std::vector<std::string> urls;
    for (int i = 0; i < pages; ++i)
        urls.push_back("http://127.0.0.1:" + std::to_string(server.Port()) + "/page/" + std::to_string(i));

    const double single = SingleProcessSeconds(urls, kWorkers * threadsPerWorker);
    const double fleet = FleetSeconds(urls, threadsPerWorker);
    if (fleet <= 0) {
        std::fputs("fleet_bench: the fleet did not finish\n", stderr);
        return 1;
    }
    const double singleRate = pages / single;
    const double fleetRate = pages / fleet;
    std::printf("pages %d, delay %d ms, %d threads in all\n", pages, delayMs, kWorkers * threadsPerWorker);
    std::printf("one process:          %8.1f pages/s\n", singleRate);
    std::printf("%d workers over Redis: %8.1f pages/s\n", kWorkers, fleetRate);
    std::printf("ratio fleet / one process: %.3f (target 0.9 or more)\n", fleetRate / singleRate);
    return 0;
}
