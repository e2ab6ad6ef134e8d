/*
 * Builds the plugin's editor, ties its controls to the processor's parameters and lays them out
 * for any window size. The constructor makes the attachments first, then the callbacks, text
 * formatters and hover texts, and sets the size only when the children that resized() dereferences
 * exist. Positions are kept in artwork or logical units and scaled to the window on each resize.
 * The hoverTexts map holds raw pointers to the controls that have this editor as mouse listener,
 * and the destructor walks the same map to detach it. State that must outlive the window stays in
 * the processor and is read back when an editor opens.
 */
#include "editor/PluginEditor.h"
#include "editor/EditorTexts.h"
#include "editor/KnobTexts.h"
#include "editor/widgets/UiPalette.h"
#include "core/ParamIDs.h"
#include "processor/ProcessorSettings.h"
#include "resources/ArtLayout.h"
#include "resources/EmbeddedArt.h"

namespace
{
    std::unique_ptr<LAFs::SliderLAF> makeKnobLaf (int imageId)
    {
        return std::make_unique<LAFs::SliderLAF> (imageId);
    }

    // Buttons leave the keyboard focus with the host, however deep they sit.
    void stopButtonsTakingFocus (juce::Component& parent)
    {
        // Visits the children present at the time of the call, so it has to run after the controls
        // have been added. A button added later keeps its own focus setting.
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child))
                button->setWantsKeyboardFocus (false);

            stopButtonsTakingFocus (*child);
        }
    }
}

//==============================================================================
PluginEditor::PluginEditor (PluginProcessor& p)
    : PluginEditor (p, Environment {})
{
}

