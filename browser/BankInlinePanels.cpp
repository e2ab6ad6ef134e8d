/*
 * Lays out and paints the browser's two inline panels, the form for name, description and tags and
 * the warning with OK and Cancel. Each divides its width by designWidth and multiplies its
 * distances and font sizes by the result, so the proportions hold at any window size. The layout
 * in resized and the drawing in paint share measurements: hint, padlock and warning text are
 * painted into space that resized leaves free, so a change to one usually needs a change to the
 * other. The warning panel decides nothing about the bank and passes its clicks to callbacks.
 */
#include "browser/VLBankBrowser.h"

#include "editor/widgets/UiPalette.h"

VLBankBrowser::SavePanel::SavePanel()
{
    for (auto* child : std::initializer_list<juce::Component*> { &nameLabel, &nameEditor, &descriptionLabel,
                                                                &descriptionCounter, &descriptionEditor, &tagsLabel,
                                                                &tagsCounter, &tagsEditor, &modeToggle,
                                                                &okButton, &cancelButton })
        addAndMakeVisible (child);

    // The buttons only borrow buttonLaf; the destructor has to take it away again.
    okButton.setLookAndFeel (&buttonLaf);
    cancelButton.setLookAndFeel (&buttonLaf);
}

// A JUCE LookAndFeel must not be destroyed while a component still uses it, so the buttons let go
// of it before the members are torn down.
VLBankBrowser::SavePanel::~SavePanel()
{
    okButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

// A panel one and a half times designWidth wide gives 1.5, so a 14 unit row becomes 21 pixels. The
// casts keep the division from dropping the fraction.
float VLBankBrowser::SavePanel::scale() const noexcept
{
    return (float) getWidth() / (float) designWidth;
}

void VLBankBrowser::SavePanel::resized()
{
    const auto s = scale();
    const auto v = [s] (float size) { return juce::roundToInt (size * s); };

    for (auto* label : { &nameLabel, &descriptionLabel, &tagsLabel, &descriptionCounter, &tagsCounter })
        label->setFont (juce::Font (11.5f * s));   // 7 px capitals at the smallest window

    // Setting the font alone would affect only text typed later; this call also changes what the
    // editors already hold.
    for (auto* editor : { &nameEditor, &descriptionEditor, &tagsEditor })
        editor->applyFontToAllText (juce::Font (14.0f * s));

    auto area = getLocalBounds();
    area.setLeft (area.getX() + v (12));
    // The jmax keeps the right edge from passing the left one when the panel is narrower than its
    // margins.
    area.setRight (juce::jmax (area.getX(), area.getRight() - v (12)));
    area.setTop (area.getY() + v (10));
    area.setBottom (juce::jmax (area.getY(), area.getBottom() - v (10)));

    // Each call cuts the next strip off the top of what is left, so the order of the calls is the
    // order on screen, and calls whose result is dropped are gaps. In a panel that is too low the
    // last rows shrink to nothing instead of overlapping.
    const auto row = [&area] (int height) { return area.removeFromTop (juce::jmin (height, area.getHeight())); };

    nameLabel.setBounds (row (v (14)));

    auto nameRow = row (v (22));
    // The space is reserved whether or not a padlock is drawn, so the name field keeps its width
    // in both states. paint reads lockArea later.
    lockArea = nameRow.removeFromRight (juce::jmin (nameRow.getWidth(), v (26)));
    nameEditor.setBounds (nameRow);

    row (v (6));
    auto descriptionRow = row (v (14));
    // The counter takes its fixed width first and the label gets the rest.
    descriptionCounter.setBounds (descriptionRow.removeFromRight (juce::jmin (descriptionRow.getWidth(), v (56))));
    descriptionLabel.setBounds (descriptionRow);
    descriptionEditor.setBounds (row (v (52)));

    row (v (6));
    auto tagsRow = row (v (14));
    tagsCounter.setBounds (tagsRow.removeFromRight (juce::jmin (tagsRow.getWidth(), v (56))));
    tagsLabel.setBounds (tagsRow);
    tagsEditor.setBounds (row (v (22)));

    row (v (18));
    modeToggle.setBounds (row (v (20)));

    // Placed from the right: Cancel, a gap of 8, then OK, which therefore stands to the left of
    // Cancel.
    auto buttons = area.removeFromBottom (juce::jmin (area.getHeight(), v (24)));
    cancelButton.setBounds (buttons.removeFromRight (juce::jmin (buttons.getWidth(), v (90))));
    buttons.removeFromRight (juce::jmin (buttons.getWidth(), v (8)));
    okButton.setBounds (buttons.removeFromRight (juce::jmin (buttons.getWidth(), v (90))));
}

void VLBankBrowser::SavePanel::paint (juce::Graphics& g)
{
    const auto& p = UiPalette::get();
    const auto s = scale();
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (p[3]);
    g.fillRoundedRectangle (bounds, 6.0f * s);
    g.setColour (p[62]);
    g.drawRoundedRectangle (bounds, 6.0f * s, 1.4f * s);

    // The hint's line, and the one above it when the hint needs a second line.
    const auto hintArea = juce::Rectangle<int> (juce::roundToInt (12.0f * s), getHeight() - juce::roundToInt (68.0f * s),
                                                juce::jmax (0, getWidth() - 2 * juce::roundToInt (12.0f * s)),
                                                juce::roundToInt (32.0f * s));
    // At scale 1 the hint area runs from 68 to 36 pixels above the bottom edge and the buttons
    // begin at 34, so the two do not touch. Bottom alignment puts a one-line hint on the lower
    // line.
    drawWrappedText (g, hintText, juce::Font (12.0f * s), p[24], hintArea.toFloat(), juce::Justification::bottomLeft);

    // A read-only and a disabled name field both get the padlock. lockArea is empty until the
    // first layout.
    if ((nameEditor.isReadOnly() || ! nameEditor.isEnabled()) && ! lockArea.isEmpty())
        paintPadlock (g);
}

void VLBankBrowser::SavePanel::paintPadlock (juce::Graphics& g) const
{
    const auto s = scale();
    const auto centre = lockArea.toFloat().getCentre();
    // withCentre is used for x only, as withY replaces the vertical position. At scale 1 the body
    // reaches from 2.5 above the area's centre to 6.5 below it, which leaves room above for the
    // shackle.
    const auto body = juce::Rectangle<float> (13.0f * s, 9.0f * s)
                          .withCentre ({ centre.x, 0.0f })
                          .withY (centre.y - 4.5f * s + 2.0f * s);

    g.setColour (UiPalette::get()[24].withAlpha ((juce::uint8) 230));
    g.fillRoundedRectangle (body, 1.5f * s);

    const auto radius = 4.0f * s;
    juce::Path shackle;
    shackle.addCentredArc (centre.x, body.getY() - radius, radius, radius, 0.0f,
                           juce::MathConstants<float>::pi, juce::MathConstants<float>::twoPi, true);
    g.strokePath (shackle, juce::PathStrokeType (1.6f * s));
}

//==============================================================================
VLBankBrowser::WarningInlinePanel::WarningInlinePanel()
{
    okButton.setLookAndFeel (&buttonLaf);
    cancelButton.setLookAndFeel (&buttonLaf);

    const auto& p = UiPalette::get();
    okButton.setColour (juce::TextButton::buttonColourId, p[43]);
    cancelButton.setColour (juce::TextButton::buttonColourId, p[24]);

    for (auto* button : { &okButton, &cancelButton })
    {
        button->setColour (juce::TextButton::textColourOffId, p[23]);
        button->setColour (juce::TextButton::textColourOnId, p[23]);
        addAndMakeVisible (button);
    }

    // The callback is tested at the moment of the click, so it can be set or replaced after
    // construction. OK does not hide the panel; that is left to the callback.
    okButton.onClick = [this]
    {
        if (onConfirm)
            onConfirm();
    };

    // With onCancel set, the callback alone decides whether the panel closes; without it the panel
    // hides itself.
    cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
        else
            setVisible (false);
    };
}

