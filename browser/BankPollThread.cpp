#include "browser/BankPollThread.h"

#include <juce_events/juce_events.h>

BankPollThread::BankPollThread (const juce::File& bankRoot, ResultHandler onResult)
    : juce::Thread ("K36 preset bank poll"),
      root (bankRoot),
      delivery (std::make_shared<Delivery> (Delivery { std::move (onResult) }))
{
}

BankPollThread::~BankPollThread()
{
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

    auto* raw = thread.get();
    const juce::ScopedLock lock (raw->keepAliveLock);

    // A pass that has already ended lets the object go right here (its run()
    // has at most a return left to make).
    if (! raw->passEnded)
        raw->keepAlive = std::move (thread);
}

bool BankPollThread::startPass (BankIndex::Ptr previous, int generation)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (isThreadRunning())
        return false;

    previousIndex = std::move (previous);
    startGeneration = generation;

    {
        const juce::ScopedLock lock (keepAliveLock);
        passEnded = false;
    }

    if (startThread())
        return true;

    const juce::ScopedLock lock (keepAliveLock);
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

    std::shared_ptr<BankPollThread> self;

    {
        const juce::ScopedLock lock (keepAliveLock);
        passEnded = true;
        self = std::move (keepAlive);
    }

    // A released thread is deleted on the message thread, once this pass is over.
    if (self != nullptr)
        juce::MessageManager::callAsync ([self = std::move (self)]() mutable { self.reset(); });
}
