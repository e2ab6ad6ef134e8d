/*
 * Drives the editor from a timer. Each tick collects reports and state changes from the processor,
 * then brings the controls, lamps, hover help, scope window and valve glow up to date, with
 * repaints mostly limited to what changed. Messages, knob read-outs and hover help share the
 * status strip: a held message postpones read-outs and the general hover help until its time is
 * over. The mouse position is read once per tick and shared by its hit tests. A click on the About
 * overlay just clears a flag, which the next tick applies.
 */
#include "editor/PluginEditor.h"
#include "editor/EditorTexts.h"
#include "editor/widgets/UiPalette.h"
#include "core/GlobalSettings.h"
#include "core/ParamIDs.h"
#include "engine/SpeakerLoad.h"
#include "processor/ProcessorSettings.h"

#include <cmath>

namespace
{
    // Audio-thread fields older than this count as silence: the host stopped processing.
    constexpr juce::uint32 staleAfterMs = 250;

    // The 4 s breathing of the ISOL and BYPASS lamps, 0..1.
    float breathAt (juce::uint32 now)
    {
        // Gives 0 at the start of a period, 0.5 after 1000 ms and 1 after 2000 ms. The remainder
        // is taken on the integer, so precision does not drop as the clock grows.
        return 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) (now % 4000) / 4000.0f);
    }

    int roundedIndex (float plain)
    {
        // The cast truncates, so 0.5 is added first: 2.7 becomes 3 and 2.4 becomes 2. This rounds
        // correctly for values from zero up.
        return (int) (plain + 0.5f);
    }

    // Each update repaints only what changed: setMode repaints for its text and states, this for the lamp.
    void setLitColour (ModeButton& selector, juce::Colour colour)
    {
        if (selector.litColour != colour)
        {
            selector.litColour = colour;
            selector.repaint();
        }
    }

    float smoothStep (float e0, float e1, float x)
    {
        // The clamp gives 0 below e0 and 1 above e1; the two edges must differ. With edges 0 and
        // 0.65, x = 0.325 gives u = 0.5 and a result of 0.5.
        const auto u = juce::jlimit (0.0f, 1.0f, (x - e0) / (e1 - e0));
        return u * u * (3.0f - 2.0f * u);
    }
}

//==============================================================================
void PluginEditor::timerCallback (int timerID)
{
    if (timerID == tickTimer)
    {
        tick();
    }
    else if (timerID == learnTimer)
    {
        // The timer ends itself once learn mode is off. Until then the whole editor is repainted,
        // which keeps the learn marks current as mappings arrive.
        if (! processor.midiMap.learnMode)
            stopTimer (learnTimer);
        else
            repaint();
    }
}