PluginEditor::PluginEditor (PluginProcessor& p, Environment env)
    : AudioProcessorEditor (p),
      environment (std::move (env)),
      processor (p),
      knobLafs { makeKnobLaf (15), makeKnobLaf (16), makeKnobLaf (17), makeKnobLaf (18), makeKnobLaf (19), makeKnobLaf (20) },
      bassKnob (ParamIDs::bass), trebleKnob (ParamIDs::treble), shelfKnob (ParamIDs::ztap),
      sourceKnob (ParamIDs::source), inputKnob (ParamIDs::input), outputKnob (ParamIDs::output)
{
    // Each function the caller left empty gets the real desktop version, so any one of them can be
    // replaced alone. This comes first because code further down asks for the time.
    if (environment.now == nullptr)
        environment.now = [] { return juce::Time::getMillisecondCounter(); };

    if (environment.pointerOnScreen == nullptr)
        environment.pointerOnScreen = [] { return juce::Desktop::getMousePosition(); };

    if (environment.mousePosition == nullptr)
        environment.mousePosition = [this]() -> std::optional<juce::Point<int>>
        {
            if (! isShowing())
                return std::nullopt;

            // Under another of this process's windows (the scope, a host window in front)
            // the mouse is not over the editor at all.
            const auto screenPosition = environment.pointerOnScreen();
            if (auto* top = juce::Desktop::getInstance().findComponentAt (screenPosition);
                top != nullptr && top != this && ! isParentOf (top))
                return std::nullopt;

            // A null source makes getLocalPoint read the point as screen coordinates. When no
            // component of this process lies under the pointer the point is still returned, so it
            // can fall outside the editor's bounds.
            return getLocalPoint (nullptr, screenPosition);
        };

    if (environment.modifierKeys == nullptr)
        environment.modifierKeys = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };

    // Under AAX the startup Default waits for the first window of a state without a width.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_AAX && processor.stateLacksUiWidth())
        processor.applyStartupDefaultOnce();

    background = k36res::getImage (k36art::Art::background);
    shelfSymbols = k36res::getImage (k36art::Art::shelfSymbols);

    // fillHoverTexts() picks the shelf and circuit help by shownCircuit, so it has to be set
    // before that call.
    shownCircuit = processor.getCircuitIndex();
    setVintage (shownCircuit);

    auto& state = processor.apvts;
    // Index i ties a knob to its title, its entry in knobLafs and its attachment, and resized()
    // lists the knobs in the same order. A knob added or moved here has to change in all of those
    // places, and in the loop counts of 6.
    K36Slider* knobs[] { &bassKnob, &trebleKnob, &shelfKnob, &sourceKnob, &inputKnob, &outputKnob };
    const char* knobTitles[] { "Bass", "Treble", "Shelf", "Source impedance", "Input", "Output" };

    for (size_t i = 0; i < 6; ++i)
    {
        auto& knob = *knobs[i];
        setupKnob (*knobLafs[i], knob);
        knob.setTitle (knobTitles[i]);

        // The knob's name doubles as its parameter ID, which is why the readable text goes into
        // the title instead. A missing parameter still adds a null entry, so sliderAttachments
        // keeps the same indices as the knobs.
        if (state.getParameter (knob.getName()) != nullptr)
            sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, knob.getName(), knob));
        else
            sliderAttachments.push_back (nullptr);

        // Keeps the attachment's default as the reset value, but no modifier click resets.
        knob.setDoubleClickReturnValue (true, knob.getDoubleClickReturnValue(), juce::ModifierKeys());
    }

    powerSwitch.setClickingTogglesState (true);
    setupPowerSwitch (powerSwitch, powerLaf);
    powerAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, ParamIDs::inout, powerSwitch);

    bypassButton.setClickingTogglesState (true);
    bypassButton.panelStyle = true;
    addAndMakeVisible (bypassButton);
    // Power and bypass are opposites, and each click sets the other. The exchange ends by itself
    // because setting a button to the state it already has sends nothing: power goes off, bypass
    // goes on, bypass asks for power off, and that changes nothing. Only the power switch has an
    // attachment, so a click on bypass reaches the parameter through the notification sent to the
    // switch.
    powerSwitch.onClick = [this] { bypassButton.setToggleState (! powerSwitch.getToggleState(), juce::sendNotification); };
    bypassButton.onClick = [this] { powerSwitch.setToggleState (! bypassButton.getToggleState(), juce::sendNotification); };
    // The attachment set the switch before onClick was assigned, so the bypass side has to be
    // matched once by hand.
    bypassButton.setToggleState (! powerSwitch.getToggleState(), juce::dontSendNotification);

    addAndMakeVisible (matchButton);
    matchButton.setClickingTogglesState (true);
    // Match gets no attachment here, unlike power and amp: its state is read from the parameter,
    // and clicks go to onMatchClicked().
    matchButton.setToggleState (plainValue (ParamIDs::match) > 0.5f, juce::dontSendNotification);
    matchButton.onClick = [this] { onMatchClicked(); };

    addAndMakeVisible (ampButton);
    ampButton.panelStyle = true;
    ampButton.setClickingTogglesState (true);
    ampAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, ParamIDs::amp, ampButton);

    for (auto* zone : { &leftValveZone, &rightValveZone })
    {
        addAndMakeVisible (*zone);
        zone->setInterceptsMouseClicks (true, false);
    }

    addChildComponent (inputLamp);
    inputLamp.setInterceptsMouseClicks (true, false);
    addChildComponent (isolButton);

    scopeButton.setTitle ("Scope");
    matchButton.setTitle ("Gain match");
    bypassButton.setTitle ("Bypass");
    circuitSelector.setTitle ("Circuit");
    channelModeSelector.setTitle ("Channel mode");
    loadSelector.setTitle ("Load");
    isolButton.setTitle ("Isolate");
    menuButton.setTitle ("Menu");
    powerSwitch.setTitle ("Power");

    isolButton.onClick = [this] { onIsolClicked(); };

    // The browser and the bar must both exist before the first setSize(), since resized()
    // dereferences both pointers. The bar must also exist before fillHoverTexts(), which uses its
    // address as a map key.
    bankBrowser = std::make_unique<VLBankBrowser> (processor);
    addChildComponent (*bankBrowser);
    bankBar = std::make_unique<VLBankBar> (&processor);
    addAndMakeVisible (*bankBar);

    if (const auto name = processor.getLoadedPresetName(); name.isNotEmpty())
        showLoadedName (name);

    // The bar is given no pointer to the browser. Its requests pass through the editor, which owns
    // both, so these callbacks can use bankBrowser for as long as the bar can call them.
    bankBar->onToggleBrowser = [this] { bankBrowser->setShown (! bankBrowser->isVisible()); };
    bankBar->onStep = [this] (int direction) { bankBrowser->stepPreset (direction); };
    bankBrowser->onPresetLoaded = [this] (const juce::String& name) { onPresetLoaded (name); };
    bankBrowser->onLoadedName = [this] (const juce::String& name) { showLoadedName (name); };
    bankBar->onWentBack = [this] { onWentBack(); };
    bankBar->onStatus = [this] (const juce::String& text) { showBankStatus (text); };
    bankBar->onPopupMenu = [this] (const std::vector<VLBankBar::MenuItem>& page, juce::Point<int> position,
                                   std::function<void (int)> onResult)
    {
        popupInlineMenu (*bankBar, position, page, std::move (onResult));
    };
    bankBrowser->onStatus = [this] (const juce::String& text) { showBankStatus (text); };
    bankBrowser->onPopupMenu = [this] (juce::Component& anchor, juce::Point<int> position,
                                       const std::vector<VLBankBrowser::MenuItem>& page, std::function<void (int)> onResult)
    {
        popupInlineMenu (anchor, position, page, std::move (onResult));
    };

    addAndMakeVisible (abStrip);
    abStrip.setCurrent (processor.abCompare.current);
    abStrip.onSwitch = [this] (int slot) { switchAB (slot); };
    abStrip.onCopy = [this] { copyAB(); };

    scopeButton.panelStyle = matchButton.panelStyle = bypassButton.panelStyle = true;
    circuitSelector.panelStyle = channelModeSelector.panelStyle = loadSelector.panelStyle = true;
    isolButton.panelStyle = true;

    addAndMakeVisible (circuitSelector);
    circuitSelector.onClick = [this] { stepCircuit (+1); };
    circuitSelector.onRightClick = [this] { stepCircuit (-1); };
    refreshCircuitSelector();

    addAndMakeVisible (channelModeSelector);
    channelModeSelector.onClick = [this] { stepChannelMode (+1); };
    channelModeSelector.onRightClick = [this] { stepChannelMode (-1); };

    addAndMakeVisible (loadSelector);
    loadSelector.onClick = [this] { stepLoad (+1); };
    loadSelector.onRightClick = [this] { stepLoad (-1); };

    addAndMakeVisible (scopeButton);
    scopeButton.onClick = [this] { onScopeClicked(); };

    // Has to follow the attachments: a SliderAttachment installs its own text functions on the
    // slider when it is made, and would replace these if it came later.
    setKnobFormatters();
    fillHoverTexts();

    refreshControlStates();

    // By now the attachments have put the parameter values into the knobs. Taking these values
    // before the callbacks are installed means that opening the editor does not count as a trim
    // movement to be linked.
    lastInputValue = inputKnob.getValue();
    lastOutputValue = outputKnob.getValue();
    inputKnob.onValueChange = [this] { linkTrims (inputKnob); };
    outputKnob.onValueChange = [this] { linkTrims (outputKnob); };
    inputKnob.onShiftDoubleClick = [this] { resetOtherTrim (outputKnob, outputParameter); };
    outputKnob.onShiftDoubleClick = [this] { resetOtherTrim (inputKnob, inputParameter); };

    if (tooltipsEnabled.load() != 0)
        statusText = EditorTexts::welcome;

    {
        // The text is copied and cleared under the processor's lock, so it is shown once: the next
        // editor finds it empty unless a new message has been stored. Coming after the welcome
        // text, it takes its place and is held for startupTextHoldMs.
        const juce::ScopedLock sl (processor.stateLock);
        const auto startupText = processor.startupErrorText;
        processor.startupErrorText.clear();

        if (startupText.isNotEmpty())
        {
            statusText = startupText;
            statusHoldUntil = now() + startupTextHoldMs;
            statusHolding = true;
        }
    }

    setResizable (true, true);
    // The height below is worked out from the width with this same ratio, so the opening size
    // already fits the constrainer.
    getConstrainer()->setFixedAspectRatio ((double) logicalWidth / (double) logicalHeight);

    const auto w = getInitialWidth();
    const auto h = juce::roundToInt ((double) w * logicalHeight / logicalWidth);
    setSize (w, h);
    applySizeLimits();
    // A real size change, so the host and the wrapper both see the final size.
    setSize (getWidth() + 1, getHeight() + 1);
    // setSize() with unchanged bounds does nothing, so the one-pixel step before it is what makes
    // this call count. Each change runs resized(), and writeUiWidth() therefore gets the final
    // width last.
    setSize (w, h);

    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        openingSize = { w, h };

    // resized() has already placed this button and the MIDI learn button, as bounds can be set
    // before a component has a parent. fillHoverTexts() has already run too, so both need their
    // text and listener registered by hand. Being in the map, they are detached by the destructor
    // like the rest.
    addAndMakeVisible (menuButton);
    menuButton.setWantsKeyboardFocus (false);
    menuButton.onClick = [this] { showMainMenu(); };
    hoverTexts[&menuButton] = EditorTexts::menu;
    menuButton.addMouseListener (this, true);

    addAndMakeVisible (midiLearnButton);
    midiLearnButton.setWantsKeyboardFocus (false);
    midiLearnButton.setClickingTogglesState (true);
    wireMidiLearn();
    // Learn mode lives in the processor and can still be on from an earlier editor. The button
    // then shows it without a notification, which would run the click handler, and the timer is
    // started directly.
    midiLearnButton.setToggleState (processor.midiMap.learnMode, juce::dontSendNotification);
    if (processor.midiMap.learnMode)
        startTimer (learnTimer, learnIntervalMs);
    midiLearnButton.onClick = [this] { onMidiLearnToggled(); };
    hoverTexts[&midiLearnButton] = EditorTexts::midiLearn;
    midiLearnButton.addMouseListener (this, true);

    addChildComponent (versionWindow);

    stopButtonsTakingFocus (*this);
    startTimer (tickTimer, tickIntervalMs);

    {
        const auto& ab = processor.abCompare;
        // Any index outside 0 to 1 is clamped, so a current of 5 picks slot B. An empty slot holds
        // nothing to compare with, and the processor's present values are taken instead.
        const auto& slot = juce::jlimit (0, 1, ab.current) == 0 ? ab.allValuesA : ab.allValuesB;
        abSnapshot = slot.empty() ? processor.getAllPlainValues() : slot;
    }

    lastStateGeneration = (juce::uint32) processor.stateGeneration.load();
    updateModifiedDot();
    lastCircuitParams = processor.getCircuitParameters();

    // A scope saved open is opened by a tick once the host's window is on the screen, not
    // here: a desktop window made while the host is still building and showing its own makes
    // the window manager answer the host's window with its first, smaller size.
}

