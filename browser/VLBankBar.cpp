/*
 * Draws a bar with an arrow at each end and the preset name between them, and turns mouse presses
 * into callbacks to its owner. resized() splits the bounds into three areas that both painting and
 * mouse handling read, so a press matches what is drawn. The name and the modified mark are set
 * from outside, while a timer checks whether the loaded file still exists. A right press on the
 * name leads through the owner's popup menu to goBack(), which asks the processor to restore its
 * snapshot.
 */
#include "browser/VLBankBar.h"
#include "editor/widgets/UiPalette.h"
#include "processor/PluginProcessor.h"

VLBankBar::VLBankBar (PluginProcessor* p)
    : processor (p)
{
    // The timer's first check of the file comes one interval from now, not at once.
    startTimer (checkIntervalMs);
}

VLBankBar::~VLBankBar()
{
    stopTimer();
}

void VLBankBar::setPresetName (const juce::String& name)
{
    if (name == presetName)
        return;

    presetName = name;
    repaint();
}

void VLBankBar::setModified (bool isModified)
{
    if (isModified == modified)
        return;

    modified = isModified;
    repaint();
}

//==============================================================================
bool VLBankBar::canRescue() const
{
    if (processor == nullptr)
        return false;

    // The lock covers only this read, so the answer may be outdated once it is returned; goBack()
    // therefore relies on the result of the restore instead.
    const juce::ScopedLock lock (processor->stateLock);
    return processor->rescue.available;
}

juce::String VLBankBar::getRescueText() const
{
    if (processor == nullptr)
        return "Nothing to rescue";

    // The flag and the name are read under one lock, so the text cannot pair the flag with a name
    // from another moment. The returned string is built before the lock is released.
    const juce::ScopedLock lock (processor->stateLock);
    return processor->rescue.available ? "Rescue my \"" + processor->rescue.name + "\""
                                       : juce::String ("Nothing to rescue");
}

void VLBankBar::goBack()
{
    // The snapshot may have gone while the menu was open, so the restore's own result decides. A
    // null processor ends in the status message as well.
    if (processor != nullptr && processor->restoreRescueSnapshot())
    {
        if (onWentBack)
            onWentBack();

        return;
    }

    if (onStatus)
        onStatus ("PRESET - there is nothing to go back to any more (the host restored this session's state). "
                  "Nothing was changed.");
}

void VLBankBar::showRescueMenu (juce::Point<int> position)
{
    if (! onPopupMenu)
        return;

    MenuItem heading;
    heading.text = presetName;
    heading.enabled = false;
    heading.heading = true;

    MenuItem rescueItem;
    // The menu's answer is compared with this id below, so the two must stay equal; any other
    // result does nothing.
    rescueItem.id = 1;
    rescueItem.text = getRescueText();
    rescueItem.enabled = canRescue();

    const std::vector<MenuItem> page { heading, rescueItem };

    // The menu answers later; the bar may be gone by then.
    onPopupMenu (page, position, [safeThis = juce::Component::SafePointer<VLBankBar> (this)] (int result)
    {
        if (safeThis != nullptr && result == 1)
            safeThis->goBack();
    });
}

//==============================================================================
void VLBankBar::checkLoadedFile()
{
    const auto path = processor != nullptr ? processor->getLoadedPresetPath() : juce::String();
    // An empty path means that no file is loaded and does not count as missing. A path that is not
    // absolute does, and it is tested first because juce::File expects an absolute one. A folder
    // at that path counts as missing too.
    const bool missing = path.isNotEmpty()
                      && ! (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile());

    // The timer comes here again and again, so the bar is repainted only when the answer changes.
    if (missing == fileMissing)
        return;

    fileMissing = missing;
    repaint();
}

void VLBankBar::timerCallback()
{
    checkLoadedFile();
}

//==============================================================================
void VLBankBar::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();

    // Only the name has a right button menu; on the arrows any button steps. A press in the
    // margins beside the name does nothing.
    if (event.mods.isRightButtonDown() && nameArea.contains (position))
    {
        showRescueMenu (position);
        return;
    }

    if (leftArrowArea.contains (position))
    {
        if (onStep)
            onStep (-1);
    }
    else if (rightArrowArea.contains (position))
    {
        if (onStep)
            onStep (1);
    }
    else if (nameArea.contains (position))
    {
        if (onToggleBrowser)
            onToggleBrowser();
    }
}

