#include "presets/PresetBank.h"
#include "presets/FolderNameIndex.h"
#include "platform/FolderListing.h"
#include "platform/PathResolution.h"
#include "platform/PlatformFolders.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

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
    // What the folder listing says of a name that keys look for.
    enum class Listed : uint8_t { no, file, link };

    bool isInsideResolvedRoot (const juce::File& folder, const juce::String& resolvedRoot)
    {
        const auto resolved = platform::resolvedPath (folder, true);
        return resolved.isNotEmpty() && (resolved == resolvedRoot || resolved.startsWith (resolvedRoot + "/"));
    }
}

std::vector<juce::File> findExistingFavouriteFiles (const juce::StringArray& keys)
{
    const auto& root = getPresetBankRoot();
    const auto resolvedRoot = platform::resolvedPath (root, true).trimCharactersAtEnd ("/");
    std::vector<juce::File> found ((size_t) keys.size());

    // A usable key has no empty, "." or ".." component, so the framework's
    // path clean-up in getChildFile would leave root, slash, key as it is.
    const auto rootPrefix = juce::File::addTrailingSeparator (root.getFullPathName());

    if (resolvedRoot.isEmpty())
        return found;

    // Looked up by the keys' own bytes: no path is built for keys that find
    // nothing, and no name is copied out of a listing. Each folder the keys
    // name is listed once, and its listing is matched against the names its
    // keys look for as it goes by.
    std::unordered_map<std::string_view, size_t> folderNumbers;
    std::vector<std::string_view> folderKeys;
    FolderNameIndex names (found.size());

    // Each usable key's own index, or that of the first key with the same bytes.
    std::vector<size_t> firstOfSame (found.size(), FolderNameIndex::notFound);

    for (size_t i = 0; i < found.size(); ++i)
    {
        const std::string_view bytes (keys.getReference ((int) i).toRawUTF8());

        if (! isUsableKey (bytes))
            continue;

        const auto slash = bytes.rfind ('/');
        const auto folderKey = slash == std::string_view::npos ? std::string_view() : bytes.substr (0, slash);
        const auto [folder, isNew] = folderNumbers.emplace (folderKey, folderKeys.size());

        if (isNew)
            folderKeys.push_back (folderKey);

        firstOfSame[i] = names.add (folder->second, slash == std::string_view::npos ? bytes : bytes.substr (slash + 1), i);
    }

    std::vector<Listed> listed (found.size(), Listed::no);

    for (size_t number = 0; number < folderKeys.size(); ++number)
    {
        const auto folderKey = folderKeys[number];
        const auto folder = folderKey.empty() ? root : root.getChildFile (juce::String::fromUTF8 (folderKey.data(), (int) folderKey.size()));

        if (! isInsideResolvedRoot (folder, resolvedRoot) || ! folder.isDirectory())
            continue;

        platform::forEachFileIn (folder, [&names, &listed, number] (std::string_view name, bool isLink)
        {
            if (const auto index = names.find (number, name); index != FolderNameIndex::notFound)
                listed[index] = isLink ? Listed::link : Listed::file;
        });
    }

    for (size_t i = 0; i < found.size(); ++i)
    {
        const auto kind = firstOfSame[i] == FolderNameIndex::notFound ? Listed::no : listed[firstOfSame[i]];

        if (kind == Listed::no)
            continue;

        const auto file = juce::File::createFileWithoutCheckingPath (rootPrefix + keys.getReference ((int) i));

        // A link may lead anywhere: it is followed on its own.
        if (kind == Listed::file || platform::liesInside (file, root, true))
            found[i] = file;
    }

    return found;
}

bool isInsidePresetBank (const juce::File& file)
{
    return platform::liesInside (file, getPresetBankRoot(), false);
}