void PluginEditor::tick()
{
    // One position serves the whole tick, so its hit tests cannot disagree while the mouse moves.
    // The guard drops it on leaving, and mouse events between ticks ask for a fresh one.
    tickPointer = { true, environment.mousePosition() };
    const juce::ScopeGuard forgetPointer { [this] { tickPointer = {}; } };

    // The shown flag is the wish and aboutShownApplied is what the screen has; comparing the two
    // applies each change once.
    if (versionWindow.shown != aboutShownApplied)
    {
        setAboutHidden (! versionWindow.shown);
        aboutShownApplied = versionWindow.shown;
        repaint();
    }

    updateHoverHelp();

    // Shown as a held message, so that the general hover help of the following ticks does not
    // replace it at once.
    if (processor.midiMap.takeSaveFailureReport())
        showMessage (k36p::MidiMap::saveFailedMessage, messageHoldMs);

    if (const auto setAside = SettingsFile::takeSetAsideReport(); setAside.isNotEmpty())
        showMessage (setAside, messageHoldMs);

    // A new generation means that everything derived from the state is taken afresh: the reference
    // values for the modified dot, the name and the A/B strip. Several changes between two ticks
    // are handled once, with the latest values.
    if (const auto generation = (juce::uint32) processor.stateGeneration.load(); generation != lastStateGeneration)
    {
        lastStateGeneration = generation;
        const auto& ab = processor.abCompare;
        abSnapshot = juce::jlimit (0, 1, ab.current) == 0 ? ab.allValuesA : ab.allValuesB;

        juce::String name;
        {
            // The name is copied under the lock and used after it, so the lock is not held during
            // the interface calls.
            const juce::ScopedLock sl (processor.stateLock);
            name = processor.loadedPresetName;
        }
        showLoadedName (name.isEmpty() ? juce::String ("INIT") : name);
        bankBrowser->hideSavePanel();
        abStrip.setCurrent (processor.abCompare.current);

        updateModifiedDot();
        // The new state may carry another width, so the one on screen is written into it.
        writeUiWidth (getWidth());
    }

    // The button follows the parameter without a notification, so it does not send the value back
    // as a user's change.
    if (const auto on = plainValue (ParamIDs::match) > 0.5f; on != matchButton.getToggleState())
        matchButton.setToggleState (on, juce::dontSendNotification);

    refreshControlStates();

    const auto t = now();
    {
        auto mode = processor.effectiveChannelMode.load();
        // Codes of 5 and above are treated as 0, as in updateAmpStatus.
        if (mode >= 5)
            mode = 0;

        const auto applicable = mode != 0;
        auto repaintDue = false;

        if (applicable != isolButton.applicable)
        {
            isolButton.applicable = applicable;
            repaintDue = true;
        }

        // Every overlay (About, the mappings panel) keeps it hidden with the rest.
        if (overlayHiddenChildren.empty() && ! isMidiMapPanelShown() && ! isAboutOverlayUp()
            && isolButton.isVisible() != applicable)
            isolButton.setVisible (applicable);

        if (const auto isolate = processor.isolateOn.load(); isolate != isolButton.getToggleState())
        {
            isolButton.setToggleState (isolate, juce::dontSendNotification);
            repaintDue = true;
        }

        // While isolate is on, the lamp is repainted at every tick for its breathing. Switching it
        // off causes one more repaint to clear it, and after that a repaint needs a real change.
        if (processor.isolateOn.load())
        {
            isolButton.breath = breathAt (t);
            isolButton.breathing = true;
            isolButton.repaint();
        }
        else if (isolButton.breathing || isolButton.breath > 0.0f)
        {
            isolButton.breathing = false;
            isolButton.breath = 0.0f;
            isolButton.repaint();
        }
        else if (repaintDue)
        {
            isolButton.repaint();
        }
    }

    if (bypassButton.getToggleState())
    {
        bypassButton.glow = breathAt (t);
        bypassButton.repaint();
    }
    else if (bypassButton.glow > 0.0f)
    {
        bypassButton.glow = 0.0f;
        bypassButton.repaint();
    }

    // Read-outs that readoutDue put off are retried here. The code is cleared before the call,
    // because the update may be refused again and must then be able to store its code anew.
    if (pendingReadout != 0 && t - pendingReadoutAt > 40 && ! messageHolds())
    {
        const auto code = pendingReadout;
        pendingReadout = 0;
        pendingReadoutAt = t;

        if (code == 1)       updateBassReadout();
        else if (code == 2)  updateTrebleReadout();
        else if (code == 3)  updateSourceReadout();
    }

    keepOpeningSize();

    {
        // The stored flag leads, so a newly loaded state can open or close the window. When it
        // closes here the flag is already false, and the save adds the last bounds and switches.
        const auto open = readScopeUiState().open;

        // Only the first opening makes a new desktop window, so only it waits for the host's.
        if (open && (scopeWindow == nullptr ? hostWindowWatch.isReady (now()) : ! scopeWindow->isVisible()))
        {
            openScopeWindow();
        }
        else if (! open && scopeWindow != nullptr && scopeWindow->isVisible())
        {
            saveScopeState (false);
            scopeWindow->setVisible (false);
            scopeButton.setToggleState (false, juce::dontSendNotification);
        }
    }

    refreshScopeCurvesIfChanged();
    // Kept for mouseDown, which needs the order from before the click, because the click itself
    // can bring the editor forward.
    scopeInFrontAtLastTick = isScopeInFront();

    if (const auto index = processor.getCircuitIndex(); index != shownCircuit)
    {
        shownCircuit = index;
        setVintage (index);
        refreshCircuitSelector();
        repaint();
    }

    updateValveGlow();
}

//==============================================================================
bool PluginEditor::messageHolds()
{
    // A signed difference survives the counter's 49-day wrap; the flag ends the hold for
    // good, so an expired deadline never reads as future again 24.8 days later.
    if (statusHolding && (juce::int32) (statusHoldUntil - now()) <= 0)
        statusHolding = false;

    return statusHolding;
}

// With a hold of 0 the text is shown at once, and a hold already running is neither extended nor
// ended.
void PluginEditor::showMessage (const juce::String& text, juce::uint32 holdMs)
{
    if (holdMs > 0)
    {
        statusHoldUntil = now() + holdMs;
        statusHolding = true;

        // Moves made before the message (the knobs a load or a switch turned) are what it
        // reports; only moves during the hold are read out after it.
        pendingReadout = 0;
    }

    setStatusText (text);
}

