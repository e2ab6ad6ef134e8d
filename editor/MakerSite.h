#pragma once

#include <juce_core/juce_core.h>

// The maker's web site: the one place its host is spelled.
namespace MakerSite
{
    inline constexpr const char* host = "www.tervoss.com";

    // "https://<host>/": what the About window's link opens.
    juce::URL homePage();
    // The address as the About window shows it: the host with its trailing slash, no scheme.
    juce::String displayAddress();
    // The quick guides page, opened from the Manuals menu.
    juce::URL quickGuidePage();
}
