// How much memory one page takes through the worker's steps (fetch, inflation,
// decoding, spacing, the text and link passes), counted in bytes: every operator
// new of this program is counted, and the most held at once during a one-page job
// is compared with the page's local text.
#include <atomic>
#include <map>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ExtractionJob.h"
#include "engine/InputLinesSource.h"
#include "platform/Charset.h"
#include "platform/LargePageGate.h"
#include "tests/engine/FakeHost.h"
#include "tests/engine/TempFolder.h"
#include "tests/support/GzipFixture.h"
#include "tests/support/RawHttpServer.h"

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

// Each block carries its size in front, so that a delete knows what it gives back.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* CountedAllocate(std::size_t size) noexcept
{
    void* block = std::malloc(size + kHeader);
    if (!block)
        return nullptr;
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = liveBytes.fetch_add(size) + size;
    for (std::size_t seen = peakBytes.load(); now > seen && !peakBytes.compare_exchange_weak(seen, now);) {
    }
    return static_cast<char*>(block) + kHeader;
}

void CountedFree(void* pointer) noexcept
{
    if (!pointer)
        return;
    void* block = static_cast<char*>(pointer) - kHeader;
    liveBytes.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

void* CountedNew(std::size_t size)
{
    if (void* pointer = CountedAllocate(size))
        return pointer;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void operator delete(void* pointer) noexcept { CountedFree(pointer); }
void operator delete[](void* pointer) noexcept { CountedFree(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { CountedFree(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { CountedFree(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { CountedFree(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { CountedFree(pointer); }

namespace harvina {
namespace {

constexpr std::size_t kPageBytes = std::size_t{4} << 20;

// A portal-like page in UTF-8 of about `bytes`: markup, Chinese text with written
// addresses, comments, scripts and links.
std::string PortalPage(std::size_t bytes)
{
    std::string page = "<html><head><meta charset=\"utf-8\"><title>门户</title>"
                       "<style>p{margin:0}</style></head><body>\n";
    for (int i = 0; page.size() < bytes; ++i) {
        const std::string n = std::to_string(i % 3000);
        page += "<!-- 栏目 " + n + " --><div><p>记者从 www.site" + n +
                ".example.cn 获悉，本地市场今日表现平稳，详情请见相关页面。</p>"
                "<a href=\"http://news" + n + ".example.com/story.html\">今日要闻</a>"
                "<script>track(" + n + ");</script></div>\n";
    }
    return page + "</body></html>\n";
}

class PageMemoryTest : public ::testing::Test {
protected:
    // Pages by path, sent as prepared: the server, in this program too, allocates
    // nothing of a page's size while it answers.
    void AddPage(const std::string& path, std::string_view body)
    {
        responses_[path] = harvina::testing::RawHttpServer::Ok(body);
    }

    // The most bytes held at once, beyond what was held before, while a job of one
    // thread fetches and parses the page at `path`.
    std::size_t PeakOfOnePage(const std::string& path) { return PeakOfJob({path}, 1); }

    // The same for a job over `paths` with `threads` workers.
    std::size_t PeakOfJob(const std::vector<std::string>& paths, int threads)
    {
        harvina::testing::RawHttpServer server([this](const harvina::testing::RawRequest& request,
                                                      harvina::testing::RawConnection& connection) {
            const auto found = responses_.find(request.target);
            if (found != responses_.end())
                connection.Send(found->second);
        });
        harvina::test::TempFolder temp;
        setup.saveFolder = LocalPath(temp.Path());
        host.threadIndex = threads - 1;
        host.Clear();
        std::string input;
        for (const std::string& path : paths) {
            if (!input.empty())
                input += "\r\n";
            input += server.Url(path);
        }
        ExtractionJob job(host, setup, std::make_unique<InputLinesSource>(input));
        const std::size_t before = liveBytes.load();
        peakBytes.store(before);
        EXPECT_TRUE(job.Start().started);
        job.Wait();
        const std::size_t peak = peakBytes.load() - before;
        EXPECT_EQ(host.Reports().size(), 1u);
        return peak;
    }

    harvina::test::FakeHost host;
    JobSetup setup;

private:
    std::map<std::string, std::string> responses_;
};

// No page needs more than three times its local text at any moment. The raw body
// is let go as it is decoded, or becomes the text itself; a compressed body is
// inflated into its final buffer; links are read from the page where it lies; and
// the text pass, last, lets the page go after its first step.
TEST_F(PageMemoryTest, APageNeedsAboutThreeTimesItsLocalText)
{
    const std::string utf8 = PortalPage(kPageBytes);
    const std::string local = LocalText(utf8);
    const struct {
        const char* name;
        std::string body;
    } pages[] = {
        {"gbk", local},
        {"utf8", utf8},
        {"gzip", harvina::testing::GzipBytes(local)},
        {"gzip-utf8", harvina::testing::GzipBytes(utf8)},
    };
    for (const auto& page : pages)
        AddPage(std::string("/") + page.name, page.body);
    for (const auto& page : pages) {
        const std::size_t peak = PeakOfOnePage(std::string("/") + page.name);
        EXPECT_LE(peak, 3 * local.size()) << page.name << ": " << peak << " bytes for " << local.size();
        EXPECT_GE(peak, local.size()) << page.name << ": the page was not parsed";
    }
}

// A body cut at the cap, received or inflated, takes no more than one that fits.
TEST_F(PageMemoryTest, BodiesCutAtTheCapStayWithinThreeTimesTheCap)
{
    constexpr std::size_t kCap = std::size_t{2} << 20;
    setup.request.maxBodyBytes = kCap;
    AddPage("/long", std::string(4 * kCap, 'x'));
    AddPage("/bomb", harvina::testing::GzipBytes(std::string(16 * kCap, '\0')));
    for (const char* path : {"/long", "/bomb"}) {
        const std::size_t peak = PeakOfOnePage(path);
        EXPECT_LE(peak, 3 * kCap) << path << ": " << peak << " bytes for a cap of " << kCap;
    }
}

} // namespace
} // namespace harvina

namespace harvina {
namespace {

// However many workers fetch large pages at once, only kMaxLargePagesAtOnce of them
// hold one; the others wait with what they have received before it grew large.
TEST_F(PageMemoryTest, ManyLargePagesAtOnceTakeTheGatesPlacesInTurn)
{
    constexpr int kPages = 8;
    const std::string local = LocalText(PortalPage(kPageBytes));
    std::vector<std::string> paths;
    for (int i = 0; i < kPages; ++i) {
        paths.push_back(std::string("/page") += std::to_string(i));
        AddPage(paths.back(), local);
    }
    const std::size_t peak = PeakOfJob(paths, kPages);
    const std::size_t bound =
        kMaxLargePagesAtOnce * 3 * local.size() + (kPages - kMaxLargePagesAtOnce) * 2 * kLargePageBytes;
    EXPECT_LE(peak, bound) << peak << " bytes for " << kPages << " pages of " << local.size();
}

} // namespace
} // namespace harvina
