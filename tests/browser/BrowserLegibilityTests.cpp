// The browser's small texts stand at least 7 px tall at its design size (the
// smallest window's), as measured on its painted pixels: the preset count, the
// folder beside a found preset, and the save panel's field names and counters.

#include "tests/browser/BankOpsTestHelpers.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/TextInk.h"
#include "resources/ArtLayout.h"

namespace
{
    using k36test::BrowserFixture;

    class BrowserLegibility : public BrowserFixture
    {
    protected:
        float capHeightIn (const juce::Image& image, juce::Component& c, juce::Rectangle<int> area)
        {
            return (float) k36test::readWidgetText (image, browser->getLocalArea (&c, area)).capHeight;
        }
    };

    TEST_F (BrowserLegibility, TheCountAndAFoundPresetsFolderStandTall)
    {
        addPreset ("WARM/DEEP");
        addPreset ("COLD/DEEP TWO");
        showAtDesignSize();
        indexBank();
        search ("DEEP");

        auto& list = access().presetList();
        ASSERT_EQ (list.getModel()->getNumRows(), 2);
        const auto image = k36test::paintToImage (*browser);

        auto& count = access().countLabel();
        ASSERT_TRUE (count.getText().isNotEmpty());
        EXPECT_GE (capHeightIn (image, count, count.getLocalBounds()), k36art::minimumLegendCapHeight) << count.getText();

        // The folder stands at the row's right end, clear of the short name at its left.
        const auto row = list.getRowPosition (0, true);
        EXPECT_GE (capHeightIn (image, list, row.withTrimmedLeft (row.getWidth() * 2 / 3).reduced (0, 1)), k36art::minimumLegendCapHeight);
    }

    TEST_F (BrowserLegibility, TheSavePanelsFieldNamesAndCountersStandTall)
    {
        const auto preset = addPreset ("WARM");
        k36test::loadFromBank (processor, preset);
        showAtDesignSize();
        access().openSavePanel (false);

        auto& panel = access().savePanel();
        ASSERT_TRUE (panel.isVisible());
        const auto image = k36test::paintToImage (*browser);

        int measured = 0;
        for (auto* child : panel.getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isVisible() && label->getText().isNotEmpty())
            {
                EXPECT_GE (capHeightIn (image, *label, label->getLocalBounds()), k36art::minimumLegendCapHeight) << label->getText();
                ++measured;
            }
        }

        EXPECT_GE (measured, 5) << "NAME, DESCRIPTION, TAGS and the two counters";
    }
}
