#include "platform/GroupSync.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace harvina {
namespace {

std::string TempFile()
{
    std::string path = ::testing::TempDir() + "group-sync-XXXXXX";
    const int fd = ::mkstemp(path.data());
    EXPECT_GE(fd, 0);
    ::close(fd);
    return path;
}

// Writers append lines and wait for their own: every wait succeeds, every line is
// whole in the file, and a ticket already on disk needs no further sync.
TEST(GroupSync, WritersThatWaitTogetherAllSeeTheirLinesSynced)
{
    const std::string path = TempFile();
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    GroupSync sync;
    constexpr int kWriters = 8;
    constexpr int kLines = 50;
    std::atomic<int> failures = 0;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int k = 0; k < kLines; ++k) {
                const std::string line = "writer " + std::to_string(w) + " line " + std::to_string(k) + "\n";
                if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()) ||
                    !sync.WaitFor(sync.Wrote(), fd))
                    ++failures;
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(sync.WaitFor(1, -1)); // long on disk: no sync, so no descriptor needed
    ::close(fd);

    std::ifstream in(path);
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines)
        EXPECT_EQ(line.rfind("writer ", 0), 0u) << line;
    EXPECT_EQ(lines, kWriters * kLines);
    std::remove(path.c_str());
}

TEST(GroupSync, AFailedSyncFailsEveryWaitAfterIt)
{
    GroupSync sync;
    EXPECT_TRUE(sync.WaitFor(0, -1)); // nothing written yet
    const std::uint64_t ticket = sync.Wrote();
    EXPECT_FALSE(sync.WaitFor(ticket, -1));
    const std::string path = TempFile();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The lost write may have been anything: a later sync cannot vouch for it.
    EXPECT_FALSE(sync.WaitFor(sync.Wrote(), fd));
    ::close(fd);
    std::remove(path.c_str());
}

} // namespace
} // namespace harvina
