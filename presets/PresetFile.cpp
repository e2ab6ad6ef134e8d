/*
 * Turns preset records into XML documents and back, and puts those documents on disk. Reading goes
 * through readPresetDocument and then sorts the root's children into the record. For writing,
 * writePresetFile builds a new document and rewritePresetNoteAndTags edits a copy of the stored
 * one; both end in writePresetXml, which checks the target and replaces the file.
 * checkPresetWriteTarget is run there on each write, so a caller needs it only to have the message
 * to show.
 */
#include "presets/PresetFile.h"
#include "presets/DefaultPreset.h"
#include "presets/ParamIdAliases.h"
#include "presets/PresetBank.h"
#include "presets/PresetDocument.h"
#include "core/PresetNumbers.h"
#include "presets/PresetRoles.h"
#include "presets/PresetTags.h"
#include "platform/FilePermissions.h"
#include "platform/FileSaves.h"
#include "core/ParamIDs.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <cmath>

const char* const presetFileExtension = ".K36Preset";

namespace
{
    void readParamEntry (const juce::XmlElement& entry, PresetData& preset)
    {
        // An id that resolves to nothing costs only this entry; the rest of the preset still
        // loads.
        const auto id = resolveParamId (entry.getStringAttribute ("id"));
        if (id.isEmpty())
            return;

        // Checked after narrowing too: a double beyond float range would
        // otherwise land in the record as infinity.
        const auto value = readEntryValue (entry);
        const auto narrowed = (float) value;

        if (! std::isfinite (value) || ! std::isfinite (narrowed))
            return;

        // A later entry replaces an earlier one, also when two different stored ids resolve to the
        // same parameter.
        preset.values[id] = narrowed;
    }

    // Ids not tested here are passed over, so a preset read into a record and written again loses
    // its other EXTRA entries. An edit that must keep them has to work on the document, as
    // rewritePresetNoteAndTags does.
    void readExtraEntry (const juce::XmlElement& entry, PresetData& preset)
    {
        const auto id = entry.getStringAttribute ("id");
        const auto value = entry.getStringAttribute ("value");

        if (id == "k36_presetnote")
            preset.note = value;
        else if (id == "k36_presettags")
            preset.tags = splitTags (value);
        else if (id == "k36_presetisol")
            preset.isolate = readLeadingInt (value) != 0;
    }

    void addEntry (juce::XmlElement& root, const char* tag, const juce::String& id, const juce::String& value)
    {
        auto* entry = root.createNewChildElement (tag);
        entry->setAttribute ("id", id);
        entry->setAttribute ("value", value);
    }

    std::unique_ptr<juce::XmlElement> makePresetDocument (const PresetData& preset, int defaultWindowWidth)
    {
        auto root = std::make_unique<juce::XmlElement> ("K36");
        root->setAttribute ("fmt", "1");

        for (const auto& [id, value] : preset.values)
        {
            // The reader drops such an entry anyway, and the framework's
            // number writer must never see one.
            if (! std::isfinite (value))
                continue;

            auto* entry = root->createNewChildElement ("PARAM");
            entry->setAttribute ("id", id);
            entry->setAttribute ("value", (double) value);   // the framework's shortest exact form
        }

        addEntry (*root, "EXTRA", "k36_presetname", preset.name);
        addEntry (*root, "EXTRA", "k36_presetnote", preset.note);
        addEntry (*root, "EXTRA", "k36_presettags", joinTags (preset.tags));
        addEntry (*root, "EXTRA", "k36_presetisol", preset.isolate ? "1" : "0");

        if (defaultWindowWidth > 0)
            addEntry (*root, "EXTRA", ProductStrings::uiWidthKey, juce::String (defaultWindowWidth));

        return root;
    }
}

bool readPresetFile (const juce::File& file, PresetData& preset)
{
    const auto root = readPresetDocument (file);
    if (root == nullptr)
        return false;

    // Filled apart from the caller's record and moved over it at the end, so nothing from a
    // previously loaded preset survives among the new values.
    PresetData read;
    // A file without "fmt" counts as version 1, the number makePresetDocument writes.
    read.formatVersion = root->hasAttribute ("fmt") ? readLeadingInt (root->getStringAttribute ("fmt")) : 1;
    read.name = file.getFileNameWithoutExtension();   // the stored name is never used: renames win

    for (auto* child : root->getChildIterator())
    {
        if (isParamEntry (*child))
            readParamEntry (*child, read);
        else if (isExtraEntry (*child))
            readExtraEntry (*child, read);
    }

    // The role comes from the stored Channel Mode value, not from the suffix in the name or the
    // sentence in the note.
    read.hasRole = readRoleFromPresetXml (*root, read.role);
    preset = std::move (read);
    return true;
}

