/*
 * Runs poll threads over scratch banks and checks when a pass starts, stops, delivers or is
 * dropped. A pass works on its own thread and posts its result to the message thread, which here
 * is the test's thread, so nothing arrives until the test runs messages. GatedPollThread and the
 * slow-read gate hold a pass at a known point meanwhile, so the tests rest on order more than on
 * timing. The last test shuts JUCE down and starts it again in each of its cases.
 */
#include "browser/BankPendingChanges.h"
#include "browser/BankPollThread.h"
#include "presets/SearchFolding.h"
#include "processor/PluginProcessor.h"
#include "tests/browser/BrowserTestAccess.h"
#include "tests/browser/BankTestHelpers.h"
#include "tests/browser/SlowReadPollThread.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace
{
    using k36test::TestBank;

    // The defaults, a null index and generation -1, are what a wait that timed out returns, so it
    // does not look like a delivery.
    struct PassResult
    {
        juce::uint64 fingerprint = 0;
        BankIndex::Ptr index;
        int generation = -1;
    };

    // Collects what the thread delivers, standing in for the browser.
    struct Receiver
    {
        explicit Receiver (const juce::File& root)
            : thread (root, [this] (juce::uint64 fingerprint, BankIndex::Ptr index, int generation)
                            { results.push_back ({ fingerprint, std::move (index), generation }); })
        {
        }

        // Counts first and waits for one more, so earlier results do not end the wait. No lock is
        // needed, as results are added and read on the same thread.
        PassResult waitForResult()
        {
            const auto count = results.size();
            EXPECT_TRUE (k36test::runMessagesUntil ([&] { return results.size() > count; }));
            return results.size() > count ? results.back() : PassResult {};
        }

        // Declared before the thread and so destroyed after it: the handler's target outlives the
        // thread that feeds it.
        std::vector<PassResult> results;
        BankPollThread thread;
    };

    // Holds its pass at the gate-th stop check until released or stopped,
    // so a test acts at a known point in the middle of a pass.
    class GatedPollThread : public BankPollThread
    {
    public:
        GatedPollThread (const juce::File& bankRoot, int gateAt, ResultHandler handler)
            : BankPollThread (bankRoot, std::move (handler)), gate (gateAt)
        {
        }

        // The pass has to end here. After this destructor the event, the flag and the override
        // that a running pass uses are gone, so a stop in the base destructor would come too late.
        ~GatedPollThread() override { stopPass(); }

        bool waitUntilHeld() { return held.wait (20000); }

        void release()
        {
            // Set before the wake-up, since the woken pass looks at the flag to decide whether to
            // go on waiting.
            released = true;
            notify();
        }

        std::atomic<int> checks { 0 };

    protected:
        bool passShouldStop() override
        {
            if (++checks == gate)
            {
                held.signal();
                // A wake-up alone proves nothing, so the flag and the stop request are looked at
                // again after each one. Without the second, a held pass could not be stopped.
                while (! released && ! threadShouldExit())
                    wait (-1);
            }

            // Asked after the hold, so a stop requested while the pass was held takes effect at
            // this same check.
            return BankPollThread::passShouldStop();
        }

    private:
        const int gate;
        juce::WaitableEvent held;
        std::atomic<bool> released { false };
    };

    // The names the search view would list: matching entries that are not pending.
    juce::StringArray visibleMatches (const BankIndex& index, const BankPendingChanges& pending, const juce::String& query)
    {
        juce::StringArray names;
        const auto words = splitSearchWords (query);

        for (const auto& entry : index.entries)
            if (! pending.isPending (entry.path) && entry.matchesAllWords (words))
                names.add (juce::File (entry.path).getFileNameWithoutExtension());

        return names;
    }
}

