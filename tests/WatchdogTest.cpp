#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Watchdog.h"

// Leaving the guarded scope wakes the waiting watcher at once: the scope returns long before the limit,
// and the binary goes on (a watcher that ended it would fail this test).
TEST(WatchdogTest, AScopeLeftInTimeEndsQuietly)
{
    const double limit = 20.0;  // seconds
    const auto start = std::chrono::steady_clock::now();
    {
        Watchdog watchdog("a quick piece", limit);
        // Long enough for the watcher to be waiting when the scope is left.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, limit / 4) << "the scope waited for its watcher's limit";
}

TEST(WatchdogTest, AScopeStillRunningEndsTheBinaryNamingIt)
{
    EXPECT_EXIT(
        {
            Watchdog watchdog("reading a pipe", 0.2);
            std::this_thread::sleep_for(std::chrono::seconds(10));
        },
        testing::ExitedWithCode(1), "\"reading a pipe\" still running after 0.2 s");
}
