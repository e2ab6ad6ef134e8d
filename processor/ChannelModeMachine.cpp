/*
 * Moves a gain between 1 and 0 around a change of channel mode. beginBlock starts a fade-out,
 * turns it back or switches the mode at zero gain, while nextGain carries the fades and the hold
 * forward per sample. A fade-out that reaches zero inside a block therefore stays silent until the
 * next beginBlock.
 */
#include "processor/ChannelModeMachine.h"

#include <algorithm>

void ChannelModeMachine::prepare (double stepPerSample, int holdSamples, int mode) noexcept
{
    step = std::clamp (stepPerSample, 1.0e-9, 1.0);
    holdLength = std::max (0, holdSamples);
    activeMode = mode;
    state = State::idle;
    gain = 1.0;
    holdCounter = 0;
    firstBlock = true;
}

bool ChannelModeMachine::beginBlock (int requestedMode) noexcept
{
    if (firstBlock)
    {
        firstBlock = false;
        const bool switched = requestedMode != activeMode;
        activeMode = requestedMode;
        state = State::idle;
        gain = 1.0;
        holdCounter = 0;
        return switched;
    }

    const bool changed = requestedMode != activeMode;

    if (state == State::fadingOut)
    {
        if (gain <= 0.0)
        {
            // The request was withdrawn, so the old mode returns and nothing needs clearing.
            if (! changed)
            {
                state = State::fadingIn;
                return false;
            }

            holdCounter = holdLength;
            state = holdLength > 0 ? State::holding : State::fadingIn;
            activeMode = requestedMode;
            return true;
        }

        if (! changed)
            state = State::fadingIn;

        return false;
    }

    // A new request during a fade-in turns back from the gain reached. One that comes during the
    // hold waits for a block that starts after the hold has ended.
    if (changed && state != State::holding)
        state = State::fadingOut;

    return false;
}

double ChannelModeMachine::nextGain() noexcept
{
    switch (state)
    {
        case State::fadingOut:
            gain = std::max (0.0, gain - step);
            break;

        case State::holding:
            // The sample that ends the hold is still silent, so a hold of 3 gives exactly 3
            // samples before the gain rises.
            if (--holdCounter <= 0)
                state = State::fadingIn;
            break;

        case State::fadingIn:
            gain += step;
            if (gain >= 1.0)
            {
                gain = 1.0;
                state = State::idle;
            }
            break;

        case State::idle:
            break;
    }

    return gain;
}
