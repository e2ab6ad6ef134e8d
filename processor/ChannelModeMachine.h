#pragma once

// The channel mode in force and the fade that hides a change of it: the
// processed output fades out, the mode switches at silence (the caller
// clears the DSP then), silence holds while the new mode's engines refill,
// and the output fades back in. A request withdrawn during the fade-out
// fades back in without a switch.
class ChannelModeMachine
{
public:
    enum class State { idle, fadingOut, fadingIn, holding };

    // Fade step per sample (1 / fade length in samples, at most 1) and the
    // silent hold in samples. Leaves the machine idle with the given mode
    // active and the next block marked as a first block.
    void prepare (double stepPerSample, int holdSamples, int mode) noexcept;

    // The next block snaps to the requested mode instead of fading.
    void markFirstBlock() noexcept { firstBlock = true; }

    // Once per block, before its samples. Returns true when the active mode
    // changed in this call: the caller must then clear the DSP state.
    bool beginBlock (int requestedMode) noexcept;

    // Once per sample: the output gain of that sample.
    double nextGain() noexcept;

    int getActiveMode() const noexcept  { return activeMode; }
    State getState() const noexcept     { return state; }
    double getGain() const noexcept     { return gain; }

private:
    int activeMode = 0;
    State state = State::idle;
    double gain = 1.0;
    double step = 1.0;
    int holdLength = 1;
    int holdCounter = 0;
    bool firstBlock = true;
};
