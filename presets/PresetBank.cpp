#include "presets/PresetBank.h"
#include "platform/PathResolution.h"
#include "platform/PlatformFolders.h"
#include "core/StringHash.h"

#include <unordered_map>
#include <unordered_set>

namespace
{
    bool isDotsOnly (juce::String::CharPointerType start, juce::String::CharPointerType end)
    {
        const auto length = end - start;
        return length == 0 || (length <= 2 && start[0] == '.' && (length == 1 || start[1] == '.'));
    }

    // One pass, as keys come by the hundred thousand from a long list: no
    // control character or backslash, not absolute or starting with "~",
    // and no empty, "." or ".." component.
    bool isUsableKey (const juce::String& key)
    {
        if (key.isEmpty() || key.startsWithChar ('/') || key.startsWithChar ('~'))
            return false;

        auto componentStart = key.getCharPointer();

        for (auto p = key.getCharPointer();; ++p)
        {
            const auto c = *p;

            if (c == 0 || c == '/')
            {
                if (isDotsOnly (componentStart, p))
                    return false;

                if (c == 0)
                    return true;

                componentStart = p + 1;
            }
            else if (c < 0x20 || c == '\\')
            {
                return false;
            }
        }
    }
}

juce::File getPresetBankRoot()
{
    static const juce::File root = [] {
        auto folder = platform::presetBankFolder();

        // A failure shows up at the first read or write inside it.
        if (! folder.isDirectory())
            folder.createDirectory();

        return folder;
    }();

    return root;
}

juce::String favouriteKeyForFile (const juce::File& file)
{
    const auto& root = getPresetBankRoot();

    if (file.getFullPathName().isEmpty() || ! file.isAChildOf (root))
        return {};

    const auto key = file.getRelativePathFrom (root);
    return isUsableKey (key) ? key : juce::String();
}

juce::File fileForFavouriteKey (const juce::String& key)
{
    if (! isUsableKey (key))
        return {};

    const auto& root = getPresetBankRoot();
    const auto file = root.getChildFile (key);

    if (! platform::liesInside (file, root, true))
        return {};

    return file;
}

namespace
{
    // What one folder named by keys holds, looked at once.
    struct FolderContents
    {
        bool insideBank = false;
        std::unordered_set<juce::String, StringHash> files, links;
    };

    FolderContents lookInto (const juce::File& folder, const juce::String& resolvedRoot)
    {
        FolderContents contents;
        const auto resolved = platform::resolvedPath (folder, true);
        contents.insideBank = resolved.isNotEmpty() && (resolved == resolvedRoot || resolved.startsWith (resolvedRoot + "/"));

        if (! contents.insideBank || ! folder.isDirectory())
            return contents;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        {
            const auto name = entry.getFile().getFileName();
            (entry.getFile().isSymbolicLink() ? contents.links : contents.files).insert (name);
        }

        return contents;
    }
}

std::vector<juce::File> findExistingFavouriteFiles (const juce::StringArray& keys)
{
    const auto& root = getPresetBankRoot();
    const auto resolvedRoot = platform::resolvedPath (root, true).trimCharactersAtEnd ("/");
    std::unordered_map<juce::String, FolderContents, StringHash> folders;
    std::vector<juce::File> found ((size_t) keys.size());

    if (resolvedRoot.isEmpty())
        return found;

    for (size_t i = 0; i < found.size(); ++i)
    {
        const auto& key = keys.getReference ((int) i);

        if (! isUsableKey (key))
            continue;

        // Keyed by the key's own folder part: short, and no path is built
        // for keys that find nothing.
        const auto slash = key.lastIndexOfChar ('/');
        const auto folderKey = slash < 0 ? juce::String() : key.substring (0, slash);
        auto place = folders.find (folderKey);

        if (place == folders.end())
            place = folders.emplace (folderKey, lookInto (folderKey.isEmpty() ? root : root.getChildFile (folderKey),
                                                          resolvedRoot)).first;

        const auto& contents = place->second;
        const auto name = key.substring (slash + 1);

        if (contents.files.count (name) > 0)
        {
            found[i] = root.getChildFile (key);
        }
        else if (contents.links.count (name) > 0)
        {
            // A link may lead anywhere: it is followed on its own.
            const auto file = root.getChildFile (key);
            if (platform::liesInside (file, root, true))
                found[i] = file;
        }
    }

    return found;
}

bool isInsidePresetBank (const juce::File& file)
{
    return platform::liesInside (file, getPresetBankRoot(), false);
}
