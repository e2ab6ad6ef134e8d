/*
 * Runs the separate scope window: builds it on first use, feeds its view from the processor
 * through callbacks, and stores its place and switches. Changes made in the window go to
 * saveScopeState, while the editor's tick compares the stored open flag with what is on screen and
 * opens or hides the window to match. Access to the state tree holds processor.stateLock. The tick
 * also has the curves redrawn when the circuit settings, the load or the circuit index differ from
 * those last recorded.
 */
#include "editor/PluginEditor.h"
#include "core/CircuitEra.h"
#include "core/ParamIDs.h"
#include "engine/SpeakerLoad.h"

// The scope window never sees the processor: the editor hands its view five
// sources and keeps the window's state in the "scopeUI" child of the state tree.

namespace ScopeState
{
    static const juce::Identifier tree { "scopeUI" };
    static const juce::Identifier open { "open" }, x { "x" }, y { "y" }, w { "w" }, h { "h" },
                                  pin { "pin" }, zoom { "zoom" }, ghost { "ghost" }, meterIn { "meterIn" };
    constexpr int defaultX = 120, defaultY = 120, defaultW = 640, defaultH = 360;

    // A saved place off every display comes back where a fresh window opens. The size and
    // place are then fitted into the display the window opens on, so a state from a larger
    // screen (or a damaged one) never opens a window that covers or runs off the screen.
    static juce::Rectangle<int> fitToDisplay (juce::Rectangle<int> saved)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        auto topLeft = saved.getPosition();

        // The top left corner alone decides. A window that hangs over an edge keeps its corner
        // here and is pulled back below.
        if (! displays.getTotalBounds (true).contains (topLeft))
            topLeft = { defaultX, defaultY };

        const auto* display = displays.getDisplayForPoint (topLeft);
        const auto area = display != nullptr ? display->userArea
                                             : juce::Rectangle<int> (ScopeWindow::maxWidth, ScopeWindow::maxHeight);

        // The upper limit never falls below the minimum, as jlimit needs ordered bounds. On a
        // display with less room than the minimum, the minimum wins.
        const auto fit = [] (int value, int minimum, int maximum, int room)
        {
            return juce::jlimit (minimum, juce::jmax (minimum, juce::jmin (maximum, room)), value);
        };

        const auto width = fit (saved.getWidth(), ScopeWindow::minWidth, ScopeWindow::maxWidth, area.getWidth());
        const auto height = fit (saved.getHeight(), ScopeWindow::minHeight, ScopeWindow::maxHeight, area.getHeight());
        // With an area from 0 to 1920 and a fitted width of 640, a saved x of 1500 becomes 1280. A
        // window wider than the area starts at its left edge.
        const auto left = juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - width), topLeft.x);
        const auto top = juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - height), topLeft.y);
        return { left, top, width, height };
    }
}

// Creates the child on first request, without an undo step. The lock is re-entrant, so callers
// that already hold it for their own reads and writes may call this.
juce::ValueTree PluginEditor::getScopeUiState()
{
    const juce::ScopedLock sl (processor.stateLock);
    return processor.apvts.state.getOrCreateChildWithName (ScopeState::tree, nullptr);
}

PluginEditor::ScopeUiSettings PluginEditor::readScopeUiState()
{
    // One lock spans all the reads, so a state replaced under the same lock cannot mix old and new
    // values here.
    const juce::ScopedLock sl (processor.stateLock);
    const auto state = getScopeUiState();
    ScopeUiSettings settings;

    settings.open = (bool) state.getProperty (ScopeState::open, false);
    settings.bounds = { (int) state.getProperty (ScopeState::x, ScopeState::defaultX),
                        (int) state.getProperty (ScopeState::y, ScopeState::defaultY),
                        (int) state.getProperty (ScopeState::w, ScopeState::defaultW),
                        (int) state.getProperty (ScopeState::h, ScopeState::defaultH) };
    settings.pin = (bool) state.getProperty (ScopeState::pin, true);
    settings.zoom = (double) state.getProperty (ScopeState::zoom, (double) ScopeView::defaultZoomDb);
    settings.ghost = (bool) state.getProperty (ScopeState::ghost, false);
    settings.meterIn = (bool) state.getProperty (ScopeState::meterIn, false);
    return settings;
}

void PluginEditor::saveScopeState (bool open)
{
    const juce::ScopedLock sl (processor.stateLock);
    auto state = getScopeUiState();

    // setProperty sends nothing for an unchanged value.
    state.setProperty (ScopeState::open, open, nullptr);

    // Without a window there is no place to record, so the stored bounds and switches stay as they
    // are and just the open flag is written.
    if (scopeWindow == nullptr)
        return;

    const auto bounds = scopeWindow->getBounds();
    auto& view = scopeWindow->view;
    state.setProperty (ScopeState::x, bounds.getX(), nullptr);
    state.setProperty (ScopeState::y, bounds.getY(), nullptr);
    state.setProperty (ScopeState::w, bounds.getWidth(), nullptr);
    state.setProperty (ScopeState::h, bounds.getHeight(), nullptr);
    state.setProperty (ScopeState::pin, view.pinButton.getToggleState(), nullptr);
    state.setProperty (ScopeState::ghost, view.flatButton.getToggleState(), nullptr);
    state.setProperty (ScopeState::zoom, (double) view.getZoomDb(), nullptr);
    state.setProperty (ScopeState::meterIn, view.isMeterIn(), nullptr);
}

