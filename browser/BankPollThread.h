#pragma once

#include "browser/BankIndex.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// The "K36 preset bank poll" thread: each start makes one pass over the bank
// (buildBankIndex) and posts the result to the message thread. The owner
// keeps it as a member and restarts it while the browser is shown; a result
// still on its way when the thread object is destroyed is dropped.
class BankPollThread : public juce::Thread
{
public:
    // Called on the message thread with the pass's fingerprint, its new
    // index and the generation handed to startPass. A pass that found no
    // bank folder delivers fingerprint 0 and no index.
    using ResultHandler = std::function<void (juce::uint64 fingerprint, BankIndex::Ptr newIndex, int startGeneration)>;

    // How long stopping waits for a pass before the framework kills the thread.
    static constexpr int stopTimeoutMs = 4000;

    BankPollThread (const juce::File& bankRoot, ResultHandler onResult);

    // Stops a running pass (waiting at most stopTimeoutMs); results already
    // posted are dropped when they arrive.
    ~BankPollThread() override;

    // Starts one pass that reuses the entries of `previous` and reports
    // `generation` back. Message thread only; false, changing nothing, while
    // a pass still runs.
    bool startPass (BankIndex::Ptr previous, int generation);

    // Asks a running pass to end and waits for it, at most stopTimeoutMs.
    // True when no pass runs afterwards.
    bool stopPass();

protected:
    // Asked before every directory entry and every file the pass reads. A
    // subclass that overrides it must stop the pass in its own destructor.
    virtual bool passShouldStop();

private:
    void run() override;

    // Lives exactly as long as this object; posted results reach the handler
    // only through a weak pointer to it.
    struct Delivery
    {
        ResultHandler onResult;
    };

    const juce::File root;
    const std::shared_ptr<Delivery> delivery;
    BankIndex::Ptr previousIndex;   // handed over before the start; the pass takes it
    int startGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankPollThread)
};
