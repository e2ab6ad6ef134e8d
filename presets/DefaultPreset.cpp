/*
 * Keeps one preset file in the bank root that carries both the startup sound and the window width.
 * A width change rebuilds the stored document and sets the width entry alone, while the startup
 * functions write the file when it is absent and load its sound. They all take the path from
 * getDefaultPresetFile, so they work on the same file.
 */
#include "presets/DefaultPreset.h"
#include "presets/PresetBank.h"
#include "presets/PresetDocument.h"
#include "presets/PresetFile.h"
#include "core/ParamIDs.h"

#include <cmath>

const char* const startupDefaultNote = "Loaded on every new instance of K36. Save over it to make your own starting point.";
const char* const widthOnlyDefaultNote = "Window size only - no startup sound is stored here yet. Save over this preset to set one.";

namespace
{
    constexpr int minDefaultWidth = 909;
    constexpr int maxDefaultWidth = 1818;

    // Nearest integer with halves going to the even one, whatever rounding
    // mode the audio code left the thread in.
    double roundHalfToEven (double value)
    {
        const auto floor = std::floor (value);
        const auto fraction = value - floor;

        if (fraction > 0.5)
            return floor + 1.0;

        if (fraction < 0.5)
            return floor;

        // An exact half goes to the even neighbour: 909.5 has the odd floor 909 and gives 910,
        // while 1000.5 stays at 1000.
        return std::fmod (floor, 2.0) == 0.0 ? floor : floor + 1.0;
    }
}

juce::File getDefaultPresetFile()
{
    return getPresetBankRoot().getChildFile (juce::String ("Default") + presetFileExtension);
}

bool isDefaultPresetFile (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file == getDefaultPresetFile();
}

int readDefaultWindowWidth()
{
    const auto root = readPresetDocument (getDefaultPresetFile());
    if (root == nullptr)
        return 0;

    for (auto* child : root->getChildIterator())
    {
        // The first width entry decides: if its value is unusable the result is 0, and later
        // entries are not tried.
        if (! isExtraEntry (*child) || child->getStringAttribute ("id") != ProductStrings::uiWidthKey)
            continue;

        const auto value = readEntryValue (*child);
        if (! std::isfinite (value))
            return 0;

        const auto width = roundHalfToEven (value);
        // The range applies after rounding, so 908.5 becomes 908 and is refused, while 1818.5
        // becomes 1818 and is accepted. Testing before the cast also keeps a double too large for
        // int out of it.
        return (width >= minDefaultWidth && width <= maxDefaultWidth) ? (int) width : 0;
    }

    return 0;
}

bool writeDefaultWindowWidth (int width)
{
    const auto file = getDefaultPresetFile();
    std::unique_ptr<juce::XmlElement> root;

    if (file.existsAsFile())
    {
        const auto read = readPresetDocument (file);
        // Stopping here keeps an unreadable file from being replaced by one that holds a width and
        // no sound.
        if (read == nullptr)
            return false;

        root = rebuildPresetDocument (*read);
    }
    else
    {
        // A folder in the way makes the write below fail.
        root = std::make_unique<juce::XmlElement> ("K36");
        root->setAttribute ("fmt", "1");
        auto* note = root->createNewChildElement ("EXTRA");
        note->setAttribute ("id", "k36_presetnote");
        note->setAttribute ("value", widthOnlyDefaultNote);
    }

    setPresetExtra (*root, ProductStrings::uiWidthKey.toRawUTF8(), juce::String (width));

    if (! isInsidePresetBank (file) || ! file.getParentDirectory().createDirectory())
        return false;

    return writePresetXml (file, *root);
}

juce::String ensureStartupDefaultPreset (const std::function<PresetData (const juce::String& name,
                                                                         const juce::String& note)>& capture)
{
    // A link the user put there stays, also one that leads nowhere for now.
    const auto file = getDefaultPresetFile();
    if (file.existsAsFile() || file.isSymbolicLink() || capture == nullptr)
        return {};

    if (writePresetFile (file, capture ("Default", startupDefaultNote)))
        return {};

    // The write has already failed; the target is examined now to word the message, with a general
    // text when no reason comes back.
    const auto reason = checkPresetWriteTarget (file);
    return "PRESET - the startup Default could not be written: "
         + (reason.isNotEmpty() ? reason
                                : juce::String ("the preset bank could not be written to. Check the folder exists and that you can write to it."));
}

bool readStartupDefaultPreset (PresetData& preset)
{
    // Read into a local first, so the caller's preset is unchanged when the result is false.
    PresetData read;
    if (! readPresetFile (getDefaultPresetFile(), read) || read.values.empty())
        return false;

    read.values.erase (ParamIDs::chanmode);
    read.hasRole = false;
    read.role = 0;
    read.isolate = false;
    preset = std::move (read);
    return true;
}
