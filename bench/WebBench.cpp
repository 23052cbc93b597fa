// Page fetches from a loopback server by 20 threads at once, the job-wide rate
// limit, and body decoding.
#include "platform/Charset.h"
#include "tests/support/GzipFixture.h"
#include "web/DecodeBody.h"
#include "web/FetchPacer.h"
#include "web/PageFetch.h"
#include "web/WebClient.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace harvina {
namespace {

// The same 20-thread ceiling as -t in the help text; each fetch benchmark runs 20 copies of its
// loop at once against the one loopback server.
constexpr int kFetchThreads = 20;
constexpr size_t kDecodeBytes = 1024 * 1024;
constexpr size_t kGzipPageBytes = 100 * 1024;

// Text of the given size with some variety, as pages have.
std::string PageText(size_t size, std::string_view words)
{
    std::string page = "<html><head><title>bench</title></head><body>";
    // Appends numbered rows until the text reaches size, so the last row usually overshoots. The
    // number i * 7919 % 10007 varies the rows: i = 2 gives 15838 % 10007 = 5831.
    for (int i = 0; page.size() < size; ++i)
        page += "<p class=\"row\">" + std::string(words) + " " + std::to_string(i * 7919 % 10007) + "</p>\n";
    // Cuts the overshoot, so the result is exactly size bytes.
    page.resize(size);
    return page;
}

class LoopbackSite {
public:
    LoopbackSite()
    {
        small_ = PageText(2 * 1024, "small page www.example.test");
        gzip_ = testing::GzipBytes(PageText(kGzipPageBytes, "compressed page www.example.test"));
        server_.Get("/small", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(small_, "text/html");
        });
        server_.Get("/gzip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(gzip_, "text/html");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits until the listening thread is serving, so a benchmark that starts right after
        // construction does not race the server's startup.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackSite()
    {
        // stop must come before join: listen_after_bind returns only once the server is stopped,
        // so joining first would hang.
        server_.stop();
        thread_.join();
    }
    std::string Url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(port_) + std::string(path); }

private:
    httplib::Server server_;
    std::string small_;
    std::string gzip_;
    int port_ = 0;
    std::thread thread_;
};

LoopbackSite& Site()
{
    // Built once, on first use, and shared by every benchmark; a function-local static is
    // initialised once even when 20 threads call Site together.
    static LoopbackSite site;
    return site;
}

void FetchPages(benchmark::State& state, std::string_view path)
{
    const std::string url = Site().Url(path);
    for (auto _ : state) {
        WebClient client;
        benchmark::DoNotOptimize(client.FetchWithWinHttp(url, 60.0));
    }
    // Each thread reports its own iterations, and the library adds them up into pages per second
    // of real time.
    state.SetItemsProcessed(state.iterations());
}

void BM_FetchSmallPages(benchmark::State& state)
{
    FetchPages(state, "/small");
}
BENCHMARK(BM_FetchSmallPages)->Threads(kFetchThreads)->UseRealTime();

void BM_FetchGzipPages(benchmark::State& state)
{
    FetchPages(state, "/gzip");
}
BENCHMARK(BM_FetchGzipPages)->Threads(kFetchThreads)->UseRealTime();

// 20 workers fetch pages through one pacer set to `state.range(0)` pages a second;
// rate_ratio is the rate achieved over the rate asked for (1.0 is exact, below 1
// means the pacer or the fetches held the job back).
void BM_PacedFetchRate(benchmark::State& state)
{
    constexpr int kPagesEach = 10;
    const double rate = static_cast<double>(state.range(0));
    const std::string url = Site().Url("/small");
    // With 20 workers times 10 pages there are 200 pages. At 50 a second an exact pacer takes 199
    // / 50 = 3.98 s, and 199 / 3.98 / 50 gives 1.0.
    double ratio = 0;
    for (auto _ : state) {
        // A fresh pacer each iteration, shared by reference with all 20 workers below, so the
        // limit covers the job as a whole rather than each thread.
        FetchPacer pacer(rate);
        RequestOptions options;
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> workers;
        for (int i = 0; i < kFetchThreads; ++i) {
            workers.emplace_back([&] {
                for (int k = 0; k < kPagesEach; ++k)
                    benchmark::DoNotOptimize(FetchPage(url, FetchPath::WinHttp, options, &pacer));
            });
        }
        for (std::thread& worker : workers)
            worker.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The first turn is at once, so N pages span N - 1 intervals.
        ratio = (kFetchThreads * kPagesEach - 1) / seconds / rate;
    }
    state.counters["rate_ratio"] = ratio;
}
// One iteration only: at 50 pages a second the 200 pages take about four seconds, at 200 about
// one.
BENCHMARK(BM_PacedFetchRate)->Arg(50)->Arg(200)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DecodeUtf8Page(benchmark::State& state)
{
    const std::string page = PageText(kDecodeBytes, "中文网页 文字 www.example.test");
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeBody(page, 0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_DecodeUtf8Page);

void BM_DecodeGzipGbkPage(benchmark::State& state)
{
    // The page goes through LocalText before gzip, so DecodeBody has to inflate it as well as take
    // in the text LocalText produced.
    const std::string page = LocalText(PageText(kDecodeBytes, "简体中文 网页 www.example.test"));
    const std::string gz = testing::GzipBytes(page);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeBody(gz, 0));
    // Counts the uncompressed page size rather than the gzip size, so this figure compares with
    // the UTF-8 benchmark by page bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_DecodeGzipGbkPage);

} // namespace
} // namespace harvina

BENCHMARK_MAIN();
