/*
 * Turns paths into the form the file system resolves, so that containment can be judged by
 * comparing text. resolvedPath rejects unsuitable input, then resolveExistingPart climbs to the
 * nearest existing ancestor, resolves that with realpath and puts the missing names back.
 * liesInside compares two such results, and an empty string stands for failure throughout.
 */
#include "platform/PathResolution.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace platform
{
    namespace
    {
        bool hasDotComponent (const juce::String& path)
        {
            for (const auto& part : juce::StringArray::fromTokens (path, "/", {}))
                if (part == "." || part == "..")
                    return true;

            return false;
        }

        // lstat counts a dangling link as existing, so the climb stops there and realpath then
        // fails, instead of the link passing for a missing name.
        bool entryExists (const juce::File& file)
        {
            struct stat info {};
            return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
        }

        juce::String realPathOf (const juce::File& existing)
        {
            char buffer[PATH_MAX] = {};

            if (::realpath (existing.getFullPathName().toRawUTF8(), buffer) == nullptr)
                return {};

            return juce::String::fromUTF8 (buffer);
        }

        juce::String resolveExistingPart (const juce::File& file)
        {
            auto existing = file;
            juce::StringArray missingTail;

            while (! entryExists (existing))
            {
                const auto parent = existing.getParentDirectory();
                if (parent == existing)
                    return {};

                // Goes in at the front because the climb meets the last name first. For /a/b/c
                // where only /a exists and links to /x, the tail becomes b, c and the result
                // /x/b/c.
                missingTail.insert (0, existing.getFileName());
                existing = parent;
            }

            auto resolved = realPathOf (existing);
            if (resolved.isEmpty())
                return {};

            // Trimming first keeps a resolved root of "/" from giving a double slash.
            for (const auto& part : missingTail)
                resolved = resolved.trimCharactersAtEnd ("/") + "/" + part;

            return resolved;
        }
    }

    juce::String resolvedPath (const juce::File& file, bool followLastLink)
    {
        const auto& path = file.getFullPathName();

        // No file can be named by a path past the system's limit, and walking one
        // component at a time up a path of a session file's size costs seconds.
        if (! juce::File::isAbsolutePath (path) || path.getNumBytesAsUTF8() >= PATH_MAX || hasDotComponent (path))
            return {};

        if (followLastLink || file.getParentDirectory() == file)
            return resolveExistingPart (file);

        // Only the parent is resolved, so a link in the last place keeps its own name.
        const auto parent = resolveExistingPart (file.getParentDirectory());
        if (parent.isEmpty())
            return {};

        return parent.trimCharactersAtEnd ("/") + "/" + file.getFileName();
    }

    bool liesInside (const juce::File& item, const juce::File& folder, bool followLastLink)
    {
        const auto resolvedItem = resolvedPath (item, followLastLink);
        const auto resolvedFolder = resolvedPath (folder, true);

        // False therefore also covers paths that could not be resolved, not just items outside the
        // folder.
        if (resolvedItem.isEmpty() || resolvedFolder.isEmpty())
            return false;

        // The closing slash keeps /a/bc from counting as inside /a/b; the length test keeps the
        // root from lying inside itself.
        const auto prefix = resolvedFolder.trimCharactersAtEnd ("/") + "/";
        return resolvedItem.length() > prefix.length() && resolvedItem.startsWith (prefix);
    }
}
