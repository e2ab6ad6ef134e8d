#include "platform/Shell.h"

namespace platform
{
    bool openWithShell (const juce::File& document)
    {
        if (! document.exists())
            return false;

        return document.startAsProcess();
    }

    bool openInBrowser (const juce::URL& page)
    {
        if (page.isEmpty())
            return false;

        return page.launchInDefaultBrowser();
    }
}
