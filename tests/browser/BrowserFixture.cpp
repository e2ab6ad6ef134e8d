/*
 * Gives a browser test an emptied preset bank, cleared favourites and a processor, then builds the
 * browser on demand. Tests put their files in place first, call makeBrowser() or
 * showAtDesignSize(), and after that use access(), search() or indexBank(), which all need the
 * browser to exist. The bank folder and the favourites are shared by successive tests in the
 * process, so they are reset both before and after a test.
 */
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/BankTestHelpers.h"

#include "editor/PluginEditor.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"
#include "presets/SearchFolding.h"
#include "presets/PresetTags.h"
#include "core/ParamIDs.h"
#include "core/PresetData.h"

namespace k36test
{
    namespace
    {
        // Removes the contents but keeps the folder itself. Symbolic links are deleted as links,
        // so nothing they point to outside the bank is touched.
        void emptyFolder (const juce::File& folder)
        {
            for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                            juce::File::FollowSymlinks::no))
                child.deleteRecursively (false);
        }
    }

    BrowserFixture::BrowserFixture()
        : root (getPresetBankRoot())
    {
        emptyFolder (root);
        saveFavourites ({});
    }

    BrowserFixture::~BrowserFixture()
    {
        // The access object refers to the browser, so it goes first. The browser goes before its
        // files do, and the processor it was built on is a member that outlives this body.
        testAccess.reset();
        browser.reset();
        emptyFolder (root);
        saveFavourites ({});
    }

    juce::File BrowserFixture::addPreset (const juce::String& relativePath, const juce::String& note,
                                          const juce::StringArray& tags, int role)
    {
        PresetData preset;
        preset.note = note;
        preset.tags = tags;
        // Role 0 stands for "no role": neither the role flag nor a channel mode value is set. With
        // role 2, the role is 2 and the channel mode value is 2.0.
        preset.hasRole = role != 0;
        preset.role = role;
        preset.values["vl_k36_bass_s"] = 1.5f;

        if (role != 0)
            preset.values[ParamIDs::chanmode] = (float) role;

        const auto target = root.getChildFile (relativePath + presetFileExtension);
        EXPECT_TRUE (writePresetFile (target, preset)) << relativePath;
        return target;
    }

    juce::File BrowserFixture::addFolder (const juce::String& relativePath)
    {
        const auto folder = root.getChildFile (relativePath);
        EXPECT_TRUE (folder.createDirectory().wasOk()) << relativePath;
        return folder;
    }

    VLBankBrowser& BrowserFixture::makeBrowser()
    {
        browser = std::make_unique<VLBankBrowser> (processor);
        testAccess = std::make_unique<VLBankBrowserTestAccess> (*browser);
        // The callback captures the fixture, which outlives the browser. It is attached after
        // construction, so it records messages from here on.
        browser->onStatus = [this] (const juce::String& message) { editorMessages.push_back (message); };
        return *browser;
    }

    void BrowserFixture::showAtDesignSize()
    {
        // An existing browser is kept, so a test can call this again to reopen one that has closed
        // itself.
        if (browser == nullptr)
            makeBrowser();

        browser->setSize (VLBankBrowser::designWidth, 368);
        browser->setVisible (true);
    }

    std::unique_ptr<PluginEditor> BrowserFixture::editorAroundBrowser()
    {
        auto editor = std::make_unique<PluginEditor> (processor);
        // The browser must already exist. The editor gets it as a child without owning it; the
        // fixture's unique_ptr still does.
        editor->addAndMakeVisible (*browser);
        browser->onPopupMenu = editor->bankBrowser->onPopupMenu;
        return editor;
    }

    void BrowserFixture::search (const juce::String& text)
    {
        // The text box posts its change notification instead of calling listeners at once, so the
        // result is there only after the message loop has run.
        access().searchBox().setText (text, true);
        EXPECT_TRUE (runPostedMessages());
    }

    void BrowserFixture::indexBank()
    {
        // The index is built right here, without a background pass. Presets added later are not in
        // it until this is called again.
        auto index = buildBankIndex (root, nullptr, {});
        ASSERT_NE (index, nullptr);
        testAccess->indexReady (index->fingerprint, index, testAccess->generation());
    }

    void BrowserFixture::setChannelMode (int mode)
    {
        auto* param = processor.apvts.getParameter (ParamIDs::chanmode);
        ASSERT_NE (param, nullptr);
        // The parameter takes a normalised 0 to 1 value from a host, so the plain mode number is
        // converted through the parameter's own range.
        param->setValueNotifyingHost (param->convertTo0to1 ((float) mode));
    }

    BankIndex::Ptr makeIndex (const juce::StringArray& paths, const juce::StringArray& tagsPerEntry)
    {
        auto index = std::make_shared<BankIndex>();

        for (int i = 0; i < paths.size(); ++i)
        {
            BankIndexEntry entry;
            entry.path = paths[i];
            // StringArray gives an empty string past its end, so tagsPerEntry may be shorter than
            // paths; the remaining entries get no tags.
            entry.tags = splitTags (tagsPerEntry[i]);

            for (const auto& tag : entry.tags)
                entry.foldedTags.add (foldForSearch (tag));

            entry.haystack = foldForSearch (juce::File (paths[i]).getFileNameWithoutExtension());
            entry.parsed = entry.readable = true;
            // The size before push_back is the position this entry is about to take. A path given
            // twice yields two entries, with byPath naming the later one.
            index->byPath[entry.path] = (int) index->entries.size();
            index->entries.push_back (entry);
        }

        return index;
    }
}