// Same order as in SavePanel: the buttons release buttonLaf before it is destroyed.
VLBankBrowser::WarningInlinePanel::~WarningInlinePanel()
{
    okButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

float VLBankBrowser::WarningInlinePanel::scale() const noexcept
{
    return (float) getWidth() / (float) designWidth;
}

// Only the buttons are placed here. The message is not a component; paint draws it with the same
// margins of 16 and 12, which have to be changed in both places.
void VLBankBrowser::WarningInlinePanel::resized()
{
    const auto s = scale();
    const auto v = [s] (float size) { return juce::roundToInt (size * s); };

    auto inner = getLocalBounds();
    inner.setLeft (inner.getX() + v (16));
    inner.setRight (juce::jmax (inner.getX(), inner.getRight() - v (16)));
    inner.setTop (inner.getY() + v (12));
    inner.setBottom (juce::jmax (inner.getY(), inner.getBottom() - v (12)));

    auto buttons = inner.removeFromBottom (juce::jmin (inner.getHeight(), v (24)));
    cancelButton.setBounds (buttons.removeFromRight (juce::jmin (buttons.getWidth(), v (90))));
    buttons.removeFromRight (juce::jmin (buttons.getWidth(), v (8)));
    okButton.setBounds (buttons.removeFromRight (juce::jmin (buttons.getWidth(), v (90))));
}

void VLBankBrowser::WarningInlinePanel::paint (juce::Graphics& g)
{
    const auto& p = UiPalette::get();
    const auto s = scale();
    const auto v = [s] (float size) { return juce::roundToInt (size * s); };
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (p[3]);
    g.fillRoundedRectangle (bounds, 6.0f * s);
    g.setColour (p[62]);
    g.drawRoundedRectangle (bounds, 6.0f * s, 1.4f * s);

    g.setColour (p[23]);
    g.setFont (juce::Font (12.0f * s));
    // The 32 units taken off the height are the button row of 24 and a gap of 8. At scale 1 and
    // height 120 the text gets 120 - 24 - 32 = 64 pixels, from y = 12 to 76, and the buttons start
    // at 84. Text that does not fit in four lines is squeezed and then cut with an ellipsis.
    g.drawFittedText (message,
                      v (16), v (12),
                      juce::jmax (0, getWidth() - 2 * v (16)),
                      juce::jmax (0, juce::jmax (0, getHeight() - 2 * v (12)) - v (32)),
                      juce::Justification::centredTop, 4, 0.0f);
}