void PluginEditor::setStatusText (const juce::String& text)
{
    // Callers may pass the same text at every tick; without this check the strip would be
    // repainted each time.
    if (text == statusText)
        return;

    statusText = text;
    // Rounded outwards and widened by a pixel, so the soft edges of the strip are repainted too.
    repaint (getStatusStripArea().getSmallestIntegerContainer().expanded (1));
}

bool PluginEditor::isCoveredAt (juce::Point<int> position, const juce::Component& control) const
{
    // A cover does not count against itself or the components inside it, so a button in the
    // browser can still be hovered while the browser is up. The mappings panel is null until its
    // first showing.
    const juce::Component* coverers[] { bankBrowser.get(), &inlineMenu.getBackdrop(), &inlineMenu,
                                        midiMapPanel.get(), &versionWindow };

    for (const auto* cover : coverers)
        if (cover != nullptr && cover != &control && ! cover->isParentOf (&control) && cover->isVisible()
            && getLocalArea (cover, cover->getLocalBounds()).contains (position))
            return true;

    return false;
}

std::optional<juce::Point<int>> PluginEditor::mousePosition() const
{
    return tickPointer.taken ? tickPointer.position : environment.mousePosition();
}

bool PluginEditor::isMouseOverControl (const juce::Component& control) const
{
    const auto position = mousePosition();
    if (! position.has_value() || ! control.isVisible())
        return false;

    // The control's area is converted to editor coordinates, the ones the mouse position is
    // compared in.
    return getLocalArea (&control, control.getLocalBounds()).contains (*position) && ! isCoveredAt (*position, control);
}

juce::Component* PluginEditor::findHoveredControl() const
{
    for (auto& [control, text] : hoverTexts)
        if (isMouseOverControl (*control))
            return control;

    return nullptr;
}

void PluginEditor::updateHoverHelp()
{
    // The browser shows its own help.
    if (bankBrowser->isVisible() && isMouseOverControl (*bankBrowser))
        return;

    auto* hovered = findHoveredControl();

    // The pending flag forces one update although the mouse still rests on the same control, as
    // after toggleTooltips.
    if (hovered == lastHoveredControl && ! hoverRefreshPending)
        return;

    // Leaving before lastHoveredControl is stored keeps the change open, so the help text appears
    // at the first tick after the hold.
    if (messageHolds())
        return;

    hoverRefreshPending = false;
    lastHoveredControl = hovered;

    if (tooltipsEnabled.load() != 0)
        setStatusText (hovered != nullptr ? hoverTexts[hovered] : EditorTexts::get (EditorTexts::welcome));
    else
        setStatusText ({});
}

void PluginEditor::showHoverText (juce::Component* control)
{
    if (tooltipsEnabled.load() == 0)
        return;

    if (const auto found = hoverTexts.find (control); found != hoverTexts.end())
        setStatusText (found->second);
}

void PluginEditor::mouseEnter (const juce::MouseEvent& e)
{
    // Nothing is recorded during a hold, so updateHoverHelp still sees the new control as a change
    // afterwards.
    if (messageHolds())
        return;

    if (hoverTexts.count (e.eventComponent) != 0)
    {
        lastHoveredControl = e.eventComponent;
        showHoverText (e.eventComponent);
    }
}

void PluginEditor::mouseExit (const juce::MouseEvent&) {}

void PluginEditor::mouseDown (const juce::MouseEvent& e)
{
    // The panel stays visible until the next tick, so isAboutOverlayUp is still true below and the
    // closing click does not toggle the tooltips as well.
    if (isAboutOverlayUp() && ! isMouseOverControl (versionWindow.link))
        versionWindow.shown = false;

    if (e.eventComponent == &scopeButton)
        scopeInFrontAtPress = scopeInFrontAtLastTick;

    const auto position = e.getEventRelativeTo (this).position;

    if (e.mods.isRightButtonDown() || e.eventComponent != this || isAboutOverlayUp())
        return;

    if (isMidiMapPanelShown() || bankBrowser->isVisible())
        return;

    // A second press within 60 ms is ignored, so the help does not flip straight back.
    if (! inlineMenu.isVisible()
        && ! processor.midiMap.learnMode
        && now() - lastTooltipToggle > 60
        && getStatusStripArea().contains (position))
    {
        lastTooltipToggle = now();
        toggleTooltips();
    }
}

