#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace k36test
{
    // Stands in for a window: holds a component and records the areas that it and its
    // children ask to repaint, which paintDirty then paints the way a window would.
    class RepaintRecorder
    {
    public:
        explicit RepaintRecorder (juce::Component& content)
            : child (content)
        {
            frame.setSize (content.getWidth(), content.getHeight());
            frame.addAndMakeVisible (content);
            frame.setVisible (true);
            frame.setCachedComponentImage (recorder = new Recorder (frame));
        }

        ~RepaintRecorder()
        {
            frame.setCachedComponentImage (nullptr);
            frame.removeChildComponent (&child);
        }

        const juce::RectangleList<int>& dirtyAreas() const noexcept { return recorder->areas; }
        void forget()                                               { recorder->areas.clear(); }

        // Paints what was asked for into the image, then forgets it.
        void paintDirty (juce::Image& screen)
        {
            if (! recorder->areas.isEmpty())
            {
                juce::Graphics g (screen);
                g.reduceClipRegion (recorder->areas);
                child.paintEntireComponent (g, false);
            }

            forget();
        }

    private:
        struct Recorder : juce::CachedComponentImage
        {
            explicit Recorder (juce::Component& c) : owner (c) {}

            void paint (juce::Graphics&) override {}
            bool invalidateAll() override                               { areas.add (owner.getLocalBounds()); return true; }
            bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return true; }
            void releaseResources() override {}

            juce::Component& owner;
            juce::RectangleList<int> areas;
        };

        juce::Component& child;
        juce::Component frame;
        Recorder* recorder = nullptr;   // owned by the frame

        JUCE_DECLARE_NON_COPYABLE (RepaintRecorder)
    };
}
