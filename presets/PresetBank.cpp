#include "presets/PresetBank.h"
#include "core/StringHash.h"
#include "platform/FolderListing.h"
#include "platform/PathResolution.h"
#include "platform/PlatformFolders.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace
{
    // One pass over the bytes, as keys come by the hundred thousand from a
    // long list: no control character or backslash, not absolute or starting
    // with "~", and no empty, "." or ".." component. Each of these is an
    // ASCII byte, which never occurs inside a longer UTF-8 sequence.
    bool isUsableKey (std::string_view key)
    {
        if (key.empty() || key.front() == '/' || key.front() == '~')
            return false;

        size_t componentStart = 0;

        for (size_t i = 0; i <= key.size(); ++i)
        {
            if (i == key.size() || key[i] == '/')
            {
                const auto component = key.substr (componentStart, i - componentStart);
                if (component.empty() || component == "." || component == "..")
                    return false;

                componentStart = i + 1;
            }
            else if ((unsigned char) key[i] < 0x20 || key[i] == '\\')
            {
                return false;
            }
        }

        return true;
    }

    bool isUsableKey (const juce::String& key)
    {
        return isUsableKey (std::string_view (key.toRawUTF8()));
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
    using NameSet = std::unordered_set<std::string, BytesHash, std::equal_to<>>;

    // What one folder named by keys holds, looked at once.
    struct FolderContents
    {
        bool insideBank = false;
        NameSet files, links;
    };

    FolderContents lookInto (const juce::File& folder, const juce::String& resolvedRoot)
    {
        FolderContents contents;
        const auto resolved = platform::resolvedPath (folder, true);
        contents.insideBank = resolved.isNotEmpty() && (resolved == resolvedRoot || resolved.startsWith (resolvedRoot + "/"));

        if (! contents.insideBank || ! folder.isDirectory())
            return contents;

        platform::forEachFileIn (folder, [&contents] (std::string_view name, bool isLink)
        {
            (isLink ? contents.links : contents.files).emplace (name);
        });

        return contents;
    }
}

std::vector<juce::File> findExistingFavouriteFiles (const juce::StringArray& keys)
{
    const auto& root = getPresetBankRoot();
    const auto resolvedRoot = platform::resolvedPath (root, true).trimCharactersAtEnd ("/");
    std::unordered_map<std::string, FolderContents, BytesHash, std::equal_to<>> folders;
    std::vector<juce::File> found ((size_t) keys.size());

    // A usable key has no empty, "." or ".." component, so the framework's
    // path clean-up in getChildFile would leave root, slash, key as it is.
    const auto rootPrefix = juce::File::addTrailingSeparator (root.getFullPathName());

    if (resolvedRoot.isEmpty())
        return found;

    for (size_t i = 0; i < found.size(); ++i)
    {
        const auto& key = keys.getReference ((int) i);
        const std::string_view bytes (key.toRawUTF8());

        if (! isUsableKey (bytes))
            continue;

        // Looked up by the key's own bytes: no path is built for keys that
        // find nothing.
        const auto slash = bytes.rfind ('/');
        const auto folderKey = slash == std::string_view::npos ? std::string_view() : bytes.substr (0, slash);
        const auto name = slash == std::string_view::npos ? bytes : bytes.substr (slash + 1);
        auto place = folders.find (folderKey);

        if (place == folders.end())
        {
            const auto folder = folderKey.empty() ? root : root.getChildFile (juce::String::fromUTF8 (folderKey.data(), (int) folderKey.size()));
            place = folders.emplace (std::string (folderKey), lookInto (folder, resolvedRoot)).first;
        }

        const auto& contents = place->second;

        if (contents.files.find (name) != contents.files.end())
        {
            found[i] = juce::File::createFileWithoutCheckingPath (rootPrefix + key);
        }
        else if (contents.links.find (name) != contents.links.end())
        {
            // A link may lead anywhere: it is followed on its own.
            const auto file = juce::File::createFileWithoutCheckingPath (rootPrefix + key);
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