PluginEditor::~PluginEditor()
{
    // The mask belongs to the processor, which outlives the editor, so a value left in it would
    // stay in force after the window has closed.
    processor.auditionMask.store (0);

    // The keys are raw pointers, so each control in the map must still be alive here. That holds
    // because members are destroyed after this body; a control deleted earlier would have to leave
    // the map first.
    for (auto& [control, text] : hoverTexts)
        control->removeMouseListener (this);

    if (scopeWindow != nullptr)
        saveScopeState (scopeWindow->isVisible());

    // Released while the other members still exist, instead of leaving it to the order in which
    // members are destroyed.
    midiMapChooser.reset();
    midiMapPanel.reset();
}

//==============================================================================
float PluginEditor::plainValue (const juce::String& parameterId) const
{
    // The raw value is in the parameter's own units, not normalised to 0..1. An unknown ID has no
    // value and reads as 0.
    if (auto* value = processor.apvts.getRawParameterValue (parameterId))
        return value->load();

    return 0.0f;
}

void PluginEditor::setupKnob (LAFs::SliderLAF& laf, K36Slider& knob)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // The slider does not take ownership of the look, so laf has to outlive the knob.
    knob.setLookAndFeel (&laf);

    const auto& palette = UiPalette::get();
    // Alpha 0x73 is 115 of 255, about 45 % opaque, so the panel shows through the selection.
    laf.setColour (juce::TextEditor::highlightColourId, palette[42].withAlpha ((juce::uint8) 0x73));
    laf.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xFFFFFFFFu));
    laf.setColour (juce::TextEditor::outlineColourId, palette[43]);

    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 16);
    knob.setWantsKeyboardFocus (false);
    addAndMakeVisible (knob);
}

