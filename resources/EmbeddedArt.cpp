/*
 * Looks up embedded pictures by catalogue entry or look-and-feel image id and hands back raw bytes
 * or a decoded image, passing a missing resource on as an invalid result.
 */
#include "resources/EmbeddedArt.h"

#include "K36ArtData.h"

namespace k36res
{
    EmbeddedData getData (k36art::Art art)
    {
        // The resource name is the file name with its dot as an underscore.
        const auto resourceName = juce::String (k36art::entry (art).fileName).replaceCharacter ('.', '_');
        int size = 0;
        const auto* data = K36ArtData::getNamedResource (resourceName.toRawUTF8(), size);
        // A null pointer forces the size to 0, so the result never pairs a length with no data.
        return { data, data != nullptr ? size : 0 };
    }

    juce::Image getImage (k36art::Art art)
    {
        const auto embedded = getData (art);
        if (! embedded.isValid())
            return {};

        return juce::ImageCache::getFromMemory (embedded.data, embedded.size);
    }

    juce::Image getImageForId (int imageId)
    {
        if (const auto* e = k36art::entryForImageId (imageId))
            return getImage (e->art);

        return {};
    }
}