juce::Rectangle<float> PluginEditor::getStatusStripArea() const
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    // Given in the 1818 by 990 design. In a 909 by 495 window the strip starts at 53.5, 461.5 and
    // measures 802 by 28.
    return { 107.0f * W / 1818.0f, 923.0f * H / 990.0f, 1604.0f * W / 1818.0f, 56.0f * H / 990.0f };
}

void PluginEditor::toggleTooltips()
{
    // Another editor may toggle at the same moment: flip whatever is there.
    auto old = tooltipsEnabled.load();
    // A failed exchange reloads old, so after the loop it holds the value that was really replaced
    // and newValue is the one put in its place.
    while (! tooltipsEnabled.compare_exchange_weak (old, old != 0 ? 0 : 1)) {}
    const auto newValue = old != 0 ? 0 : 1;

    // A file that cannot be written leaves the switch changed for this process only.
    if (auto settings = openGlobalSettings())
    {
        settings->setValue ("tooltip_on", newValue);
        settings->saveIfNeeded();
    }

    // Makes the next updateHoverHelp run even with the mouse at rest, so the text appears or
    // disappears without a move.
    lastHoveredControl = nullptr;
    hoverRefreshPending = true;
    repaint();
}

//==============================================================================
void PluginEditor::refreshControlStates()
{
    updateChannelModeSelector();
    updateLoadSelector();
    updateAmpStatus();
    refreshCircuitSelector();
    updateAuditionMask();
    updateModifiedDot();
}

void PluginEditor::updateChannelModeSelector()
{
    if (isAboutOverlayUp())
        return;

    using namespace EditorTexts;
    const auto& palette = UiPalette::get();
    const auto channels = processor.getPreparedChannelCount();

    if (channels == 1)
    {
        setLitColour (channelModeSelector, palette[43]);
        channelModeSelector.setMode ("MONO", true, false);
        hoverTexts[&channelModeSelector] = get (channelModeMono);
    }
    else if (channels > 2)
    {
        setLitColour (channelModeSelector, palette[43]);
        channelModeSelector.setMode ("MULTI", true, false);
        hoverTexts[&channelModeSelector] = get (channelModeMulti);
    }
    else
    {
        // Reached with two channels and also with a count of 0. The clamp keeps the index within
        // the five colours.
        const auto mode = juce::jlimit (0, 4, roundedIndex (plainValue (ParamIDs::chanmode)));
        const juce::Colour colours[] { palette[43], juce::Colour (0xFF56B4E9u), juce::Colour (0xFF56B4E9u),
                                       juce::Colour (0xFFDFE9F2u), juce::Colour (0xFFDFE9F2u) };
        setLitColour (channelModeSelector, colours[mode]);
        channelModeSelector.setMode (channelModes[mode], true, true);
        hoverTexts[&channelModeSelector] = get (channelModeHelp[mode]);
    }


    // The mode can change under a resting mouse, which updateHoverHelp does not notice, so an
    // outdated text is replaced here.
    if (channels >= 2 && isMouseOverControl (channelModeSelector) && statusText != hoverTexts[&channelModeSelector])
        showHoverText (&channelModeSelector);
}

void PluginEditor::updateLoadSelector()
{
    using namespace EditorTexts;
    const auto step = juce::jlimit (0, 5, roundedIndex (plainValue (ParamIDs::load)));

    // Step 0 reads plain LOAD; the other steps add their ohms with one decimal.
    loadSelector.setMode (step == 0 ? juce::String ("LOAD") : "LOAD " + juce::String (k36e::SpeakerLoad::ohmsForLoadStep (step), 1), step > 0, true);
    hoverTexts[&loadSelector] = get (loadHelp[step]);

    if (isMouseOverControl (loadSelector) && statusText != hoverTexts[&loadSelector])
        showHoverText (&loadSelector);
}

