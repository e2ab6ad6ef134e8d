#pragma once

#include "browser/VLBankBar.h"
#include "browser/VLBankBrowser.h"
#include "editor/HostWindowWatch.h"
#include "editor/VersionWindowGui.h"
#include "editor/widgets/ABStrip.h"
#include "editor/widgets/ButtonLAF.h"
#include "editor/widgets/HamburgerButton.h"
#include "editor/widgets/InlineMenu.h"
#include "editor/widgets/InputOverloadLamp.h"
#include "editor/widgets/IsolButton.h"
#include "editor/widgets/K36Slider.h"
#include "editor/widgets/MToggleButton.h"
#include "editor/widgets/MidiLearnButton.h"
#include "editor/widgets/ModeButton.h"
#include "editor/widgets/OverlaySnapshot.h"
#include "editor/widgets/ScaledArtwork.h"
#include "editor/widgets/ScopeButton.h"
#include "editor/widgets/SliderLAF.h"
#include "engine/CircuitParameters.h"
#include "engine/K36Engine.h"
#include "midi/ui/MidiLearnWiring.h"
#include "midi/ui/MidiMapManagePanel.h"
#include "processor/PluginProcessor.h"
#include "scope/ScopeWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

//==============================================================================
/** The plug-in's main window. It polls the processor on a 33 ms tick instead
    of listening to it, binds the knobs and the In/Out and Amp switches through
    attachments, and sets Circuit, Channel Mode, Load and Match from its own
    click handlers as host gestures.

    Geometry is given in a 909 x 495 logical space or in the 1818 x 990 space of
    the artwork; both scale with the window, each bound in single precision and
    truncated toward zero.

    Members are public so that the editor's other parts (menu, About window,
    A/B strip, MIDI learn wiring) and the tests can reach them. Message thread only.
*/
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::MultiTimer
{
public:
    struct Environment;

    // The environment's empty functions take the real clock, mouse and keys.
    explicit PluginEditor (PluginProcessor&);
    PluginEditor (PluginProcessor&, Environment);
    ~PluginEditor() override;

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void moved() override;
    void timerCallback (int timerID) override;

    enum TimerIds { tickTimer = 0, learnTimer = 3 };
    static constexpr int tickIntervalMs = 33;
    static constexpr int learnIntervalMs = 100;

    static constexpr float logicalWidth = 909.0f, logicalHeight = 495.0f;
    static constexpr int minimumWidth = 909, maximumWidth = 1818;

    static constexpr juce::uint32 startupTextHoldMs = 8000;
    static constexpr juce::uint32 messageHoldMs = 4000;

    //==============================================================================
    // Size rules (PluginEditorSize.cpp).
    void applySizeLimits();
    int getInitialWidth();
    static int getMaxWidthForDisplay (const juce::Displays::Display*);
    const juce::Displays::Display* findDisplay() const;
    bool saveWidthAsDefault();
    void writeUiWidth (int width);

    void setVintage (int circuitIndex);
    void placeAtArtwork (float x, float y, float w, float h, juce::Component&);
    void placeAtLogical (float x, float y, float w, float h, juce::Component&);
    void placeKnob (float x, float y, float w, float h, K36Slider&, LAFs::SliderLAF&);
    void setupKnob (LAFs::SliderLAF&, K36Slider&);
    void setupPowerSwitch (MToggleButton&, LAFs::ButtonLAF&);
    void bringScopeToFrontAsync();

    //==============================================================================
    // Tick, status line and hover help (PluginEditorTick.cpp, PluginEditorPaint.cpp).
    void tick();
    void updateHoverHelp();
    void showHoverText (juce::Component*);
    void toggleTooltips();
    juce::Rectangle<float> getStatusStripArea() const;
    // True while a held message owns the line; clears the holding flag once its time is past.
    bool messageHolds();
    void showMessage (const juce::String& text, juce::uint32 holdMs);
    // Sets the line's text, repainting only the strip and only when the text changed.
    void setStatusText (const juce::String& text);

    // The selectors, AMP, the audition mask and the modified dot, each in line with the processor.
    void refreshControlStates();
    void updateChannelModeSelector();
    void updateLoadSelector();
    void updateAmpStatus();
    void refreshCircuitSelector();
    void updateAuditionMask();
    void applyAuditionMask (int mask);
    int auditionMaskFor (const juce::Component* hovered, juce::ModifierKeys) const;
    void updateModifiedDot();
    void updateValveGlow();

    // The hover-text control under the mouse (or under one of its children), or none.
    // A control under the bank browser, a menu or a panel is not under the mouse.
    juce::Component* findHoveredControl() const;
    bool isMouseOverControl (const juce::Component&) const;
    bool isCoveredAt (juce::Point<int>, const juce::Component& control) const;

    void paintLearnMarks (juce::Graphics&);
    void drawValveGlow (juce::Graphics&, const ScaledArtwork::Piece&, float alpha);

    // The artwork resampled for the current size and circuit, made again when either changed.
    void ensureScaledArtwork();
    // Where the valve glows can light: all that a glow change repaints.
    juce::Rectangle<int> getValveGlowArea();

    //==============================================================================
    // Control callbacks (PluginEditorCallbacks.cpp).
    void stepCircuit (int direction);
    void stepChannelMode (int direction);
    void stepLoad (int direction);
    void onMatchClicked();
    void onIsolClicked();
    void onScopeClicked();
    void onMidiLearnToggled();
    void resetOtherTrim (K36Slider& other, juce::RangedAudioParameter* otherParameter);
    void onPresetLoaded (const juce::String& name);
    void onWentBack();
    void showBankStatus (const juce::String& text);
    // The preset bar's shown name and the browser's loaded name, together.
    void showLoadedName (const juce::String& name);

    //==============================================================================
    // Circuit read-outs and the trim link (PluginEditorReadouts.cpp).
    // False, noting the read-out to show later, while the 33 ms rate limit holds.
    bool readoutDue (int readoutCode);
    void updateBassReadout();
    void updateTrebleReadout();
    void updateSourceReadout();
    double toneDeltaDb (bool isBass, double knobValue, double hz);
    double sourceDeltaDb (double knobValue, double hz);
    juce::String trebleHingeText (double treble);
    void linkTrims (K36Slider& changed);

    //==============================================================================
    // Scope window hosting (PluginEditorScope.cpp).
    // The saved window state, read in one go under the state lock; missing values take the
    // first opening's defaults.
    struct ScopeUiSettings
    {
        bool open = false;
        juce::Rectangle<int> bounds { 120, 120, 640, 360 };
        bool pin = true;
        double zoom = 6.0;
        bool ghost = false;
        bool meterIn = false;
    };

    juce::ValueTree getScopeUiState();
    ScopeUiSettings readScopeUiState();
    void saveScopeState (bool open);
    void openScopeWindow();
    void refreshScopeCurvesIfChanged();
    // Visible and in front of the editor's window: pinned, or raised after it.
    bool isScopeInFront() const;
    // A scope saved open waits for the host's window to be on the screen.
    HostWindowWatch hostWindowWatch { *this };
    // The stand-alone's own window, answered by a busy window manager with a size it had before
    // it was settled (down to its first, tiny one), hands that size to the editor, which the
    // window then follows: until the window is on the screen the editor keeps the size it
    // opened at. Empty in a plug-in host, whose window is no managed window of its own.
    std::optional<juce::Point<int>> openingSize;
    void keepOpeningSize();
    ScopeView::Meters readMeters() const;

    //==============================================================================
    // A/B strip (PluginEditorAB.cpp).
    void switchAB (int targetSlot);
    void copyAB();
    void refreshAbHelp();
    void snapshotLiveValues();
    // The preset name the A/B slots are labelled with.
    juce::String presetBarName() const;

    //==============================================================================
    // In-window menu and user guides (PluginEditorMenu.cpp).
    void showInlineMenu (juce::Component& anchor, juce::Point<int> pointInAnchor, InlineMenu::Pages,
                         std::function<void (int)> onResult);
    void popupInlineMenu (juce::Component& anchor, juce::Point<int> pointInAnchor, InlineMenu::Page,
                          std::function<void (int)> onResult);
    // The same for a page in the bank browser's and preset bar's own menu rows.
    void popupInlineMenu (juce::Component& anchor, juce::Point<int> pointInAnchor,
                          const std::vector<VLBankBrowser::MenuItem>& page, std::function<void (int)> onResult);
    void showMainMenu();
    void handleMainMenuResult (int itemId);
    void openUserGuide (const juce::File& guide);
    // The shell opener's answer: shows the message, held, when nothing opened the target.
    std::function<void (bool opened)> messageUnlessOpened (const juce::String& message);

    //==============================================================================
    // About window and overlays (PluginEditorOverlay.cpp).
    void showAboutOverlay();
    void setAboutHidden (bool hidden);
    void hideChildrenForOverlay (bool restore);
    bool isAboutOverlayUp() const;

    //==============================================================================
    // MIDI learn wiring, mapping files and the mappings panel (PluginEditorMidi.cpp).
    void wireMidiLearn();
    bool showMidiForgetMenu (juce::Component& control, const juce::String& paramId);
    void showLoadMidiMapChooser();
    void showSaveMidiMapChooser();
    void showMidiMapPanel();
    void closeMidiMapPanel();
    bool isMidiMapPanelShown() const;
    // The MIDI page's commands (MainMenu 14 to 18); false for any other result.
    bool runMidiMenuCommand (int result);

    //==============================================================================
    // What the editor reads of the world. The tests replace these to drive the
    // clock, the mouse and the modifier keys by hand.
    struct Environment
    {
        std::function<juce::uint32()> now;
        // The pointer on the screen: a round trip to the display, which the editor makes at
        // most once a tick. The default mouse position below asks it.
        std::function<juce::Point<int>()> pointerOnScreen;
        std::function<std::optional<juce::Point<int>>()> mousePosition;   // in editor coordinates; none when off the editor
        std::function<juce::ModifierKeys()> modifierKeys;
    };

    Environment environment;

    // The mouse position as the running tick found it, or asked afresh outside a tick.
    std::optional<juce::Point<int>> mousePosition() const;

    //==============================================================================
    PluginProcessor& processor;

    VersionWindowGui versionWindow { processor };
    HamburgerButton menuButton;
    InlineMenu inlineMenu;
    juce::Image overlaySnapshot;
    OverlaySnapshot::HiddenChildren overlayHiddenChildren;

    juce::Image background;
    juce::Image valveOverlay;
    std::array<juce::Image, 4> valveGlowImages;   // left A, left B, right A, right B
    juce::Image shelfSymbols;
    int shownVintage = -1;

    ScaledArtwork::Piece scaledBackground, scaledValveOverlay;
    std::array<ScaledArtwork::Piece, 4> scaledGlows;
    std::array<ScaledArtwork::Piece, 2> scaledShelfSymbols;   // 1952, then 1957 and 1957 ALT
    juce::Point<int> scaledArtworkSize;
    int scaledArtworkVintage = -1;
    const juce::Displays::Display* cachedDisplay = nullptr;

    juce::Component leftValveZone, rightValveZone;
    InputOverloadLamp inputLamp;

    std::array<std::unique_ptr<LAFs::SliderLAF>, 6> knobLafs;   // bass, treble, shelf, source, input, output
    K36Slider bassKnob, trebleKnob, shelfKnob, sourceKnob, inputKnob, outputKnob;
    ScopeButton scopeButton { "SCOPE" }, matchButton { "MATCH" }, ampButton { "AMP" }, bypassButton { "BYPASS" };
    ModeButton circuitSelector { "Circuit" }, channelModeSelector { "Channel Mode" }, loadSelector { "Load" };
    IsolButton isolButton;
    MidiLearnButton midiLearnButton;
    ABStrip abStrip;
    LAFs::ButtonLAF powerLaf { 48 };
    MToggleButton powerSwitch;

    std::unique_ptr<VLBankBrowser> bankBrowser;   // hidden at first
    std::unique_ptr<VLBankBar> bankBar;           // the preset bar; goes before the browser its callbacks reach

    std::map<juce::String, float> abSnapshot;
    bool modified = false;   // mirrored into the preset bar's dot
    juce::Component* lastHoveredControl = nullptr;
    bool hoverRefreshPending = false;

    // Taken once at the start of a tick: the hover help, the selectors and the audition
    // mask all ask where the mouse is, and the pointer and the window state each cost a
    // round trip to the display.
    struct TickPointer
    {
        bool taken = false;
        std::optional<juce::Point<int>> position;
    };

    TickPointer tickPointer;

    std::unique_ptr<ScopeWindow> scopeWindow;
    // A press on SCOPE brings the editor's window to front before the click is handled,
    // so the click decides from how things stood at the last tick before the press.
    bool scopeInFrontAtLastTick = false;
    std::optional<bool> scopeInFrontAtPress;
    k36::CircuitParameters lastCircuitParams;
    int lastScopeLoad = -1, lastScopeCircuit = -1;
    int shownCircuit = -1;
    juce::uint32 lastStateGeneration = 0;
    float uiScale = 1.0f;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> powerAttachment, ampAttachment;

    juce::String statusText;
    juce::uint32 statusHoldUntil = 0;
    bool statusHolding = false;   // statusHoldUntil only means something while this is set
    std::map<juce::Component*, juce::String> hoverTexts;
    juce::uint32 lastTooltipToggle = 0;
    bool aboutShownApplied = false;

    std::vector<k36p::MidiLearnWiring::Learnable> learnables;   // filled by wireMidiLearn
    k36p::MidiLearnWiring midiLearnWiring { processor.midiMap, *this };
    std::unique_ptr<k36p::MidiMapManagePanel> midiMapPanel;
    std::unique_ptr<juce::FileChooser> midiMapChooser;

    k36e::K36Engine readoutEngine;
    juce::uint32 lastReadoutMs = 0;
    bool trimLinkActive = false;
    double lastInputValue = 0.0, lastOutputValue = 0.0;
    int pendingReadout = 0;          // 1 Bass, 2 Treble, 3 Source: the last read-out skipped by the rate limit or a held message
    juce::uint32 pendingReadoutAt = 0;

    int shownAuditionMask = 0;
    int shownLampState = -1;   // the input lamp's state it was last repainted for

    struct ValveGlow
    {
        float shown = 0.0f, held = 0.0f;
        juce::uint32 heldAt = 0;
    };

    std::array<ValveGlow, 2> valveGlows;
    std::array<float, 4> valveGlowAlphas {};

    // Each knob's parameter, null when the state lacks it.
    juce::RangedAudioParameter* bassParameter = nullptr;
    juce::RangedAudioParameter* trebleParameter = nullptr;
    juce::RangedAudioParameter* shelfParameter = nullptr;
    juce::RangedAudioParameter* sourceParameter = nullptr;
    juce::RangedAudioParameter* inputParameter = nullptr;
    juce::RangedAudioParameter* outputParameter = nullptr;

private:
    juce::uint32 now() const { return environment.now(); }
    float plainValue (const juce::String& parameterId) const;
    void setKnobFormatters();
    void fillHoverTexts();

    JUCE_DECLARE_WEAK_REFERENCEABLE (PluginEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
