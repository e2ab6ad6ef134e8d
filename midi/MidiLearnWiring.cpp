/*
 * Hangs MIDI learn on the editor's controls through callbacks, while the learn mode, the armed
 * target and the mappings stay in the MidiMap. Wiring filters the candidates and installs hooks;
 * in learn mode a left press arms the control's parameter, and a right press can open the forget
 * menu, whose result arrives later. A timer repaints the editor while learn mode is on, because
 * the audio thread changes the map without telling the editor.
 */
#include "midi/MidiLearnWiring.h"

#include "editor/ModeButton.h"
#include "editor/PressHooks.h"

namespace k36p
{
    MidiLearnWiring::MidiLearnWiring (MidiMap& mapToUse, juce::Component& editorToRepaint)
        : map (mapToUse), editor (editorToRepaint)
    {
    }

    MidiLearnWiring::~MidiLearnWiring()
    {
        stopTimer();
    }

    void MidiLearnWiring::wire (const std::vector<Learnable>& candidates)
    {
        learnables.clear();

        for (const auto& candidate : candidates)
        {
            // The lookup searches the list that MidiMap::initialise() fills, so the map must be
            // initialised first; before that every candidate is skipped.
            if (candidate.control == nullptr || map.indexOfParam (candidate.paramId) < 0)
                continue;

            learnables.push_back (candidate);
            installHooks (candidate);
        }
    }

    void MidiLearnWiring::installHooks (const Learnable& learnable)
    {
        // Read at each press, so switching learn mode needs no rewiring. The hooks capture this
        // object, which must therefore outlive any press on the controls.
        const auto isLearning = [this] { return map.learnMode; };
        const auto armThis = [this, id = learnable.paramId] { arm (id); };

        if (auto* hooks = dynamic_cast<PressHooks*> (learnable.control))
        {
            hooks->onLeftPress = isLearning;
            hooks->afterLeftPress = armThis;
            hooks->onRightPress = [this, control = learnable.control, id = learnable.paramId]
            {
                return showForgetMenu (*control, id);
            };
        }
        else if (auto* selector = dynamic_cast<ModeButton*> (learnable.control))
        {
            // A selector asks onPress for right presses too, so it has no forget menu of its own.
            selector->onPress = isLearning;
            selector->afterPress = armThis;
        }
        else
        {
            jassertfalse; // not a control that can learn
        }
    }

    //==============================================================================
    void MidiLearnWiring::setLearnMode (bool shouldBeOn)
    {
        map.learnMode = shouldBeOn;

        if (shouldBeOn)
        {
            startTimer (learnRepaintIntervalMs);
        }
        else
        {
            // Disarmed before the save, so that a controller message arriving from here on learns
            // nothing.
            map.learnTarget.store (-1);
            map.saveCurrentIfDirty();
            stopTimer();
        }

        editor.repaint();
    }

    void MidiLearnWiring::resumeFromMap()
    {
        if (map.learnMode)
            startTimer (learnRepaintIntervalMs);
    }

    void MidiLearnWiring::timerCallback()
    {
        // The flag is public in the map and can be cleared without setLearnMode(); the timer then
        // stops itself at its next tick.
        if (! map.learnMode)
        {
            stopTimer();
            return;
        }

        editor.repaint();
    }

    void MidiLearnWiring::arm (const juce::String& paramId)
    {
        map.armLearn (paramId);
        editor.repaint();
    }

    //==============================================================================
    juce::PopupMenu MidiLearnWiring::createForgetMenu (int cc)
    {
        juce::PopupMenu menu;
        menu.addItem (forgetItemId, "MIDI Forget (CC " + juce::String (cc) + ")");
        return menu;
    }

    bool MidiLearnWiring::showForgetMenu (juce::Component& control, const juce::String& paramId)
    {
        const int cc = map.ccForParam (paramId);

        if (cc < 0)
            return false;

        // The menu can outlive the editor (it closes with result 0 when its target goes).
        createForgetMenu (cc).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control),
                                             [safeEditor = juce::Component::SafePointer<juce::Component> (&editor),
                                              this, paramId] (int result)
        {
            // This object belongs to the editor, so a live editor is what makes the captured this
            // usable; the ID is captured by value because the caller's reference may be gone by
            // now.
            if (safeEditor != nullptr)
                handleForgetMenuResult (result, paramId);
        });

        return true;
    }

    void MidiLearnWiring::handleForgetMenuResult (int result, const juce::String& paramId)
    {
        if (result == forgetItemId)
            forget (paramId);
    }

    void MidiLearnWiring::forget (const juce::String& paramId)
    {
        map.forgetParam (paramId);
        // When no slot was cleared and no earlier change is pending, this returns without touching
        // the file.
        map.saveCurrentIfDirty();
        editor.repaint();
    }
}
