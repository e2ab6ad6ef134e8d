/*
 * Finds xdg-open on the PATH and starts it with a single target: a document, a folder or a web
 * address. The three public functions turn away an unusable target themselves, then end in
 * runOpener, which hands the running process and the callback to OpenerWatch. A refusal or a
 * failed start is answered before the call returns.
 */
#include "platform/Shell.h"

#include <memory>

namespace platform
{
    namespace
    {
        juce::File findOpener()
        {
            const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});

            for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
            {
                // An empty or relative entry would make the search depend on the working folder,
                // so both are passed over.
                if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
                    continue;

                const auto candidate = juce::File (folder).getChildFile ("xdg-open");
                if (candidate.existsAsFile() && candidate.hasReadAccess())
                    return candidate;
            }

            return {};
        }

        void answer (const OpenerAnswer& onAnswer, bool opened)
        {
            if (onAnswer != nullptr)
                onAnswer (opened);
        }

        void runOpener (const juce::String& target, OpenerAnswer onAnswer)
        {
            const auto opener = findOpener();
            if (opener == juce::File())
                return answer (onAnswer, false);

            // The target is one argument of its own: never read by a shell.
            auto process = std::make_unique<juce::ChildProcess>();
            // Flags of 0 ask for neither of the opener's output streams.
            if (! process->start (juce::StringArray { opener.getFullPathName(), target }, 0))
                return answer (onAnswer, false);

            // Waiting here would freeze the host's window for as long as the opener takes.
            OpenerWatch::watch (std::move (process), std::move (onAnswer));
        }
    }

    void openWithShell (const juce::File& document, OpenerAnswer onAnswer)
    {
        if (document == juce::File() || ! document.exists())
            return answer (onAnswer, false);

        runOpener (document.getFullPathName(), std::move (onAnswer));
    }

    void openInBrowser (const juce::URL& page, OpenerAnswer onAnswer)
    {
        if (page.isEmpty())
            return answer (onAnswer, false);

        runOpener (page.toString (true), std::move (onAnswer));
    }

    void revealInFileManager (const juce::File& item, OpenerAnswer onAnswer)
    {
        if (item == juce::File() || ! item.exists())
            return answer (onAnswer, false);

        // A file is replaced by its parent, so /a/b.txt opens /a; openWithShell then checks that
        // folder again before anything starts.
        openWithShell (item.isDirectory() ? item : item.getParentDirectory(), std::move (onAnswer));
    }
}
