// The editor inside the framework's own stand-alone window, shown under the window manager:
// the plug-in made by the stand-alone holder, its state read from the holder's settings,
// the window built around the editor and then shown, the editor's tick run by its timer.

#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/PluginEditorTestFixture.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
    struct StandaloneHost : k36test::EditorFixture
    {
        juce::PropertySet settings;
        std::unique_ptr<juce::StandaloneFilterWindow> window;

        void SetUp() override
        {
            if (! k36test::windowManagerIsRunning())
                GTEST_SKIP() << "the stand-alone window needs a window manager";

            EditorFixture::SetUp();
        }

        void TearDown() override
        {
            window.reset();
            EditorFixture::TearDown();
        }

        // The state a quit left behind, as the stand-alone holder keeps it.
        void quitWithTheFixturesState()
        {
            editor.reset();
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            settings.setValue ("filterState", saved.toBase64Encoding());
        }

        void launch()
        {
            window = std::make_unique<juce::StandaloneFilterWindow> ("host", juce::Colours::black, &settings, false);
            window->setVisible (true);
        }

        PluginEditor* hosted()
        {
            return dynamic_cast<PluginEditor*> (window->getAudioProcessor()->getActiveEditor());
        }
    };

    TEST_F (StandaloneHost, RelaunchWithTheScopeOpenKeepsTheEditorsWidth)
    {
        // No desktop window of this process may exist before the launch: the scope must be
        // the first one made, as in a fresh stand-alone process.
        editor->setSize (1350, 735);
        editor.reset();
        processor.apvts.state.getOrCreateChildWithName ("scopeUI", nullptr).setProperty ("open", true, nullptr);
        quitWithTheFixturesState();

        launch();
        auto* reopened = hosted();
        ASSERT_NE (reopened, nullptr);
        ASSERT_EQ (reopened->getWidth(), 1350);

        // The scope opens, the window manager places it and answers the host's window.
        ASSERT_TRUE (k36test::settleUntil ([&] { return window->isShowing() && reopened->scopeWindow != nullptr
                                               && reopened->scopeWindow->isVisible()
                                               && ! reopened->scopeWindow->isBeingPlaced(); }));
        k36test::settle (300);

        EXPECT_EQ (reopened->getWidth(), 1350);
        ASSERT_NE (window->getContentComponent(), nullptr);
        EXPECT_EQ (window->getContentComponent()->getWidth(), 1350);
        ASSERT_NE (window->getPeer(), nullptr);
        EXPECT_GE (window->getPeer()->getBounds().getWidth(), 1350);
    }
}
