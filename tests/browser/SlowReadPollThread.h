#pragma once

#include "browser/BankPollThread.h"

#include <atomic>
#include <memory>

namespace k36test
{
    // A poll thread whose pass sticks in one long file read: it ignores the
    // exit request until the read is let go, as a read on a slow network or
    // FUSE bank would. The gate outlives the thread and tells when it is gone.
    class SlowReadPollThread : public BankPollThread
    {
    public:
        struct Gate
        {
            juce::WaitableEvent inRead, letGo;
            std::atomic<bool> destroyed { false };
            std::atomic<bool> destroyedOnItsOwnThread { false };
        };

        SlowReadPollThread (const juce::File& bankRoot, std::shared_ptr<Gate> g, ResultHandler handler)
            : BankPollThread (bankRoot, std::move (handler)), gate (std::move (g))
        {
        }

        ~SlowReadPollThread() override
        {
            // Noted first: stopping the pass from the thread itself never returns.
            gate->destroyedOnItsOwnThread = juce::Thread::getCurrentThread() == this;
            stopPass();
            gate->destroyed = true;
        }

    protected:
        bool passShouldStop() override
        {
            if (! entered.exchange (true))
            {
                gate->inRead.signal();
                gate->letGo.wait (-1);
            }

            return BankPollThread::passShouldStop();
        }

    private:
        std::shared_ptr<Gate> gate;
        std::atomic<bool> entered { false };
    };
}