void PluginEditor::setupPowerSwitch (MToggleButton& button, LAFs::ButtonLAF& laf)
{
    button.setLookAndFeel (&laf);
    button.setWantsKeyboardFocus (false);
    addAndMakeVisible (button);
}

void PluginEditor::setKnobFormatters()
{
    auto& state = processor.apvts;

    for (auto* knob : { &bassKnob, &trebleKnob })
    {
        knob->textFromValueFunction = [] (double v) { return toneTextFromValue (v); };
        knob->valueFromTextFunction = [] (const juce::String& t) { return toneValueFromText (t); };
    }

    bassKnob.onValueChange = [this] { updateBassReadout(); };
    trebleKnob.onValueChange = [this] { updateTrebleReadout(); };
    sourceKnob.onValueChange = [this] { updateSourceReadout(); };

    bassParameter = state.getParameter (ParamIDs::bass);
    trebleParameter = state.getParameter (ParamIDs::treble);
    shelfParameter = state.getParameter (ParamIDs::ztap);
    sourceParameter = state.getParameter (ParamIDs::source);
    inputParameter = state.getParameter (ParamIDs::input);
    outputParameter = state.getParameter (ParamIDs::output);

    shelfKnob.textFromValueFunction = [] (double v) { return shelfTextFromValue (v); };
    shelfKnob.valueFromTextFunction = [] (const juce::String& t) { return shelfValueFromText (t); };
    sourceKnob.textFromValueFunction = [] (double v) { return sourceTextFromValue (v); };
    sourceKnob.valueFromTextFunction = [] (const juce::String& t) { return sourceValueFromText (t); };

    for (auto* knob : { &inputKnob, &outputKnob })
    {
        knob->textFromValueFunction = [] (double v) { return trimTextFromValue (v); };
        knob->valueFromTextFunction = [] (const juce::String& t) { return trimValueFromText (t); };
    }

    // The boxes still hold text made by the attachments' functions, and a new formatter does not
    // redraw it. Without this they would keep the old format until the value next changed.
    for (auto* knob : { &bassKnob, &trebleKnob, &shelfKnob, &sourceKnob, &inputKnob, &outputKnob })
        knob->updateText();
}

