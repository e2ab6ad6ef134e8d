// The tags menu of a preset, and adding or removing one tag in its file.

#include "browser/VLBankBrowser.h"

#include "presets/PresetFile.h"
#include "presets/PresetNaming.h"
#include "presets/PresetTags.h"
#include "presets/SearchFolding.h"
#include "processor/PluginProcessor.h"
#include "core/PresetData.h"

#include <set>

namespace
{
    // Tag items are numbered from here by their place in tagList, so id 102 means tagList[2]. The
    // fixed item id has to stay below this value to remain distinguishable.
    constexpr int firstTagItemId = 100;
    constexpr int moreTagsItemId = 1;   // also "New tag...": both open the full editor
}

std::vector<BankTagCount> VLBankBrowser::collectBankTags() const
{
    return index != nullptr ? index->collectTags() : std::vector<BankTagCount>();
}

// Lists the preset's own tags first, ticked, then the other tags of the bank, unticked, up to
// maxTagsInMenu in total. Own tags come first so that the cap drops bank tags before them. The
// returned tagList is what turns an item id back into a tag.
VLBankBrowser::TagsMenu VLBankBrowser::buildTagsMenu (const juce::File& preset) const
{
    TagsMenu menu;

    MenuItem heading;
    heading.text = preset.getFileNameWithoutExtension() + " - tags";
    heading.heading = true;
    heading.enabled = false;
    menu.items.push_back (heading);

    PresetData data;

    // Without the file's tags the ticks would be unknown, so the menu ends here with a disabled
    // line and an empty tagList.
    if (! readPresetFile (preset, data))
    {
        MenuItem failed;
        failed.text = "(could not read that preset)";
        failed.enabled = false;
        menu.items.push_back (failed);
        return menu;
    }

    const auto bankTags = collectBankTags();
    std::set<juce::String> shown;

    // Adds the item, the tagList entry and the folded form together; the id is taken from the list
    // size before the tag is added, so the three must stay in step. The count stays 0 for a tag
    // the index does not know yet.
    const auto addTag = [&menu, &shown, &bankTags] (const juce::String& tag, const juce::String& folded, bool ticked)
    {
        int count = 0;

        for (const auto& bankTag : bankTags)
            if (bankTag.folded == folded)
                count = bankTag.count;

        MenuItem item;
        item.id = firstTagItemId + menu.tagList.size();
        item.text = tag + "  (" + juce::String (count) + ")";
        item.ticked = ticked;
        menu.items.push_back (item);
        menu.tagList.add (tag);
        shown.insert (folded);
    };

    for (const auto& tag : data.tags)
    {
        const auto folded = foldForSearch (tag);

        // Comparing folded forms means two spellings that fold alike give one item, shown in the
        // spelling met first.
        if (menu.tagList.size() < maxTagsInMenu && shown.count (folded) == 0)
            addTag (tag, folded, true);
    }

    for (const auto& bankTag : bankTags)
        if (menu.tagList.size() < maxTagsInMenu && shown.count (bankTag.folded) == 0)
            addTag (bankTag.spelling, bankTag.folded, false);

    MenuItem separator;
    separator.separator = true;
    menu.items.push_back (separator);

    MenuItem newTag;
    newTag.id = moreTagsItemId;
    newTag.text = "New tag...";
    menu.items.push_back (newTag);

    if ((int) bankTags.size() > menu.tagList.size())
    {
        MenuItem more;
        more.id = moreTagsItemId;
        more.text = "More tags... (" + juce::String ((int) bankTags.size()) + " in the bank)";
        menu.items.push_back (more);
    }

    return menu;
}

void VLBankBrowser::showTagsMenu (const juce::File& preset, juce::Component& anchor, juce::Point<int> pointInAnchor)
{
    auto menu = buildTagsMenu (preset);

    // The callback holds copies of the preset and tagList, so an id is resolved against the menu
    // that was shown even if the bank has changed since. The safe pointer covers the browser being
    // deleted while the menu is open.
    popupMenuPage (anchor, pointInAnchor, menu.items,
                      [safe = juce::Component::SafePointer<VLBankBrowser> (this), preset, tagList = menu.tagList] (int id)
                      {
                          if (auto* browser = safe.getComponent())
                              browser->onTagsMenuResult (preset, tagList, id);
                      });
}

void VLBankBrowser::onTagsMenuResult (const juce::File& preset, const juce::StringArray& tagList, int id)
{
    // Ids outside the tag range fall through to the editor check, and any other id does nothing.
    if (id >= firstTagItemId && id - firstTagItemId < tagList.size())
    {
        toggleTag (preset, tagList[id - firstTagItemId]);
        return;
    }

    if (id == moreTagsItemId)
    {
        if (! rows.isEmpty())
            selectPresetRowWithPath (preset.getFullPathName());

        editDetailsPressed();
    }
}

// Reads the file again and decides from its current tags, not from the tick in the menu. If the
// tag was removed elsewhere in the meantime, clicking a ticked item adds it back.
void VLBankBrowser::toggleTag (const juce::File& preset, const juce::String& tag)
{
    PresetData data;

    if (! readPresetFile (preset, data))
    {
        setStatus ("PRESET - could not read that preset.");
        return;
    }

    auto tags = data.tags;
    const auto removing = tags.contains (tag, true);

    if (removing)
    {
        // Removal skips validation, so a tag that would be refused today can still be taken out.
        tags.removeString (tag, true);
    }
    else
    {
        if (const auto problem = validateTag (tag); problem.isNotEmpty())
        {
            setStatus ("PRESET - " + problem);
            return;
        }

        tags.add (tag);
        tags = splitTags (tags.joinIntoString (","));

        if (const auto problem = validateTagList (joinTags (tags)); problem.isNotEmpty())
        {
            setStatus ("PRESET - " + problem);
            return;
        }
    }

    // The note is passed back as it was read, because the rewrite takes note and tags together.
    if (! rewritePresetNoteAndTags (preset, data.note, tags))
    {
        setStatus ("PRESET - could not update that preset's tags.");
        return;
    }

    recordOwnWrite();

    // The new file time is our own write, not a change on disk.
    if (processor.getLoadedPresetPath() == preset.getFullPathName())
        processor.setLoadedPreset (preset, processor.getLoadedPresetName());

    if (view != folderView)
        refreshViewLater();

    // Refreshes the info line from the rewritten file; with no row selected it is cleared. The
    // status message then covers it until its time is up.
    showRowInfo (selectedPresetRow());
    setStatus ("PRESET - \"" + tag + "\"" + (removing ? " removed from " : " added to ")
               + "\"" + preset.getFileNameWithoutExtension() + "\".");
}
