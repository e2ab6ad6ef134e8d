#include "processor/PluginProcessor.h"
#include "core/ParamIDs.h"

namespace
{
    bool isAtOrUnder (const juce::String& path, const juce::File& place)
    {
        // Checked before building a juce::File, which asserts on a relative path.
        if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
            return false;

        const juce::File file (path);
        return file == place || file.isAChildOf (place);
    }
}

void PluginProcessor::takeRescueSnapshot()
{
    const juce::ScopedLock lock (stateLock);

    rescue.available = true;
    rescue.preset = captureCurrentPreset();
    rescue.preset.values.erase (ParamIDs::inout);
    rescue.name = loadedPresetName.isNotEmpty() ? loadedPresetName : juce::String ("INIT");
    rescue.path = loadedPresetPath;
    rescue.modTimeMs = loadedPresetModTimeMs;
}

bool PluginProcessor::restoreRescueSnapshot()
{
    RescueSnapshot used;

    {
        // Copying and clearing under one lock lets only one of two concurrent calls restore. The
        // lock is released before applyPreset notifies the host.
        const juce::ScopedLock lock (stateLock);
        if (! rescue.available)
            return false;

        // A snapshot is used once.
        used = rescue;
        rescue.clear();
    }

    // A plain apply: a snapshot without Channel Mode leaves the mode alone.
    applyPreset (used.preset);

    {
        const juce::ScopedLock lock (stateLock);
        loadedPresetPath = used.path;
        loadedPresetModTimeMs = used.modTimeMs;
        loadedPresetName = used.name;
    }

    abCompare.resetBoth (used.name);
    return true;
}

void PluginProcessor::clearRescueSnapshot()
{
    const juce::ScopedLock lock (stateLock);
    rescue.clear();
}

void PluginProcessor::dropRescueUnder (const juce::File& removed)
{
    const juce::ScopedLock lock (stateLock);

    if (! rescue.available || removed.getFullPathName().isEmpty())
        return;

    // Going back would bring back a sound whose file (or the loaded one) is gone.
    if (isAtOrUnder (rescue.path, removed) || isAtOrUnder (loadedPresetPath, removed))
        rescue.clear();
}

void PluginProcessor::followRescueMove (const juce::File& from, const juce::File& to)
{
    const juce::ScopedLock lock (stateLock);

    if (! rescue.available || ! juce::File::isAbsolutePath (rescue.path)
        || from.getFullPathName().isEmpty() || to.getFullPathName().isEmpty())
        return;

    // When folder /bank/A moves to /bank/B, a stored /bank/A/x becomes /bank/B/x. Only the
    // snapshot's path changes here, not loadedPresetPath.
    const juce::File file (rescue.path);

    if (file == from)
        rescue.path = to.getFullPathName();
    else if (file.isAChildOf (from))
        rescue.path = to.getChildFile (file.getRelativePathFrom (from)).getFullPathName();
}

RescueSnapshot PluginProcessor::getRescueSnapshot() const
{
    const juce::ScopedLock lock (stateLock);
    return rescue;
}
