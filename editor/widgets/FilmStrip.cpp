#include "editor/widgets/FilmStrip.h"

#include "resources/EmbeddedArt.h"

#include <map>
#include <mutex>

namespace FilmStrip
{
    Frames slice (const juce::Image& strip, int frameCount)
    {
        Frames frames;

        if (! strip.isValid() || frameCount < 1)
            return frames;

        const auto frameHeight = strip.getHeight() / frameCount;
        if (frameHeight < 1)
            return frames;

        frames.reserve ((size_t) frameCount);

        for (int i = 0; i < frameCount; ++i)
        {
            // A copy, not a clipped view: a view would keep the whole strip as its backing image.
            juce::Image frame (strip.getFormat(), strip.getWidth(), frameHeight, true, juce::SoftwareImageType());
            juce::Graphics g (frame);
            g.drawImageAt (strip, 0, -i * frameHeight);
            frames.push_back (frame);
        }

        return frames;
    }

    std::shared_ptr<const Frames> sharedFramesForId (int imageId)
    {
        // Several editors (one per open plug-in window) show the same strips; one copy of the frames serves them all.
        static std::mutex lock;
        static std::map<int, std::weak_ptr<const Frames>> cache;

        const std::scoped_lock guard (lock);

        if (auto frames = cache[imageId].lock())
            return frames;

        const auto* e = k36art::entryForImageId (imageId);
        auto frames = std::make_shared<const Frames> (e != nullptr ? slice (k36res::getImage (e->art), e->frames) : Frames());
        cache[imageId] = frames;
        return frames;
    }
}
