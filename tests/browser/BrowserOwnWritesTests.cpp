// What the browser's own in-place rewrites (tags, description and tags) leave
// behind: no "changed on disk" alarm from the next pass, and the edited preset
// stays listed, selected and described where it was.

#include "tests/browser/BrowserFixture.h"
#include "tests/browser/BankTestHelpers.h"

#include "presets/PresetFile.h"

namespace
{
    using k36test::BrowserFixture;

    class BrowserOwnWrites : public BrowserFixture
    {
    protected:
        void selectRow (const juce::File& preset)
        {
            access().presetList().selectRow (access().rows().indexOf (preset.getFullPathName()));
        }

        // The description and tags editor on the selected row, confirmed with OK.
        void editDescription (const juce::String& text)
        {
            access().editDetailsPressed();
            ASSERT_TRUE (access().editingDetails());
            access().savePanel().descriptionEditor.setText (text, false);
            access().savePanel().okButton.triggerClick();
            ASSERT_TRUE (k36test::runPostedMessages());
        }
    };

    TEST_F (BrowserOwnWrites, ThePassAfterAnOwnRewriteFindsNoChangeOnDisk)
    {
        const auto warm = addPreset ("Warm", "Round lows", { "soft" });
        showAtDesignSize();
        indexBank();

        const struct { const char* what; std::function<void()> write; juce::String message; } writes[] =
        {
            { "a tag added", [&] { access().toggleTag (warm, "dark"); },
              "PRESET - \"dark\" added to \"Warm\"." },
            { "a description edited", [&] { selectRow (warm); editDescription ("Round lows, darker"); },
              "PRESET - description and tags updated for \"Warm\"." },
        };

        for (const auto& w : writes)
        {
            SCOPED_TRACE (w.what);
            const auto sizeBefore = warm.getSize();
            w.write();
            ASSERT_NE (warm.getSize(), sizeBefore) << "nothing was written";
            ASSERT_EQ (access().statusText(), w.message);

            indexBank();   // the next pass, made after the write
            EXPECT_EQ (access().statusText(), w.message);
        }
    }

    TEST_F (BrowserOwnWrites, ADetailsEditKeepsThePresetListedSelectedAndDescribedInSearch)
    {
        addPreset ("Cold", "Icy top");
        const auto warm = addPreset ("Warm", "Round lows", { "soft" });
        addPreset ("Warmish", "Almost");
        showAtDesignSize();
        indexBank();
        search ("warm");
        ASSERT_EQ (access().rowNames(), juce::StringArray ({ "Warm", "Warmish" }));
        selectRow (warm);

        editDescription ("Round lows, darker");
        ASSERT_TRUE (k36test::runPostedMessages());   // the view's rebuild

        EXPECT_EQ (access().view(), 2);
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "Warm", "Warmish" }));
        EXPECT_EQ (access().presetList().getSelectedRow(), access().rows().indexOf (warm.getFullPathName()));
        EXPECT_TRUE (access().infoText().endsWith ("Round lows, darker")) << access().infoText();

        // Nor does the next pass hide it.
        indexBank();
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "Warm", "Warmish" }));
    }
}
