/*
 * Pumps JUCE's message loop in short slices from a test until a condition or a posted marker comes
 * true.
 */
#include "tests/common/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace k36test
{
    bool runMessagesUntil (const std::function<bool()>& condition)
    {
        const auto limit = juce::Time::getMillisecondCounter() + 20000;

        while (! condition())
        {
            // The signed difference stays right when the 32-bit millisecond counter wraps past
            // zero.
            if ((int) (juce::Time::getMillisecondCounter() - limit) > 0)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    bool runPostedMessages()
    {
        // Shared with the posted lambda, which may still run after this function has timed out and
        // returned.
        auto reached = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([reached] { *reached = true; });
        return runMessagesUntil ([reached] { return *reached; });
    }
}