bool writePresetFile (const juce::File& target, const PresetData& preset, PresetWriteMode mode)
{
    // The write replaces the whole document, so the stored width has to be read first or it would
    // vanish with the old file. Other presets pass 0, which adds no width entry.
    const int width = isDefaultPresetFile (target) ? readDefaultWindowWidth() : 0;
    const auto root = makePresetDocument (preset, width);

    // No folder is made outside the bank for a target that will be refused.
    const auto folder = target.getParentDirectory();
    // The order matters: the bank test must come before createDirectory, which makes the missing
    // folders and succeeds when the folder is already there.
    if (! isInsidePresetBank (target) || folder.getFullPathName().isEmpty() || ! folder.createDirectory())
        return false;

    return writePresetXml (target, *root, mode);
}

bool writePresetXml (const juce::File& target, const juce::XmlElement& root, PresetWriteMode mode)
{
    // The empty path needs its own test, because checkPresetWriteTarget returns no message for it
    // and that would read as permission.
    if (target.getFullPathName().isEmpty() || checkPresetWriteTarget (target).isNotEmpty())
        return false;

    // The block is complete in memory before the disk is touched, so a document that is too large
    // leaves the existing file as it was.
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);

    // The reader would refuse it.
    if ((juce::int64) block.getSize() > maxPresetFileBytes)
        return false;

    // A link in the bank is written through, so the file it leads to (kept
    // elsewhere by the user) changes and the link stays. A new preset never
    // takes the place of anything, a link included.
    const auto createOnly = mode == PresetWriteMode::createNew;
    // The later bank check still looks at target, not at this path: a link inside the bank may
    // lead to a file outside it.
    const auto written = createOnly ? target : platform::saveTargetFor (target);

    platform::FileSaveOptions options;
    options.createOnly = createOnly;
    options.renameAttempts = 5;

    // Checked once more right before the replace: the folder may have
    // changed while the block was written.
    options.stillAllowed = [&target] { return isInsidePresetBank (target) && ! target.isDirectory(); };

    // The path can be empty even after the earlier check, if the link lost its file in between.
    if (written.getFullPathName().isEmpty()
         || ! platform::saveThroughTemporary (written, block.getData(), block.getSize(), options))
        return false;

    platform::clearReadOnly (written);
    return true;
}

// The first reason that applies is returned. An existing file is no obstacle here; with createNew
// that clash is refused later, by the createOnly option of the save.
juce::String checkPresetWriteTarget (const juce::File& target)
{
    if (target.isDirectory())
        return "\"" + target.getFileName() + "\" is a folder on disk, not a preset. Move it or remove it, then try again.";

    if (target.getFullPathName().isEmpty())
        return {};

    if (! isInsidePresetBank (target))
        return "\"" + target.getFileName() + "\" lies outside the preset bank. Save it inside the bank, then try again.";

    if (target.isSymbolicLink() && platform::saveTargetFor (target) == juce::File())
        return "\"" + target.getFileName() + "\" is a link that leads to no preset file. Remove it or point it at one, then try again.";

    if (target.existsAsFile() && platform::isReadOnly (target))
        return "\"" + target.getFileNameWithoutExtension() + "\" is locked (read-only). Unlock it, then save again.";

    return {};
}

bool rewritePresetNoteAndTags (const juce::File& file, const juce::String& note, const juce::StringArray& tags)
{
    const auto read = readPresetDocument (file);
    if (read == nullptr)
        return false;

    // The edits go into the copy, which keeps the entries this code does not know, in their order.
    const auto root = rebuildPresetDocument (*read);

    int role = 0;
    // Taken from the file, so a sentence for another role in the note passed in is replaced by the
    // one that fits the stored Channel Mode. Without a role, the leading role sentences are just
    // removed.
    const bool hasRole = readRoleFromPresetXml (*root, role);

    setPresetExtra (*root, "k36_presetnote", applyRoleToNote (note, hasRole, role));
    setPresetExtra (*root, "k36_presettags", joinTags (tags));
    return writePresetXml (file, *root);
}

// "Warm_temp3fa" matches: the marker is at 4 and the tail is "3fa". "_temp1" fails because nothing
// stands before the marker, "Warm_temp" because the tail is empty, and "Warm_tempA" because only
// lower-case letters count.
bool isTempPresetName (const juce::String& nameWithoutExtension)
{
    const auto marker = nameWithoutExtension.lastIndexOf ("_temp");
    if (marker < 1)
        return false;

    // 5 is the length of "_temp"; change it together with the marker.
    const auto tail = nameWithoutExtension.substring (marker + 5);
    return tail.length() >= 1 && tail.length() <= 8 && tail.containsOnly ("0123456789abcdef");
}