void PluginEditor::updateAmpStatus()
{
    using namespace EditorTexts;
    const auto step = roundedIndex (plainValue (ParamIDs::load));
    auto mode = processor.effectiveChannelMode.load();
    if (mode >= 5)
        mode = 0;

    // The button needs both a load step above 0 and channel mode 0.
    const auto available = step > 0 && mode == 0;
    const auto live = processor.isAmpRateOk();
    const auto overdriven = live && processor.ampOverdriven.load();

    ampButton.setEnabled (available);
    // Opacity tells three cases apart: 1 when available and live, 0.7 when available but not live,
    // 0.35 when not available.
    const auto alpha = available ? (live ? 1.0f : 0.7f) : 0.35f;
    // Compared in steps of 1/255, the precision a component keeps its alpha in. Comparing floats
    // would set 0.7 or 0.35 again at every tick.
    if (juce::roundToInt (alpha * 255.0f) != juce::roundToInt (ampButton.getAlpha() * 255.0f))
        ampButton.setAlpha (alpha);

    const auto ampColour = overdriven ? juce::Colour (0xFFD55E00u) : live ? UiPalette::get()[43] : juce::Colour (0xFF8F7AD6u);
    if (ampButton.litColour != ampColour)
    {
        ampButton.litColour = ampColour;
        ampButton.repaint();
    }

    // The channel mode is named first as the obstacle, then the missing load. With neither in the
    // way, the text tells live from offline.
    hoverTexts[&ampButton] = get (mode != 0 ? ampPartMode
                                            : available ? (live ? ampLive : ampOffline) : ampNeedsLoad);

    // The lamp appears when the button is available, live and switched on, and then shows whether
    // the amp is overdriven.
    const auto lampState = (available && live && ampButton.getToggleState())
                               ? (overdriven ? InputOverloadLamp::overdriven : InputOverloadLamp::unlit)
                               : InputOverloadLamp::hidden;
    inputLamp.state = lampState;

    // Under an overlay the lamp stays hidden with the rest; the first tick after it catches up.
    if (overlayHiddenChildren.empty())
        inputLamp.setVisible (lampState != InputOverloadLamp::hidden);

    if (inputLamp.state != shownLampState)
    {
        shownLampState = inputLamp.state;
        inputLamp.repaint();
    }

    hoverTexts[&inputLamp] = get (EditorTexts::inputLamp);
    const auto valveText = get (processor.getCircuitIndex() == 1 ? valveTriode : valvePentode);
    hoverTexts[&leftValveZone] = valveText;
    hoverTexts[&rightValveZone] = valveText;
}

void PluginEditor::refreshCircuitSelector()
{
    using namespace EditorTexts;
    const auto index = processor.getCircuitIndex();

    setLitColour (circuitSelector, vintageLampColours[(size_t) index]);
    circuitSelector.setMode (circuitModes[index], true, true);
    hoverTexts[&circuitSelector] = get (circuitHelp[index]);
    hoverTexts[&shelfKnob] = get (index == 0 ? shelf1952 : shelf1957);

    // These two show their own help at every tick while the mouse rests on them, messages or not.
    if (isMouseOverControl (circuitSelector))
        showHoverText (&circuitSelector);

    if (isMouseOverControl (shelfKnob))
        showHoverText (&shelfKnob);
}

//==============================================================================
int PluginEditor::auditionMaskFor (const juce::Component* hovered, juce::ModifierKeys mods) const
{
    // Auditioning needs Ctrl and Alt together. Over a trim knob the mask holds that knob's bit,
    // and with Shift added it holds both trims.
    if (hovered == nullptr || ! (mods.isCtrlDown() && mods.isAltDown()))
        return 0;

    const auto over = [hovered] (const juce::Component& c) { return hovered == &c; };

    if (over (bassKnob))     return PluginProcessor::auditionBass;
    if (over (trebleKnob))   return PluginProcessor::auditionTreble;
    if (over (sourceKnob))   return PluginProcessor::auditionSource;
    if (over (loadSelector)) return PluginProcessor::auditionLoad;

    if (over (inputKnob) || over (outputKnob))
    {
        if (mods.isShiftDown())
            return PluginProcessor::auditionInput | PluginProcessor::auditionOutput;

        return over (inputKnob) ? PluginProcessor::auditionInput : PluginProcessor::auditionOutput;
    }

    return 0;
}

void PluginEditor::updateAuditionMask()
{
    // Stays null when the mouse is over none of these controls, which gives mask 0, so moving away
    // or releasing the keys ends the audition at the next tick.
    const juce::Component* hovered = nullptr;

    for (const auto* control : std::initializer_list<const juce::Component*> { &bassKnob, &trebleKnob, &sourceKnob,
                                                                               &loadSelector, &inputKnob, &outputKnob })
    {
        if (isMouseOverControl (*control))
        {
            hovered = control;
            break;
        }
    }

    applyAuditionMask (auditionMaskFor (hovered, environment.modifierKeys()));
}

