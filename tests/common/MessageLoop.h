#pragma once

#include <functional>

namespace k36test
{
    // Runs the message loop until the condition holds; false when it still
    // does not after a generous limit (a test failure, not a timing guess).
    bool runMessagesUntil (const std::function<bool()>& condition);

    // Runs every message posted so far: a marker posted now runs after them.
    bool runPostedMessages();
}
