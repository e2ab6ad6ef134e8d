#include "editor/VersionWindowGui.h"

#include "editor/MakerSite.h"
#include "editor/widgets/UiPalette.h"
#include "core/ParamIDs.h"
#include "processor/PluginProcessor.h"
#include "resources/EmbeddedArt.h"

// buildYear is cut from buildDate, so buildDate must be declared first in the class. "Sep 5 2026"
// gives "2026".
VersionWindowGui::VersionWindowGui (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      link (MakerSite::displayAddress(), MakerSite::homePage()),
      buildDate (buildDateFromCompiler()),
      buildYear (buildDate.getLastCharacters (4)),
      processor (p),
      logo (k36res::getImage (k36art::Art::aboutLogo))
{
    // Setting the size triggers resized(), which already places the link before it is added.
    setSize (designWidth, designHeight);
    // The framework's blue link is hard to read on the black panel: it takes the panel's text colour.
    link.setColour (juce::HyperlinkButton::textColourId, UiPalette::get()[34]);
    link.setVisible (true);
    addAndMakeVisible (link);
}

VersionWindowGui::~VersionWindowGui() = default;

juce::String VersionWindowGui::buildDateFromCompiler()
{
    // __DATE__ pads a one-digit day with a second space ("Sep  5 2026").
    return juce::String (__DATE__).replace ("  ", " ");
}

juce::String VersionWindowGui::getAboutText() const
{
    return ProductStrings::productName + " v" + versionText
         + "\n\nBuild date: " + buildDate
         + "\n\n" + juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + buildYear + " " + ProductStrings::vendorName
         + "\n\n" + processor.wrapperTypeName;
}

float VersionWindowGui::getTextHeight() const noexcept
{
    // Scales with height alone: 12 at the design height, 6 at half of it.
    return 12.0f * (float) getHeight() / (float) designHeight;
}

void VersionWindowGui::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto linkW = (int) (0.9 * w);
    const auto linkH = (int) (0.06 * h);
    // Centres the link at 95% of the height. A 400 x 300 panel gives a 360 x 18 link at (20, 276).
    link.setBounds ((int) (0.5 * w) - linkW / 2, (int) (0.95 * h) - linkH / 2, linkW, linkH);
}

void VersionWindowGui::mouseDown (const juce::MouseEvent&)
{
    // A click on the link reaches the link itself; anything else closes the panel at the editor's next tick.
    if (! link.isMouseOver (true))
        shown = false;
}

bool VersionWindowGui::parentIsLandscape() const
{
    // The parent's shape decides when there is one, then the display under the panel, and
    // landscape is the last resort. A square counts as portrait.
    if (const auto* parent = getParentComponent())
        return parent->getWidth() > parent->getHeight();

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
        return display->userArea.getWidth() > display->userArea.getHeight();

    return true;
}

void VersionWindowGui::paint (juce::Graphics& g)
{
    const auto& palette = UiPalette::get();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (palette[15].withMultipliedAlpha (0.8f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.02f * w);

    const auto landscape = parentIsLandscape();
    // The logo is a square with sides of 0.3 × width. In landscape it ends at 0.4 × width, clear
    // of the text, which starts at about half.
    const auto logoArea = landscape ? juce::Rectangle<float> (0.1f * w, 0.5f * h - 0.15f * w, 0.3f * w, 0.3f * w)
                                    : juce::Rectangle<float> (0.35f * w, 0.15f * h - 0.15f * w, 0.3f * w, 0.3f * w);

    if (logo.isValid() && ! g.isClipEmpty())
        g.drawImage (logo, logoArea, juce::RectanglePlacement::stretchToFit);

    const auto iw = getWidth();
    const auto ih = getHeight();
    // Subtracting the truncated size keeps the text area flush with the right or bottom edge: a
    // width of 401 gives 200 pixels starting at 201.
    const auto textArea = landscape ? juce::Rectangle<int> (iw - (int) (0.5 * iw), 0, (int) (0.5 * iw), ih)
                                    : juce::Rectangle<int> (0, ih - (int) (0.8 * ih), iw, (int) (0.8 * ih));

    g.setFont (juce::Font (getTextHeight()));
    g.setColour (palette[34]);
    // The about text has seven lines counting the blank ones, within the limit of 10. The scale of
    // 1.0 forbids squeezing the letters to fit.
    g.drawFittedText (getAboutText(), textArea, juce::Justification::centred, 10, 1.0f);
}
