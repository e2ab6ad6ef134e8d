#pragma once

#include <functional>

namespace k36test
{
    // How long a reader may take before it counts as hung. A guard, not a
    // speed limit: a healthy reader returns in milliseconds.
    constexpr int hangLimitMs = 20000;

    // Runs the work on a thread with a small stack (so that recursion on a
    // document's depth overflows it) and waits. Work still running at the
    // limit ends the test program: the stuck thread still uses the test's data.
    void runGuarded (const char* what, std::function<void()> work);
}
