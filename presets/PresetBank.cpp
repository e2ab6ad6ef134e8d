/*
 * Translates between files in the bank and their relative keys. Both directions pass through
 * isUsableKey, so a key handed out by favouriteKeyForFile has the form that fileForFavouriteKey
 * accepts. The root is the common base for both and for the containment test.
 */
#include "presets/PresetBank.h"
#include "platform/PathResolution.h"
#include "platform/PlatformFolders.h"

namespace
{
    bool isUsableKey (const juce::String& key)
    {
        // getChildFile treats text starting with / or ~ as an absolute path and would leave the
        // root behind.
        if (key.isEmpty() || key.startsWithChar ('/') || key.startsWithChar ('~') || key.containsChar ('\\'))
            return false;

        for (auto p = key.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p < 0x20)
                return false;

        for (const auto& part : juce::StringArray::fromTokens (key, "/", {}))
            if (part.isEmpty() || part == "." || part == "..")
                return false;

        return true;
    }
}

juce::File getPresetBankRoot()
{
    // The static initialiser runs once even when several threads arrive together; later calls get
    // the same folder.
    static const juce::File root = [] {
        auto folder = platform::presetBankFolder();

        // A failure shows up at the first read or write inside it.
        if (! folder.isDirectory())
            folder.createDirectory();

        return folder;
    }();

    return root;
}

juce::String favouriteKeyForFile (const juce::File& file)
{
    const auto& root = getPresetBankRoot();

    if (file.getFullPathName().isEmpty() || ! file.isAChildOf (root))
        return {};

    const auto key = file.getRelativePathFrom (root);
    return isUsableKey (key) ? key : juce::String();
}

juce::File fileForFavouriteKey (const juce::String& key)
{
    if (! isUsableKey (key))
        return {};

    const auto& root = getPresetBankRoot();
    const auto file = root.getChildFile (key);

    if (! platform::liesInside (file, root, true))
        return {};

    return file;
}

bool isInsidePresetBank (const juce::File& file)
{
    return platform::liesInside (file, getPresetBankRoot(), false);
}