void PluginEditor::fillHoverTexts()
{
    using namespace EditorTexts;

    hoverTexts[&bassKnob] = get (bass);
    hoverTexts[&trebleKnob] = get (treble);
    hoverTexts[&shelfKnob] = get (shownCircuit == 0 ? shelf1952 : shelf1957);
    hoverTexts[&sourceKnob] = get (source);
    hoverTexts[&inputKnob] = get (input);
    hoverTexts[&outputKnob] = get (output);
    hoverTexts[&powerSwitch] = get (power);
    hoverTexts[&scopeButton] = get (scope);
    hoverTexts[&matchButton] = get (match);
    hoverTexts[&circuitSelector] = get (circuitHelp[juce::jlimit (0, 2, shownCircuit)]);
    hoverTexts[&channelModeSelector] = get (channelModeHelp[0]);
    hoverTexts[&loadSelector] = get (loadHelp[0]);
    hoverTexts[&isolButton] = get (isol);
    hoverTexts[bankBar.get()] = get (presetBar);
    refreshAbHelp();

    // The true also reports events from nested children, so the help appears over a knob's text
    // box as well as over its face.
    for (auto& [control, text] : hoverTexts)
        control->addMouseListener (this, true);
}

void PluginEditor::setVintage (int circuitIndex)
{
    // Leaves early when the circuit is unchanged, which saves fetching the images again. The index
    // is remembered unclamped while the art uses the clamped row: an index of 5 gets the images of
    // row 2. Row 0 has no overlay, so valveOverlay becomes a null image.
    if (circuitIndex == shownVintage)
        return;

    shownVintage = circuitIndex;
    const auto row = juce::jlimit (0, 2, circuitIndex);

    valveOverlay = row == 0 ? juce::Image()
                            : k36res::getImage (row == 1 ? k36art::Art::valveOverlay1957 : k36art::Art::valveOverlay1957Alt);

    for (int slot = 0; slot < 4; ++slot)
        valveGlowImages[(size_t) slot] = k36res::getImage (k36art::valveGlow (row, slot));
}

//==============================================================================
void PluginEditor::placeAtArtwork (float x, float y, float w, float h, juce::Component& child)
{
    // Scales artwork units to the window and cuts each result down to a whole pixel. In a window
    // half the artwork's size, the bypass button at 686, 10 with size 114 x 42 lands at 343, 5
    // with size 57 x 21.
    const auto W = (float) getWidth(), H = (float) getHeight();
    child.setBounds ((int) (x * W / k36art::artWidth), (int) (y * H / k36art::artHeight),
                     (int) (w * W / k36art::artWidth), (int) (h * H / k36art::artHeight));
}

void PluginEditor::placeAtLogical (float x, float y, float w, float h, juce::Component& child)
{
    // The same for logical units, which also span the whole window, so both kinds can be mixed in
    // one layout. At 1.5 times the logical size, x = 877 becomes 1315, cut down from 1315.5.
    const auto W = (float) getWidth(), H = (float) getHeight();
    child.setBounds ((int) (x * W / logicalWidth), (int) (y * H / logicalHeight),
                     (int) (w * W / logicalWidth), (int) (h * H / logicalHeight));
}

