#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

namespace platform
{
    // Waits on the message thread, without blocking it, for the openers the shell
    // helpers start: polls each child until it exits, then hands its answer over.
    // One per process; it goes with JUCE's other shutdown objects, and openers still
    // running then are left to themselves, unanswered.
    class OpenerWatch : private juce::Timer, private juce::DeletedAtShutdown
    {
    public:
        // True when an application took the target.
        using Answer = std::function<void (bool opened)>;

        // An opener still busy after this long has started the application in the
        // foreground, so it counts as having opened the target.
        static constexpr juce::uint32 answerWithinMs = 10000;

        // Message thread. Takes a started child; the answer comes from a later message.
        static void watch (std::unique_ptr<juce::ChildProcess> opener, Answer onAnswer);

    private:
        OpenerWatch() = default;
        ~OpenerWatch() override;

        struct Opener
        {
            std::unique_ptr<juce::ChildProcess> process;
            Answer onAnswer;   // empty once answered; the child is still reaped
            juce::uint32 startedAt;
        };

        void timerCallback() override;
        void scheduleNextPoll();

        std::vector<Opener> openers;

        static OpenerWatch* instance;

        JUCE_DECLARE_NON_COPYABLE (OpenerWatch)
    };
}
