#include "editor/UserGuides.h"

#include "platform/PlatformFolders.h"
#include "core/ParamIDs.h"

namespace UserGuides
{
    const juce::String notInstalledMessage { "MANUALS - that guide is not installed yet." };

    bool isInstalled (const juce::File& guide)
    {
        return guide.getFullPathName().isNotEmpty() && guide.existsAsFile();
    }
}

juce::File getUserGuideFile (const juce::String& code)
{
    // Without a documents folder a relative join would land at the file system's root.
    if (platform::documentsFolder().getFullPathName().isEmpty())
        return {};

    return platform::userGuidesFolder().getChildFile (ProductStrings::productName + " User Guide-" + code + ".pdf");
}