ScopeView::Meters PluginEditor::readMeters() const
{
    ScopeView::Meters meters;

    // Levels count while audio blocks arrive; at an age of 251 ms or more they keep the defaults
    // of Meters. The match values below are passed on regardless.
    if (now() - processor.lastBlockTimeMs.load() < 251)
    {
        meters.level0 = processor.meterInputDb.load();
        meters.level1 = processor.meterPostInputDb.load();
        meters.level2 = processor.meterOutputDb.load();
    }

    meters.matchDb = processor.matchGainDb.load();
    meters.matchOn = plainValue (ParamIDs::match) > 0.5f;
    return meters;
}

void PluginEditor::openScopeWindow()
{
    // This block runs once, since closing hides the window and does not destroy it.
    if (scopeWindow == nullptr)
    {
        scopeWindow = std::make_unique<ScopeWindow>();
        auto& window = *scopeWindow;
        auto& view = window.view;

        view.circuitSource = [this] { return processor.getCircuitParameters(); };
        view.loadSource = [this]
        {
            return k36e::SpeakerLoad::ohmsForLoadStep ((int) std::lround (plainValue (ParamIDs::load)));
        };
        view.eraSource = [this] { return eraForCircuit (processor.getCircuitIndex()); };
        view.metersSource = [this] { return readMeters(); };
        view.onStateChanged = [this] { saveScopeState (true); };

        window.onClose = [this]
        {
            if (scopeWindow != nullptr)
            {
                // Stores the last bounds with the closed flag. Were the flag left true, the next
                // tick would open the window again.
                saveScopeState (false);
                scopeWindow->setVisible (false);
            }

            scopeButton.setToggleState (false, juce::dontSendNotification);
        };
        window.onBoundsChanged = [this]
        {
            // A move while hidden is not saved, as saving here would mark the window as open.
            if (scopeWindow != nullptr && scopeWindow->isVisible())
                saveScopeState (true);
        };
        view.pinButton.onClick = [this]
        {
            scopeWindow->setPinned (scopeWindow->view.pinButton.getToggleState());
            saveScopeState (true);
        };
        view.flatButton.onClick = [this]
        {
            scopeWindow->view.refreshCurves();
            saveScopeState (true);
        };
        view.zoomButton.onClick = [this]
        {
            scopeWindow->view.cycleZoom (+1);
            saveScopeState (true);
        };
        view.zoomButton.onRightClick = [this]
        {
            scopeWindow->view.cycleZoom (-1);
            saveScopeState (true);
        };

        const auto saved = readScopeUiState();
        // Restoring the toggles must not run their onClick handlers, which would save a half
        // restored state.
        view.pinButton.setToggleState (saved.pin, juce::dontSendNotification);
        view.setZoom ((float) saved.zoom);
        view.flatButton.setToggleState (saved.ghost, juce::dontSendNotification);
        view.setMeterIn (saved.meterIn);
        view.repaint();

        window.setAlwaysOnTop (view.pinButton.getToggleState());
    }

    // The saved place is applied at every showing, so a closed window reopens where it was.
    scopeWindow->showAt (ScopeState::fitToDisplay (readScopeUiState().bounds));
    bringScopeToFrontAsync();
    scopeWindow->view.refreshCurves();
    scopeButton.setToggleState (true, juce::dontSendNotification);
    // Records the bounds as fitted to the display, and sets the flag so that the tick agrees with
    // the visible window.
    saveScopeState (true);
}

void PluginEditor::bringScopeToFrontAsync()
{
    // The call runs later on the message thread, when the editor may be gone; the weak reference
    // then turns it into nothing.
    juce::MessageManager::callAsync ([safeThis = juce::WeakReference<PluginEditor> (this)]
    {
        if (safeThis != nullptr && safeThis->scopeWindow != nullptr)
            safeThis->scopeWindow->toFront (true);
    });
}

bool PluginEditor::isScopeInFront() const
{
    if (scopeWindow == nullptr || ! scopeWindow->isVisible())
        return false;

    if (scopeWindow->isAlwaysOnTop())
        return true;

    // The framework keeps its desktop windows in the order they were last brought to front
    // (a click in one brings it). Its active-window flag is no guide: beside a plug-in
    // editor, which is no top-level window of the framework, it stays with the scope.
    auto& desktop = juce::Desktop::getInstance();
    int scopeIndex = -1, editorIndex = -1;

    // A higher desktop index is nearer the front.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        if (desktop.getComponent (i) == scopeWindow.get())            scopeIndex = i;
        if (desktop.getComponent (i) == getTopLevelComponent())       editorIndex = i;
    }

    // An editor whose top-level component is not among the framework's desktop windows has no
    // index to compare, and the visible scope then counts as in front.
    return editorIndex < 0 || scopeIndex > editorIndex;
}

void PluginEditor::refreshScopeCurvesIfChanged()
{
    if (scopeWindow == nullptr || ! scopeWindow->isVisible())
        return;

    const auto p = processor.getCircuitParameters();
    const auto load = (int) (plainValue (ParamIDs::load) + 0.5f);
    const auto circuit = processor.getCircuitIndex();
    const auto& last = lastCircuitParams;

    const auto same = k36::sameCircuitSettings (p, last) && load == lastScopeLoad && circuit == lastScopeCircuit;
    if (same)
        return;

    // Recorded so that the next tick with the same values stops at the check above.
    lastCircuitParams = p;
    lastScopeLoad = load;
    lastScopeCircuit = circuit;
    scopeWindow->view.refreshCurves();
}
