#pragma once

// A processor and its editor, with the editor's clock, mouse and modifier keys
// driven by the test.

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessorSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace k36test
{
    struct EditorFixture : ::testing::Test
    {
        PluginProcessor processor;
        std::unique_ptr<PluginEditor> editor;

        juce::uint32 clock = 100000;
        std::optional<juce::Point<int>> mouse;
        juce::ModifierKeys mods;

        void SetUp() override        { openEditor(); }
        void TearDown() override     { editor.reset(); }

        void openEditor()
        {
            PluginEditor::Environment environment;
            environment.now = [this] { return clock; };
            environment.mousePosition = [this] { return mouse; };
            environment.modifierKeys = [this] { return mods; };
            editor = std::make_unique<PluginEditor> (processor, std::move (environment));
        }

        // The mouse rests in the middle of a child of the editor.
        void hover (juce::Component& control)
        {
            mouse = editor->getLocalArea (&control, control.getLocalBounds()).getCentre();
        }

        void tick (juce::uint32 advanceMs = PluginEditor::tickIntervalMs)
        {
            clock += advanceMs;
            editor->tick();
        }

        // An editor with no window of its own opens a scope saved open once the wait for a host window is over.
        void openSavedScopeOffTheDesktop()
        {
            tick();
            tick (HostWindowWatch::fallbackMs);
        }

        float plain (const juce::String& id)  { return processor.apvts.getRawParameterValue (id)->load(); }

        void setPlain (const juce::String& id, float value)
        {
            auto* param = processor.apvts.getParameter (id);
            param->setValueNotifyingHost (param->convertTo0to1 (value));
        }
    };

    // The same with the process-wide tooltip switch on for the test, off again after it.
    struct EditorWithTooltipsFixture : EditorFixture
    {
        void SetUp() override
        {
            tooltipsEnabled.store (1);
            EditorFixture::SetUp();
        }

        void TearDown() override
        {
            EditorFixture::TearDown();
            tooltipsEnabled.store (0);
        }
    };
}