float VLBankBar::unit() const noexcept
{
    // One unit is a pixel at a height of 21 and two at 42. Arrows, margins, corners and strokes
    // are given in it, so the bar scales with its height alone.
    return (float) getHeight() / 21.0f;
}

void VLBankBar::resized()
{
    const float u = unit();
    const int arrowWidth = juce::roundToInt (20.0f * u);
    const int margin = juce::roundToInt (2.0f * u);

    // Each removal shrinks the area, so the order decides who gets the space in a narrow bar. At
    // 200 by 21 the arrows take 0 to 20 and 180 to 200 and the name 22 to 178; at a width of 30
    // the left arrow gets 20, the right one 10 and the name nothing.
    auto area = getLocalBounds();
    leftArrowArea = area.removeFromLeft (juce::jmin (area.getWidth(), arrowWidth));
    rightArrowArea = area.removeFromRight (juce::jmin (area.getWidth(), arrowWidth));

    const int nameWidth = juce::jmax (0, area.getWidth() - 2 * margin);
    nameArea = area.withX (area.getX() + margin).withWidth (nameWidth);
}

void VLBankBar::paintArrow (juce::Graphics& g, juce::Rectangle<int> area, bool pointsLeft) const
{
    const auto& palette = UiPalette::get();
    const float u = unit();

    const auto full = area.toFloat();
    // One unit smaller on each side, so the outer half of the outline's stroke stays inside the
    // arrow's area.
    const auto box = full.withSizeKeepingCentre (juce::jmax (0.0f, full.getWidth() - 2.0f * u),
                                                 juce::jmax (0.0f, full.getHeight() - 2.0f * u));
    g.setColour (palette[13]);
    g.fillRoundedRectangle (box, 3.0f * u);
    g.setColour (palette[66]);
    g.drawRoundedRectangle (box, 3.0f * u, u);

    const auto centre = full.getCentre();
    // The tip lies three units to one side of the centre and the base three to the other, so the
    // triangle stays centred whichever way it points.
    const float tipX = centre.x + (pointsLeft ? -3.0f : 3.0f) * u;
    const float baseX = centre.x + (pointsLeft ? 3.0f : -3.0f) * u;

    juce::Path triangle;
    triangle.addTriangle (tipX, centre.y, baseX, centre.y - 4.5f * u, baseX, centre.y + 4.5f * u);
    g.setColour (palette[28]);
    g.fillPath (triangle);
}

void VLBankBar::paint (juce::Graphics& g)
{
    const auto& palette = UiPalette::get();
    const float u = unit();
    const int h = getHeight();

    if (! leftArrowArea.isEmpty())
        paintArrow (g, leftArrowArea, true);

    if (! rightArrowArea.isEmpty())
        paintArrow (g, rightArrowArea, false);

    const auto nameBox = nameArea.toFloat();
    g.setColour (palette[8]);
    g.fillRoundedRectangle (nameBox, 3.0f * u);
    g.setColour (palette[62]);
    g.drawRoundedRectangle (nameBox, 3.0f * u, u);

    // At a height of 21 this is 16, which keeps the name clear of the modified dot at 6 to 12
    // units from the left. The same inset on the right keeps the name centred.
    const int textInset = juce::roundToInt (0.76f * (float) h);
    const auto textArea = nameArea.withTrimmedLeft (textInset).withTrimmedRight (textInset);

    if (! textArea.isEmpty())
    {
        // A missing file dims the name to about half opacity, but the name stays readable.
        g.setColour (fileMissing ? palette[27].withAlpha ((juce::uint8) 0x80) : palette[27]);
        g.setFont (juce::Font (0.57f * (float) h));
        g.drawText (presetName, textArea, juce::Justification::centred, true);
    }

    // Drawn apart from the text, so the dot shows even when the bar is too narrow for a name.
    if (modified)
    {
        const float diameter = 6.0f * u;
        g.setColour (palette[42]);
        g.fillEllipse ((float) nameArea.getX() + 6.0f * u, (float) nameArea.getCentreY() - 0.5f * diameter,
                       diameter, diameter);
    }
}
