#include "browser/BankPollThread.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <vector>

// Released threads whose pass still runs. The reaper owns them on the message
// thread and lets each go there once its pass has ended; it goes with JUCE's
// other shutdown objects, after giving the passes a bounded time to stop.
class BankPollThread::Reaper : private juce::DeletedAtShutdown
{
public:
    static void keep (std::shared_ptr<BankPollThread> thread)
    {
        JUCE_ASSERT_MESSAGE_THREAD

        if (instance == nullptr)
            instance = new Reaper();

        instance->threads.push_back (std::move (thread));
    }

    static void dropEnded()
    {
        JUCE_ASSERT_MESSAGE_THREAD

        if (instance != nullptr)
            instance->dropEndedThreads();
    }

private:
    Reaper() = default;

    ~Reaper() override
    {
        JUCE_ASSERT_MESSAGE_THREAD
        instance = nullptr;

        // Each pass was asked to stop when it was released; it checks between files.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) shutdownWaitMs;

        for (auto& thread : threads)
            thread->waitForThreadToExit (juce::jmax (0, (int) (deadline - juce::Time::getMillisecondCounter())));

        dropEndedThreads();

        // Still stuck in a read: neither killed (that aborts the host) nor waited for
        // (that hangs it), the object is left behind for good.
        static auto* const abandoned = new std::vector<std::shared_ptr<BankPollThread>>();
        for (auto& thread : threads)
            abandoned->push_back (std::move (thread));
    }

    void dropEndedThreads()
    {
        threads.erase (std::remove_if (threads.begin(), threads.end(), [] (const auto& thread)
                                       {
                                           const juce::ScopedLock lock (thread->passStateLock);
                                           return thread->passEnded;
                                       }),
                       threads.end());
    }

    std::vector<std::shared_ptr<BankPollThread>> threads;

    static Reaper* instance;
};

BankPollThread::Reaper* BankPollThread::Reaper::instance = nullptr;

//==============================================================================
BankPollThread::BankPollThread (const juce::File& bankRoot, ResultHandler onResult)
    : juce::Thread ("K36 preset bank poll"),
      root (bankRoot),
      delivery (std::make_shared<Delivery> (Delivery { std::move (onResult) }))
{
}

BankPollThread::~BankPollThread()
{
    // The wait below would never end on the thread itself.
    jassert (juce::Thread::getCurrentThread() != this);
    stopPass();
}

std::shared_ptr<BankPollThread> BankPollThread::create (const juce::File& bankRoot, ResultHandler onResult)
{
    return std::make_shared<BankPollThread> (bankRoot, std::move (onResult));
}

void BankPollThread::release (std::shared_ptr<BankPollThread> thread)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (thread == nullptr)
        return;

    thread->delivery->onResult = nullptr;
    thread->signalThreadShouldExit();
    thread->notify();

    bool ended;
    {
        const juce::ScopedLock lock (thread->passStateLock);
        ended = thread->passEnded;
        thread->released = ! ended;
    }

    // A pass that has already ended lets the object go right here.
    if (! ended)
        Reaper::keep (std::move (thread));
}

bool BankPollThread::startPass (BankIndex::Ptr previous, int generation)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (isThreadRunning())
        return false;

    previousIndex = std::move (previous);
    startGeneration = generation;

    {
        const juce::ScopedLock lock (passStateLock);
        passEnded = false;
    }

    if (startThread())
        return true;

    const juce::ScopedLock lock (passStateLock);
    passEnded = true;
    return false;
}

bool BankPollThread::stopPass()
{
    // Without a time limit: the pass checks the request before every entry and
    // every file, and a thread killed on a time-out aborts the process.
    return stopThread (-1);
}

bool BankPollThread::passShouldStop()
{
    return threadShouldExit();
}

void BankPollThread::run()
{
    const auto previous = std::exchange (previousIndex, nullptr);
    const auto generation = startGeneration;

    auto index = buildBankIndex (root, previous.get(), [this] { return passShouldStop(); });

    if (! threadShouldExit())
    {
        const auto fingerprint = index != nullptr ? index->fingerprint : juce::uint64 { 0 };

        juce::MessageManager::callAsync ([target = std::weak_ptr<Delivery> (delivery), fingerprint,
                                          index = BankIndex::Ptr (std::move (index)), generation]
        {
            if (const auto live = target.lock(); live != nullptr && live->onResult != nullptr)
                live->onResult (fingerprint, index, generation);
        });
    }

    bool wasReleased;
    {
        const juce::ScopedLock lock (passStateLock);
        passEnded = true;
        wasReleased = released;
    }

    // The message owns nothing: when it cannot be posted (the message manager is
    // quitting or gone), nothing is destroyed here, and JUCE's shutdown lets the
    // object go instead.
    if (wasReleased)
        juce::MessageManager::callAsync ([] { Reaper::dropEnded(); });
}