void PluginEditor::placeKnob (float x, float y, float w, float h, K36Slider& knob, LAFs::SliderLAF& laf)
{
    // The component is 36 artwork units taller than the knob's face, which leaves room for the
    // text box below it. The look is then told the face size without that strip, and uncut, so the
    // drawing scales smoothly while the bounds move in whole pixels.
    placeAtArtwork (x, y, w, h + 36.0f, knob);

    const auto W = (float) getWidth(), H = (float) getHeight();
    laf.setKnobGeometry ((float) knob.getWidth(), (float) knob.getHeight(),
                         w * W / k36art::artWidth, h * H / k36art::artHeight, 0.0f, 0.0f);
}

void PluginEditor::resized()
{
    const auto W = getWidth(), H = getHeight();
    uiScale = (float) W / logicalWidth;
    // An open menu keeps its own layout and only gets a new scale. Its backdrop needs the same
    // transform, or the two would drift apart.
    if (inlineMenu.isVisible())
    {
        inlineMenu.setTransform (juce::AffineTransform::scale (uiScale));
        inlineMenu.getBackdrop().setTransform (juce::AffineTransform::scale (uiScale));
    }

    writeUiWidth (W);

    placeAtLogical (8, 5, 226, 21, *bankBar);
    placeAtLogical (242, 5, 96, 21, abStrip);
    placeAtArtwork (686, 10, 114, 42, bypassButton);
    placeAtArtwork (820, 10, 132, 42, circuitSelector);
    placeAtArtwork (964, 10, 130, 42, channelModeSelector);
    placeAtArtwork (1106, 10, 108, 42, isolButton);
    placeAtArtwork (1234, 10, 144, 42, loadSelector);
    placeAtArtwork (1390, 10, 88, 42, ampButton);
    placeAtArtwork (1490, 10, 114, 42, matchButton);
    placeAtArtwork (1616, 10, 108, 42, scopeButton);
    placeAtLogical (877, 5, 24, 21, menuButton);
    placeAtLogical (877, 31, 24, 21, midiLearnButton);

    using namespace k36art;
    const std::pair<K36Slider*, ArtRect> knobs[] { { &bassKnob, bassKnobFace }, { &trebleKnob, trebleKnobFace },
                                                   { &shelfKnob, shelfKnobFace }, { &sourceKnob, sourceKnobFace },
                                                   { &inputKnob, inputKnobFace }, { &outputKnob, outputKnobFace } };
    for (size_t i = 0; i < 6; ++i)
        placeKnob (knobs[i].second.x, knobs[i].second.y, knobs[i].second.w, knobs[i].second.h, *knobs[i].first, *knobLafs[i]);

    placeAtLogical (381.5f, 332.5f, 79, 131, powerSwitch);
    // The 79 and 131 repeat the size in the placement above; the two have to change together.
    powerLaf.setGeometry ((float) powerSwitch.getWidth(), (float) powerSwitch.getHeight(),
                          79.0f * (float) W / logicalWidth, 131.0f * (float) H / logicalHeight, 0.0f, 0.0f);

    placeAtLogical (325, 45, 90, 185, leftValveZone);
    placeAtLogical (425, 47.5f, 90, 185, rightValveZone);
    placeAtLogical (737, 342.5f, 10, 10, inputLamp);

    versionWindow.setBounds (W / 4, H / 4, W / 2, H / 2);
    placeAtLogical (8, 32, 720, 368, *bankBrowser);

    // The mappings panel stays centred when the window is resized under it.
    if (midiMapPanel != nullptr)
        midiMapPanel->setBounds (k36p::MidiMapManagePanel::boundsInEditor (getWidth(), getHeight()));

    // The corner exists only once the editor has been made resizable. It keeps 16 pixels at any
    // scale and is raised on each resize, so children added since cannot cover it; false leaves
    // the keyboard focus alone.
    if (resizableCorner != nullptr)
    {
        resizableCorner->setBounds (W - 16, H - 16, 16, 16);
        resizableCorner->toFront (false);
    }
}

void PluginEditor::moved()
{
    // A window being dragged calls this many times. The limits are worked out again only when the
    // editor is on a display other than the cached one, and not at all while no display is found.
    if (const auto* display = findDisplay(); display != nullptr && display != cachedDisplay)
        applySizeLimits();
}
