/*
 * Tests LargePageGate with a single place. A LargePagePass asks Allow for a page size: sizes up to
 * kLargePageBytes pass without taking the place, and a larger size takes the place until the pass
 * is destroyed. A second large pass waits until its deadline, until its cancel flag is set, or
 * until the holder's pass ends.
 */
#include "platform/LargePageGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace harvina {
namespace {

using namespace std::chrono_literals;
using Clock = LargePageGate::Clock;

TEST(LargePageGate, SmallPagesPassFreelyAndLargeOnesTakeAPlaceUntilTheirPassEnds)
{
    LargePageGate gate(1);
    {
        LargePagePass small(gate);
        EXPECT_TRUE(small.Allow(kLargePageBytes, nullptr));
        EXPECT_FALSE(small.Held());
        LargePagePass large(gate);
        EXPECT_TRUE(large.Allow(kLargePageBytes + 1, nullptr));
        EXPECT_TRUE(large.Held());
        EXPECT_TRUE(large.Allow(64 * kLargePageBytes, nullptr)) << "held once, a page grows freely";
        // The one place is taken: another large page waits, here until its deadline.
        LargePagePass other(gate);
        // A deadline 20 ms ahead, with the place held throughout, ends the wait with false.
        EXPECT_FALSE(other.Allow(kLargePageBytes + 1, nullptr, Clock::now() + 20ms));
        EXPECT_FALSE(other.Held());
    }
    LargePagePass next(gate);
    // A deadline of now gets the place only if it is already free, so this shows that both passes
    // released it.
    EXPECT_TRUE(next.Allow(kLargePageBytes + 1, nullptr, Clock::now())) << "the ended passes gave their place back";
}

TEST(LargePageGate, AWaiterGetsTheFreedPlaceOrGivesUpWhenCancelled)
{
    LargePageGate gate(1);
    auto holder = std::make_unique<LargePagePass>(gate);
    ASSERT_TRUE(holder->Allow(kLargePageBytes + 1, nullptr));

    std::atomic<bool> cancelled{false};
    std::thread waiter([&] {
        LargePagePass pass(gate);
        EXPECT_FALSE(pass.Allow(kLargePageBytes + 1, &cancelled)) << "a cancelled wait ends without a place";
    });
    // The flag may be set before or during the waiter's wait; either way the place stays held, so
    // Allow returns false.
    cancelled = true;
    waiter.join();

    std::atomic<bool> entered{false};
    std::thread second([&] {
        LargePagePass pass(gate);
        entered = pass.Allow(kLargePageBytes + 1, nullptr);
    });
    // Destroying the holder's pass frees the place. The second thread has neither deadline nor
    // flag, so its Allow returns only once it gets the place.
    holder.reset();
    second.join();
    EXPECT_TRUE(entered);
}

} // namespace
} // namespace harvina
