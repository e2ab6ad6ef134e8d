/*
 * Hands documents, folders and web pages to xdg-open as a child process. The three public
 * functions check their target and end in runOpener, which looks the program up, starts it and
 * waits briefly for an exit code. An opener that outlasts the wait is kept in a static list, which
 * the next call tidies before it starts another.
 */
#include "platform/Shell.h"

#include <memory>
#include <vector>

namespace platform
{
    namespace
    {
        // How long an opener is waited for before it counts as having started the application.
        constexpr int openerAnswerMs = 1500;

        // Searches PATH in order and takes the first match. Empty and relative entries are
        // skipped, so the result does not depend on the current folder.
        juce::File findOpener()
        {
            const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});

            for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
            {
                if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
                    continue;

                const auto candidate = juce::File (folder).getChildFile ("xdg-open");
                if (candidate.existsAsFile() && candidate.hasReadAccess())
                    return candidate;
            }

            return {};
        }

        bool runOpener (const juce::String& target)
        {
            // Openers still running from earlier calls are reaped here (isRunning waits for them).
            static std::vector<std::unique_ptr<juce::ChildProcess>> stillRunning;
            stillRunning.erase (std::remove_if (stillRunning.begin(), stillRunning.end(),
                                                [] (const auto& p) { return ! p->isRunning(); }),
                                stillRunning.end());

            const auto opener = findOpener();
            if (opener == juce::File())
                return false;

            // The target is one argument of its own: never read by a shell.
            auto process = std::make_unique<juce::ChildProcess>();
            // The 0 asks for none of the opener's output, which nothing here reads.
            if (! process->start (juce::StringArray { opener.getFullPathName(), target }, 0))
                return false;

            // An opener that ends in time answers through its exit code, where 0 means success.
            if (process->waitForProcessToFinish (openerAnswerMs))
                return process->getExitCode() == 0;

            // The list takes ownership, so the object outlives this call and a later one can still
            // poll it.
            stillRunning.push_back (std::move (process));
            return true;
        }
    }

    bool openWithShell (const juce::File& document)
    {
        if (document == juce::File() || ! document.exists())
            return false;

        return runOpener (document.getFullPathName());
    }

    bool openInBrowser (const juce::URL& page)
    {
        if (page.isEmpty())
            return false;

        // The argument true keeps the query parameters in the address.
        return runOpener (page.toString (true));
    }

    bool revealInFileManager (const juce::File& item)
    {
        if (item == juce::File() || ! item.exists())
            return false;

        // A file is shown by opening its folder, since opening the file itself would start its
        // application.
        return openWithShell (item.isDirectory() ? item : item.getParentDirectory());
    }
}
