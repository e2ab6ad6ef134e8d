/*
 * Builds each address from the one host constant, so the links and the displayed text change
 * together.
 */
#include "editor/MakerSite.h"

namespace MakerSite
{
    juce::URL homePage()
    {
        return juce::URL ("https://" + juce::String (host) + "/");
    }

    juce::String displayAddress()
    {
        return juce::String (host) + "/";
    }

    juce::URL quickGuidePage()
    {
        return juce::URL ("https://" + juce::String (host) + "/k36_orlecant_quick_guide/");
    }
}
