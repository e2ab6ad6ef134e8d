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

bool BankPollThread::startPass (BankIndex::Ptr previous, int generation)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (isThreadRunning())
        return false;

    previousIndex = std::move (previous);
    startGeneration = generation;
    return startThread();
}

bool BankPollThread::stopPass()
{
    return stopThread (stopTimeoutMs);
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

    if (threadShouldExit())
        return;

    const auto fingerprint = index != nullptr ? index->fingerprint : juce::uint64 { 0 };

    juce::MessageManager::callAsync ([target = std::weak_ptr<Delivery> (delivery), fingerprint,
                                      index = BankIndex::Ptr (std::move (index)), generation]
    {
        if (const auto live = target.lock(); live != nullptr && live->onResult != nullptr)
            live->onResult (fingerprint, index, generation);
    });
}