void PluginEditor::applyAuditionMask (int mask)
{
    // This runs at every tick, so an unchanged mask must stop here before the store and the
    // redraws.
    if (mask == shownAuditionMask)
        return;

    shownAuditionMask = mask;
    processor.auditionMask.store (mask);

    const std::pair<K36Slider*, int> knobs[] { { &bassKnob, PluginProcessor::auditionBass },
                                               { &trebleKnob, PluginProcessor::auditionTreble },
                                               { &sourceKnob, PluginProcessor::auditionSource },
                                               { &inputKnob, PluginProcessor::auditionInput },
                                               { &outputKnob, PluginProcessor::auditionOutput } };
    for (auto [knob, bit] : knobs)
    {
        if (const auto on = (mask & bit) != 0; on != knob->highlight)
        {
            knob->highlight = on;
            knob->repaint();
        }
    }

    if (const auto dim = (mask & PluginProcessor::auditionLoad) != 0; dim != loadSelector.dimmed)
    {
        loadSelector.dimmed = dim;
        loadSelector.repaint();
    }

    if (scopeWindow != nullptr && scopeWindow->isVisible())
    {
        // Recorded along with the redraw, so refreshScopeCurvesIfChanged later in the same tick
        // does not draw the same settings again.
        lastCircuitParams = processor.getCircuitParameters();
        scopeWindow->view.refreshCurves();
    }
}

void PluginEditor::updateModifiedDot()
{
    // Before the first snapshot there is nothing to compare with, and the dot stays as it is.
    if (abSnapshot.empty())
        return;

    auto changed = false;
    for (const auto& [id, stored] : abSnapshot)
    {
        // A stored ID without a matching parameter is skipped and cannot set the dot.
        if (auto* value = processor.apvts.getRawParameterValue (id))
        {
            const auto current = value->load();
            // A NaN on either side counts as a change.
            if (! (current == stored))
            {
                changed = true;
                break;
            }
        }
    }

    modified = changed;
    bankBar->setModified (modified);
}

void PluginEditor::updateValveGlow()
{
    const auto t = now();
    float levels[2] { 0.0f, 0.0f };

    // Levels from a stopped host count as zero, so the glow fades out and does not freeze at its
    // last value.
    if (t - processor.lastBlockTimeMs.load() <= staleAfterMs)
        for (size_t i = 0; i < 2; ++i)
            levels[i] = processor.headroomLamps[i].load();

    float shaped[2];
    for (size_t i = 0; i < 2; ++i)
    {
        auto& glow = valveGlows[i];
        // The held level falls on a squared curve and reaches zero after 680 ms. A held 0.8 is at
        // 0.25 * 0.8 = 0.2 after 340 ms.
        const auto fade = juce::jlimit (0.0f, 1.0f, (float) (t - glow.heldAt) / 680.0f);
        const auto decayed = (1.0f - fade) * (1.0f - fade) * glow.held;

        if (levels[i] >= decayed)
        {
            // A level at or above the decayed one restarts the hold, so the glow rises at once and
            // only falls gradually.
            glow.held = levels[i];
            glow.heldAt = t;
            glow.shown = levels[i];
        }
        else
        {
            glow.shown = decayed;
        }

        // The exponent lifts low levels: 0.2 becomes about 0.38.
        shaped[i] = std::pow (juce::jlimit (0.0f, 1.0f, glow.shown), 0.6f);
    }

    // Each channel has two glows, in the order paint draws them: the first rises from 0 to 0.65,
    // the second from 0.55 to 1, with a short overlap. A shaped level of 0.38 lights the first to
    // about 0.63 and leaves the second dark.
    const std::array<float, 4> alphas { smoothStep (0.0f, 0.65f, shaped[0]), smoothStep (0.55f, 1.0f, shaped[0]),
                                        smoothStep (0.0f, 0.65f, shaped[1]), smoothStep (0.55f, 1.0f, shaped[1]) };

    auto changed = false;
    // Compared with the values last painted, not last computed, so the small steps of a slow fade
    // add up until they pass 1/255.
    for (size_t i = 0; i < 4; ++i)
        changed = changed || std::abs (alphas[i] - valveGlowAlphas[i]) > 1.0f / 255.0f;

    if (! changed)
        return;

    valveGlowAlphas = alphas;

    // Only where the glows can light (within the top 512/990 of the window).
    const auto H = getHeight();
    repaint (getValveGlowArea().getIntersection ({ 0, 0, getWidth(), juce::jmin (H, juce::roundToInt ((float) H * 0.51717174f)) }));
}