TEST (BankPollThread, DeliversFingerprintIndexAndGenerationOnTheMessageThread)
{
    TestBank bank;
    bank.addPreset ("Warm", "soft", { "Warm" });
    bank.addPreset ("Bass/Round");

    Receiver receiver (bank.root());
    EXPECT_EQ (receiver.thread.getThreadName(), "K36 preset bank poll");
    ASSERT_TRUE (receiver.thread.startPass (nullptr, 7));

    const auto result = receiver.waitForResult();
    ASSERT_NE (result.index, nullptr);
    EXPECT_EQ (result.generation, 7);
    EXPECT_EQ (result.index->entries.size(), 2u);
    EXPECT_EQ (result.fingerprint, result.index->fingerprint);
    EXPECT_EQ (result.fingerprint, computeBankFingerprint (bank.root()));

    // The next pass reuses the delivered index and can be started again.
    ASSERT_TRUE (receiver.thread.waitForThreadToExit (20000));
    // The wait above is needed because the result is posted while the thread is still finishing,
    // and a start during that time could be refused.
    ASSERT_TRUE (receiver.thread.startPass (result.index, 8));
    const auto again = receiver.waitForResult();
    ASSERT_NE (again.index, nullptr);
    EXPECT_EQ (again.generation, 8);
    EXPECT_EQ (again.fingerprint, result.fingerprint);
}

TEST (BankPollThread, MissingRootDeliversZeroWithoutIndex)
{
    k36test::ScratchFolder scratch;
    Receiver receiver (scratch.get().getChildFile ("no bank here"));
    ASSERT_TRUE (receiver.thread.startPass (nullptr, 3));

    const auto result = receiver.waitForResult();
    EXPECT_EQ (result.fingerprint, 0u);
    EXPECT_EQ (result.index, nullptr);
    EXPECT_EQ (result.generation, 3);
}

TEST (BankPollThread, RefusesAStartWhileAPassRuns)
{
    TestBank bank;
    bank.addPreset ("Warm");

    std::vector<int> generations;
    // Held at its first stop check, the pass is still running when the second start is tried,
    // however fast the machine is.
    GatedPollThread thread (bank.root(), 1, [&] (juce::uint64, BankIndex::Ptr, int generation) { generations.push_back (generation); });

    ASSERT_TRUE (thread.startPass (nullptr, 1));
    ASSERT_TRUE (thread.waitUntilHeld());
    EXPECT_FALSE (thread.startPass (nullptr, 2));

    thread.release();
    ASSERT_TRUE (k36test::runMessagesUntil ([&] { return ! generations.empty(); }));
    // The refused start leaves no trace: it is not queued, and it does not change the generation
    // of the running pass.
    EXPECT_EQ (generations, std::vector<int> { 1 });
}

TEST (BankPollThread, StopsMidPassOnALargeBankWithinTheLimit)
{
    TestBank bank;
    bank.addManyPresets ("Many", BankIndex::parseBudget + 500);

    constexpr int gateAt = 1000;   // halfway through the reads
    int deliveries = 0;
    GatedPollThread thread (bank.root(), gateAt, [&] (juce::uint64, BankIndex::Ptr, int) { ++deliveries; });

    ASSERT_TRUE (thread.startPass (nullptr, 0));
    ASSERT_TRUE (thread.waitUntilHeld());

    EXPECT_TRUE (thread.stopPass());
    EXPECT_FALSE (thread.isThreadRunning());
    // Nobody releases the gate, so the pass can leave it by the stop request alone. A count still
    // at 1000 shows that it ended at that very check.
    EXPECT_EQ (thread.checks.load(), gateAt) << "the pass went on after the stop request";

    // Gives a wrongly posted result the chance to arrive before the deliveries are counted.
    ASSERT_TRUE (k36test::runPostedMessages());
    EXPECT_EQ (deliveries, 0) << "a stopped pass posts nothing";
}

