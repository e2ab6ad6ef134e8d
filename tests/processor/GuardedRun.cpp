/*
 * Backs the time limit with an event wait: a worker that fails to signal within the limit brings
 * the whole process down through abort().
 */
#include "tests/processor/GuardedRun.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

namespace k36test
{
    void runGuarded (const char* what, std::function<void()> work)
    {
        struct Runner : juce::Thread
        {
            explicit Runner (std::function<void()> w) : juce::Thread ("reader under test", 1 << 20), work (std::move (w)) {}
            void run() override { work(); done.signal(); }

            std::function<void()> work;
            juce::WaitableEvent done;
        };

        Runner runner (std::move (work));
        ASSERT_TRUE (runner.startThread());

        if (! runner.done.wait (hangLimitMs))
        {
            std::fprintf (stderr, "HANG: %s did not return within %d ms\n", what, hangLimitMs);
            std::fflush (stderr);
            std::abort();
        }

        // The event fires before run() returns, so the thread may still be live; Runner has to
        // outlast it.
        runner.waitForThreadToExit (-1);
    }
}
