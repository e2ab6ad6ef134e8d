#include "processor/PluginProcessor.h"

void PluginProcessor::timerCallback()
{
    midiMap.saveCurrentIfDirty();

    // A restored or preset "isol" flag lingers in the tree once the switch is
    // off; clear it so the next saved state tells the truth.
    // The look is guarded too: a VST3 host on Linux restores on its own thread
    // while this tick runs on the framework's, and a restore replaces the tree.
    if (! isolateOn.load())
    {
        const juce::Identifier isol ("isol");
        const juce::ScopedLock lock (stateLock);

        if ((bool) apvts.state.getProperty (isol, false))
            apvts.state.setProperty (isol, false, nullptr);
    }

    writePendingHandOver();

    // The audio thread may be refreshing offline; never wait for it here.
    const juce::ScopedTryLock lock (analysisLock);
    if (lock.isLocked() && loudnessMatcher.ready)
        refreshMatchCurve();
}