TEST (BankPollThread, ResultArrivingAfterItsReceiverIsGoneIsDropped)
{
    TestBank bank;
    bank.addPreset ("Warm");

    auto kept = std::make_unique<Receiver> (bank.root());
    auto dropped = std::make_unique<Receiver> (bank.root());
    ASSERT_TRUE (kept->thread.startPass (nullptr, 1));
    ASSERT_TRUE (dropped->thread.startPass (nullptr, 2));

    // Both passes have posted once their threads ended; nothing ran yet.
    ASSERT_TRUE (kept->thread.waitForThreadToExit (20000));
    ASSERT_TRUE (dropped->thread.waitForThreadToExit (20000));
    EXPECT_TRUE (kept->results.empty());
    // Its result is already queued, and the handler points into the object deleted here, so the
    // delivery must notice that and not call it.
    dropped.reset();

    ASSERT_TRUE (k36test::runPostedMessages());
    // Shows that the queue did run, so the other result was dropped and is not just late.
    ASSERT_EQ (kept->results.size(), 1u);
    EXPECT_EQ (kept->results[0].generation, 1);
}

TEST (BankPollThread, PendingPathsStayHiddenUntilAPassStartedAfterTheChangeArrives)
{
    TestBank bank;
    const auto old = bank.addPreset ("Old Lead", "bright");

    BankPendingChanges pending;
    std::vector<PassResult> results;
    const auto collect = [&] (juce::uint64 fingerprint, BankIndex::Ptr index, int generation)
    {
        // A pass without an index tells nothing about the paths, so it must not clear any marks.
        if (index != nullptr)
            pending.indexArrived (generation);
        results.push_back ({ fingerprint, std::move (index), generation });
    };

    // A pass that starts before an own rename and reads the bank after it.
    GatedPollThread early (bank.root(), 1, collect);
    // The generation is read before the marks are made, which dates this pass as older than the
    // rename.
    ASSERT_TRUE (early.startPass (nullptr, pending.getGeneration()));
    ASSERT_TRUE (early.waitUntilHeld());

    const auto renamed = bank.file ("New Lead.K36Preset");
    ASSERT_TRUE (old.moveFileTo (renamed));
    // Both names are marked, as an index from around the rename may hold either of them.
    pending.markPendingPath (old.getFullPathName());
    pending.markPendingPath (renamed.getFullPathName());

    early.release();
    ASSERT_TRUE (k36test::runMessagesUntil ([&] { return results.size() == 1; }));
    ASSERT_NE (results[0].index, nullptr);
    EXPECT_TRUE (visibleMatches (*results[0].index, pending, "lead").isEmpty()) << "marks must outlive an older pass";

    Receiver later (bank.root());
    // This generation is read after the marks, so the arrival of the pass may clear them. Receiver
    // does not report to pending, hence the direct call below.
    ASSERT_TRUE (later.thread.startPass (results[0].index, pending.getGeneration()));
    const auto fresh = later.waitForResult();
    ASSERT_NE (fresh.index, nullptr);
    pending.indexArrived (fresh.generation);

    EXPECT_FALSE (pending.hasPending());
    EXPECT_EQ (visibleMatches (*fresh.index, pending, "lead"), juce::StringArray { "New Lead" });
}

TEST (BankPollThread, AReleasedThreadFinishesItsSlowReadOnItsOwnAndDeliversNothing)
{
    TestBank bank;
    bank.addPreset ("Warm");
    auto gate = std::make_shared<k36test::SlowReadPollThread::Gate>();
    int deliveries = 0;
    auto thread = std::make_shared<k36test::SlowReadPollThread> (bank.root(), gate,
                                                        [&deliveries] (juce::uint64, BankIndex::Ptr, int) { ++deliveries; });
    ASSERT_TRUE (thread->startPass (nullptr, 1));
    ASSERT_TRUE (gate->inRead.wait (20000));

    // The owner goes while the read still hangs: it neither waits nor kills.
    BankPollThread::release (std::move (thread));
    // The read is still blocked, so a release that waited for it would not have come back.
    EXPECT_FALSE (gate->destroyed);

    gate->letGo.signal();
    EXPECT_TRUE (k36test::runMessagesUntil ([&] { return gate->destroyed.load(); }));
    ASSERT_TRUE (k36test::runPostedMessages());
    EXPECT_EQ (deliveries, 0);
}

