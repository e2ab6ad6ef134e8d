// The tags menu of a preset and single-tag edits.

#include "tests/browser/BrowserFixture.h"
#include "tests/browser/BankTestHelpers.h"

#include "presets/PresetFile.h"
#include "core/PresetData.h"

namespace
{
    using k36test::BrowserFixture;

    // Checks the tags menu as plain data, without a popup, and the edits that its results lead to.
    // buildTagsMenu returns the items together with tagList, and tagsMenuResult takes a list and
    // the chosen id, where 100 plus the position means a tag. The counts and the bank's other tags
    // come from the index, so indexBank has to run before a menu that shows them. The edits
    // rewrite the preset file, and the tests read it back from disk.
    class BrowserTags : public BrowserFixture
    {
    protected:
        static juce::StringArray tagsOf (const juce::File& file)
        {
            PresetData preset;
            EXPECT_TRUE (readPresetFile (file, preset));
            return preset.tags;
        }

        static juce::StringArray texts (const VLBankBrowser::TagsMenu& menu)
        {
            juce::StringArray all;
            // Separators become "---", so one comparison of string arrays checks the texts, their
            // order and where the divider stands.
            for (const auto& item : menu.items)
                all.add (item.separator ? juce::String ("---") : item.text);
            return all;
        }
    };

    TEST_F (BrowserTags, TheMenuListsOwnTagsTickedThenTheBanksMostUsed)
    {
        const auto own = addPreset ("Own", "", { "Warm" });
        addPreset ("Two", "", { "warm", "dark" });
        addPreset ("Three", "", { "dark", "air" });
        makeBrowser();
        indexBank();

        const auto menu = access().buildTagsMenu (own);
        // Tags are counted without regard to case: "Warm" in Own and "warm" in Two make 2, shown
        // in Own's spelling. "dark" is in two presets and "air" in one, so they follow in that
        // order.
        EXPECT_EQ (texts (menu), juce::StringArray ({ "Own - tags", "Warm  (2)", "dark  (2)", "air  (1)", "---", "New tag..." }));
        EXPECT_TRUE (menu.items[0].heading);
        EXPECT_TRUE (menu.items[1].ticked);
        EXPECT_FALSE (menu.items[2].ticked);
        EXPECT_EQ (menu.items[3].id, 102);
        EXPECT_EQ (menu.tagList, juce::StringArray ({ "Warm", "dark", "air" }));
    }

    TEST_F (BrowserTags, TheMenuStopsAtTwelveTagsAndNamesTheRest)
    {
        juce::StringArray fifteen;
        for (int i = 0; i < 15; ++i)
            fifteen.add ("t" + juce::String (i));

        juce::StringArray twelve;
        for (int i = 0; i < 12; ++i)
            twelve.add ("own" + juce::String (i));

        const auto bare = addPreset ("Bare");
        const auto full = addPreset ("Full", "", twelve);
        addPreset ("Many", "", fifteen);
        makeBrowser();
        indexBank();

        const auto bareMenu = access().buildTagsMenu (bare);
        EXPECT_EQ (bareMenu.tagList.size(), 12);
        // The bank holds t0 to t14 and own0 to own11, and 15 + 12 gives the 27 in the text. The
        // total counts all tags, including the twelve already listed above.
        EXPECT_EQ (bareMenu.items.back().text, "More tags... (27 in the bank)");
        EXPECT_EQ (bareMenu.items.back().id, 1);

        const auto fullMenu = access().buildTagsMenu (full);
        // Twelve own tags fill the menu completely, so none of the bank's others appear. The
        // heading is item 0, so the ticks are at items 1 to 12.
        EXPECT_EQ (fullMenu.tagList, twelve);
        for (int i = 1; i <= 12; ++i)
            EXPECT_TRUE (fullMenu.items[(size_t) i].ticked) << i;
    }

    TEST_F (BrowserTags, AnUnreadablePresetGetsOnlyADisabledLine)
    {
        const auto broken = root.getChildFile (juce::String ("Broken") + presetFileExtension);
        ASSERT_TRUE (broken.replaceWithText ("junk"));
        makeBrowser();

        const auto menu = access().buildTagsMenu (broken);
        EXPECT_EQ (texts (menu), juce::StringArray ({ "Broken - tags", "(could not read that preset)" }));
        EXPECT_FALSE (menu.items[1].enabled);
    }

    TEST_F (BrowserTags, OneClickAddsOrRemovesOneTag)
    {
        const auto file = addPreset ("Warm", "Round.", { "dark" });
        showAtDesignSize();

        access().tagsMenuResult (file, { "dark", "Air" }, 101);
        EXPECT_EQ (tagsOf (file), juce::StringArray ({ "dark", "Air" }));
        EXPECT_EQ (access().statusText(), "PRESET - \"Air\" added to \"Warm\".");

        // Removal ignores case as well: "DARK" takes out the stored "dark", while the message
        // repeats the spelling that was passed in.
        access().toggleTag (file, "DARK");
        EXPECT_EQ (tagsOf (file), juce::StringArray ({ "Air" }));
        EXPECT_EQ (access().statusText(), "PRESET - \"DARK\" removed from \"Warm\".");

        PresetData preset;
        ASSERT_TRUE (readPresetFile (file, preset));
        EXPECT_EQ (preset.note, "Round.");
    }

    TEST_F (BrowserTags, ARefusedTagChangesNothing)
    {
        juce::StringArray twelve;
        for (int i = 0; i < 12; ++i)
            twelve.add ("t" + juce::String (i));

        const auto file = addPreset ("Full", "", twelve);
        showAtDesignSize();
        const auto before = file.loadFileAsString();

        access().toggleTag (file, "thirteenth");
        EXPECT_TRUE (access().statusText().startsWith ("PRESET - ")) << access().statusText();
        EXPECT_EQ (file.loadFileAsString(), before);

        // This file was never created, so the edit fails at reading and reports that instead of
        // writing a new preset.
        access().toggleTag (root.getChildFile ("Missing.K36Preset"), "x");
        EXPECT_EQ (access().statusText(), "PRESET - could not read that preset.");
    }
}
