/*
 * Measures text in a rendered image by brightness alone. Both public readers estimate the ground
 * as a median, one from a ring outside the box and the other from the area itself, then pass it to
 * a shared scan. The scan finds the strongest contrast first, because the second pass needs it to
 * tell ink from faint marks, and finally searches a margin round the marks.
 */
#include "tests/editor/TextInk.h"

#include <algorithm>
#include <vector>

namespace k36test
{
    namespace
    {
        int luminance (juce::Colour c)
        {
            return (299 * c.getRed() + 587 * c.getGreen() + 114 * c.getBlue()) / 1000;
        }

        int level (const juce::Image& image, int x, int y)   { return luminance (image.getPixelAt (x, y)); }

        // Takes a copy because nth_element reorders it. The list must not be empty; with an even
        // count the upper middle wins, so {1, 2, 3, 4} gives 3.
        int median (std::vector<int> levels)
        {
            std::nth_element (levels.begin(), levels.begin() + (long) levels.size() / 2, levels.end());
            return levels[levels.size() / 2];
        }

        constexpr int bare = 25;   // the hammered paint's own grain stays within this of its median
    }

    InkReading readInk (const juce::Image& image, juce::Rectangle<int> box, int ground)
    {
        // Keeps its sign, which records whether the text is lighter or darker than the ground.
        int farthest = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (std::abs (level (image, x, y) - ground) > std::abs (farthest))
                    farthest = level (image, x, y) - ground;

        juce::Rectangle<int> marked, ink;
        const auto add = [] (juce::Rectangle<int>& r, int x, int y) { r = r.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : r.getUnion ({ x, y, 1, 1 }); };

        for (int y = box.getY(); y < box.getBottom(); ++y)
        {
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                const auto step = level (image, x, y) - ground;
                if (std::abs (step) > bare)
                    add (marked, x, y);

                // With farthest at -80, a step of -40 counts (6400 >= 6400), -39 does not, and +40
                // gives a negative product. Without the zero check, a blank box would count as all
                // ink.
                if (farthest != 0 && 2 * step * farthest >= farthest * farthest)   // the same side, at least halfway
                    add (ink, x, y);
            }
        }

        InkReading reading;
        reading.capHeight = ink.getHeight();

        for (int y = marked.getY() - 2; y < marked.getBottom() + 2; ++y)
            for (int x = marked.getX() - 2; x < marked.getRight() + 2; ++x)
                if (! marked.contains (x, y))
                    reading.strayest = std::max (reading.strayest, std::abs (level (image, x, y) - ground) - bare);

        return reading;
    }

    InkReading readEngraving (const juce::Image& face, juce::Rectangle<int> box)
    {
        std::vector<int> around;
        for (int y = box.getY() - 4; y < box.getBottom() + 4; ++y)
            for (int x = box.getX() - 4; x < box.getRight() + 4; ++x)
                if (! box.contains (x, y))
                    around.push_back (level (face, x, y));

        return readInk (face, box, median (around));
    }

    InkReading readWidgetText (const juce::Image& face, juce::Rectangle<int> area)
    {
        std::vector<int> levels;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                levels.push_back (level (face, x, y));

        return readInk (face, area, median (levels));
    }
}