// The last plug-in instance goes during a slow read: the browser lets its thread go,
// posts to the message thread fail from then on (the message manager is quitting), and
// JUCE shuts down as a host's last instance makes it. The thread object is never deleted
// on the thread itself (its wait for itself would never end), and the shutdown waits for
// the pass a bounded time only.
TEST (BankPollThreadAtShutdown, AReleasedPassIsLetGoOffItsOwnThreadWithinABoundedWait)
{
    // With letGoAfterMs at 0 the read ends before the shutdown, with 600 it ends that many
    // milliseconds later, and with -1 it stays blocked until the shutdown is over.
    struct Case { const char* what; int letGoAfterMs; bool deletedAtShutdown; };
    const Case cases[] { { "the read ends before the shutdown", 0, true },
                         { "the read ends during the shutdown's wait", 600, true },
                         { "the read outlasts the wait", -1, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestBank bank;
        bank.addPreset ("Warm");
        auto gate = std::make_shared<k36test::SlowReadPollThread::Gate>();
        // Still used after the browser is gone. The object is deleted during the shutdown at the
        // earliest, and in the last case not at all.
        BankPollThread* thread = nullptr;

        {
            PluginProcessor processor;
            VLBankBrowser browser (processor);
            thread = VLBankBrowserTestAccess (browser).usePollThread<k36test::SlowReadPollThread> (bank.root(), gate).get();
            browser.setSize (VLBankBrowser::designWidth, 368);
            browser.setShown (true);
            ASSERT_TRUE (gate->inRead.wait (20000));
        }

        juce::MessageManager::getInstance()->stopDispatchLoop();
        std::thread letGoLater;

        if (c.letGoAfterMs == 0)
        {
            gate->letGo.signal();
            EXPECT_TRUE (thread->waitForThreadToExit (10000)) << "the pass never ended";
        }
        else if (c.letGoAfterMs > 0)
        {
            letGoLater = std::thread ([gate, ms = c.letGoAfterMs] { juce::Thread::sleep (ms); gate->letGo.signal(); });
        }

        const auto shutdownAt = juce::Time::getMillisecondCounter();
        juce::shutdownJuce_GUI();
        const auto shutdownTook = (int) (juce::Time::getMillisecondCounter() - shutdownAt);
        // The next case and any later test need a message manager again.
        juce::initialiseJuce_GUI();

        // A std::thread that is destroyed while still joinable ends the whole program.
        if (letGoLater.joinable())
            letGoLater.join();

        EXPECT_LT (shutdownTook, BankPollThread::shutdownWaitMs + 1000);
        if (c.letGoAfterMs != 0)
        {
            // For 600 the shutdown must take at least 500 ms. The 100 to spare cover the time the
            // other thread has already slept before the clock is read.
            const auto waitedFor = c.letGoAfterMs > 0 ? c.letGoAfterMs : BankPollThread::shutdownWaitMs;
            EXPECT_GE (shutdownTook, waitedFor - 100) << "the shutdown did not wait for the pass";
        }

        EXPECT_EQ (gate->destroyed.load(), c.deletedAtShutdown);
        EXPECT_FALSE (gate->destroyedOnItsOwnThread.load());

        if (c.letGoAfterMs < 0)
        {
            // Left behind: it finishes its read alone and deletes nothing, itself least of all.
            gate->letGo.signal();
            EXPECT_TRUE (thread->waitForThreadToExit (10000));
            EXPECT_FALSE (gate->destroyed.load());
            EXPECT_FALSE (gate->destroyedOnItsOwnThread.load());
        }
    }
}
