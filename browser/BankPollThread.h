#pragma once

#include "browser/BankIndex.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// The "K36 preset bank poll" thread: each start makes one pass over the bank
// (buildBankIndex) and posts the result to the message thread. The owner
// keeps it through create() and lets go of it through release(); a pass that
// is still running then finishes on its own (a single file read on a slow
// bank may take long), and the thread object is deleted on the message thread
// after it, never on the thread itself. When JUCE shuts down (the last
// plug-in instance goes) such passes get shutdownWaitMs to stop. A thread is
// never killed: a killed thread takes the host process down here.
class BankPollThread : public juce::Thread
{
public:
    // Called on the message thread with the pass's fingerprint, its new
    // index and the generation handed to startPass. A pass that found no
    // bank folder delivers fingerprint 0 and no index.
    using ResultHandler = std::function<void (juce::uint64 fingerprint, BankIndex::Ptr newIndex, int startGeneration)>;

    BankPollThread (const juce::File& bankRoot, ResultHandler onResult);

    // Waits for a running pass to end; an owner that cannot wait uses release().
    ~BankPollThread() override;

    static std::shared_ptr<BankPollThread> create (const juce::File& bankRoot, ResultHandler onResult);

    // Message thread. The handler is never called again; a running pass is
    // asked to end and keeps the thread object alive until it has. Returns
    // at once.
    static void release (std::shared_ptr<BankPollThread>);

    // Starts one pass that reuses the entries of `previous` and reports
    // `generation` back. Message thread only; false, changing nothing, while
    // a pass still runs.
    bool startPass (BankIndex::Ptr previous, int generation);

    // Asks a running pass to end and waits until it has. True when no pass runs afterwards.
    bool stopPass();

    // How long JUCE's shutdown waits for released passes to stop. One still stuck in a
    // read after that is left running, its object never deleted.
    static constexpr int shutdownWaitMs = 4000;

protected:
    // Asked before every directory entry and every file the pass reads. A
    // subclass that overrides it must stop the pass in its own destructor.
    virtual bool passShouldStop();

private:
    void run() override;

    // Posted results reach the handler only through a weak pointer to it,
    // and release() empties it, so a late result finds no receiver.
    struct Delivery
    {
        ResultHandler onResult;
    };

    const juce::File root;
    const std::shared_ptr<Delivery> delivery;
    BankIndex::Ptr previousIndex;   // handed over before the start; the pass takes it
    int startGeneration = 0;

    // Keeps released threads until their passes have ended (BankPollThread.cpp).
    class Reaper;

    juce::CriticalSection passStateLock;
    bool passEnded = true;   // run() has at most a return left to make
    bool released = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankPollThread)
};
