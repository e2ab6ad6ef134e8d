#include "platform/OpenerWatch.h"

namespace platform
{
    namespace
    {
        // Quick while someone waits for an answer; slow while only exits are reaped.
        constexpr int answerPollMs = 50, reapPollMs = 1000;
    }

    OpenerWatch* OpenerWatch::instance = nullptr;

    OpenerWatch::~OpenerWatch()
    {
        JUCE_ASSERT_MESSAGE_THREAD
        stopTimer();
        instance = nullptr;
    }

    void OpenerWatch::watch (std::unique_ptr<juce::ChildProcess> opener, Answer onAnswer)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        jassert (opener != nullptr);

        if (instance == nullptr)
            instance = new OpenerWatch();

        instance->openers.push_back ({ std::move (opener), std::move (onAnswer), juce::Time::getMillisecondCounter() });
        instance->scheduleNextPoll();
    }

    void OpenerWatch::scheduleNextPoll()
    {
        if (openers.empty())
        {
            stopTimer();
            return;
        }

        const auto waiting = std::any_of (openers.begin(), openers.end(), [] (const auto& o) { return o.onAnswer != nullptr; });
        const auto interval = waiting ? answerPollMs : reapPollMs;

        if (getTimerInterval() != interval)
            startTimer (interval);
    }

    void OpenerWatch::timerCallback()
    {
        const auto now = juce::Time::getMillisecondCounter();
        std::vector<std::pair<Answer, bool>> answers;

        for (auto it = openers.begin(); it != openers.end();)
        {
            // isRunning does not wait: it only asks whether the child has exited.
            const auto running = it->process->isRunning();

            if (it->onAnswer != nullptr && (! running || now - it->startedAt >= answerWithinMs))
                answers.emplace_back (std::exchange (it->onAnswer, nullptr), ! running ? it->process->getExitCode() == 0 : true);

            it = running ? std::next (it) : openers.erase (it);
        }

        scheduleNextPoll();

        // Last, as an answer may start another opener or delete this watch's caller.
        for (auto& [onAnswer, opened] : answers)
            onAnswer (opened);
    }
}
