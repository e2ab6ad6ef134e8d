#include "midi/ui/MidiLearnWiring.h"

#include "editor/widgets/ModeButton.h"
#include "editor/widgets/PressHooks.h"

namespace k36p
{
    MidiLearnWiring::MidiLearnWiring (MidiMap& mapToUse, juce::Component& editorToRepaint)
        : map (mapToUse), editor (editorToRepaint)
    {
    }

    std::vector<MidiLearnWiring::Learnable> MidiLearnWiring::wire (const std::vector<Learnable>& candidates)
    {
        std::vector<Learnable> learnables;

        for (const auto& candidate : candidates)
        {
            if (candidate.first == nullptr || map.indexOfParam (candidate.second) < 0)
                continue;

            learnables.push_back (candidate);
            installHooks (candidate);
        }

        return learnables;
    }

    void MidiLearnWiring::installHooks (const Learnable& learnable)
    {
        auto* control = learnable.first;
        const auto& paramId = learnable.second;
        const auto isLearning = [this] { return map.learnMode; };
        const auto armThis = [this, paramId] { arm (paramId); };

        if (auto* hooks = dynamic_cast<PressHooks*> (control))
        {
            hooks->onLeftPress = isLearning;
            hooks->afterLeftPress = armThis;
            hooks->onRightPress = [this, control, paramId] { return showForgetMenu (*control, paramId); };
        }
        else if (auto* selector = dynamic_cast<ModeButton*> (control))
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

    void MidiLearnWiring::arm (const juce::String& paramId)
    {
        map.armLearn (paramId);
        editor.repaint();
    }

    //==============================================================================
    juce::PopupMenu MidiLearnWiring::createForgetMenu (int cc)
    {
        juce::PopupMenu menu;
        menu.setLookAndFeel (&menuLaf.get());
        menu.addItem (forgetItemId, "MIDI Forget (CC " + juce::String (cc) + ")");
        return menu;
    }

    bool MidiLearnWiring::showForgetMenu (juce::Component& control, const juce::String& paramId)
    {
        const int cc = map.ccForParam (paramId);

        if (cc < 0)
            return false;

        // The menu can outlive the editor (it closes with result 0 when its target goes),
        // and this object lives exactly as long as the editor; the callback keeps the
        // menu's look alive until the menu is gone.
        createForgetMenu (cc).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control),
                                             [safeEditor = juce::Component::SafePointer<juce::Component> (&editor),
                                              look = menuLaf, this, paramId] (int result)
        {
            if (safeEditor != nullptr)
                handleForgetMenuResult (result, paramId);
        });

        return true;
    }

    void MidiLearnWiring::handleForgetMenuResult (int result, const juce::String& paramId)
    {
        if (result != forgetItemId)
            return;

        map.forgetParam (paramId);
        map.saveCurrentIfDirty();
        editor.repaint();
    }
}
