#include "presets/PresetBank.h"
#include "core/NameIndex.h"
#include "platform/FolderListing.h"
#include "platform/PathResolution.h"
#include "platform/PlatformFolders.h"

#include <cstdint>
#include <string_view>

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
    // The static initialiser runs once even when several threads arrive together; later calls get
    // the same folder.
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

namespace
{
    // What the listings said of each key: a file, a link, or nothing (also
    // for a key that is not usable or whose folder lies outside the bank),
    // and which key with the same bytes came first.
    struct KeyPlaces
    {
        std::vector<uint32_t> firstOfSame;
        std::vector<Listed> listed;

        Listed kindOf (size_t key) const noexcept
        {
            return firstOfSame[key] == NameIndex::notFound ? Listed::no : listed[firstOfSame[key]];
        }
    };

    // Looked up by the keys' own bytes: no path is built for keys that find
    // nothing, and no name is copied out of a listing. Each folder the keys
    // name is listed once, and its listing is matched against a small table
    // of the names its keys look for, which stays in the cache as it goes by.
    KeyPlaces listKeys (const std::vector<std::string_view>& keys, const juce::File& root, const juce::String& resolvedRoot)
    {
        const auto keyCount = keys.size();
        NameIndex folderNumbers (keyCount);
        std::vector<std::string_view> folderKeys, leafNames (keyCount);
        std::vector<uint32_t> folderOfKey (keyCount, NameIndex::notFound);

        for (size_t i = 0; i < keyCount; ++i)
        {
            const auto bytes = keys[i];

            if (! isUsableKey (bytes))
                continue;

            const auto slash = bytes.rfind ('/');
            const auto folderKey = slash == std::string_view::npos ? std::string_view() : bytes.substr (0, slash);
            folderOfKey[i] = folderNumbers.add (0, folderKey, (uint32_t) folderKeys.size());

            if (folderOfKey[i] == folderKeys.size())
                folderKeys.push_back (folderKey);

            leafNames[i] = slash == std::string_view::npos ? bytes : bytes.substr (slash + 1);
        }

        // The usable keys folder by folder, each folder's in their own order.
        std::vector<uint32_t> folderStarts (folderKeys.size() + 1, 0), keysByFolder;

        for (const auto folder : folderOfKey)
            if (folder != NameIndex::notFound)
                ++folderStarts[folder + 1];

        for (size_t folder = 0; folder < folderKeys.size(); ++folder)
            folderStarts[folder + 1] += folderStarts[folder];

        keysByFolder.resize (folderStarts.back());

        {
            auto next = folderStarts;

            for (size_t i = 0; i < keyCount; ++i)
                if (folderOfKey[i] != NameIndex::notFound)
                    keysByFolder[next[folderOfKey[i]]++] = (uint32_t) i;
        }

        KeyPlaces places { std::vector<uint32_t> (keyCount, NameIndex::notFound), std::vector<Listed> (keyCount, Listed::no) };

        for (size_t number = 0; number < folderKeys.size(); ++number)
        {
            const auto folderKey = folderKeys[number];
            const auto folder = folderKey.empty() ? root : root.getChildFile (juce::String::fromUTF8 (folderKey.data(), (int) folderKey.size()));

            if (! isInsideResolvedRoot (folder, resolvedRoot) || ! folder.isDirectory())
                continue;

            const auto first = keysByFolder.begin() + folderStarts[number];
            const auto last = keysByFolder.begin() + folderStarts[number + 1];
            NameIndex names ((size_t) (last - first));

            for (auto key = first; key != last; ++key)
                places.firstOfSame[*key] = names.add (0, leafNames[*key], *key);

            platform::forEachFileIn (folder, [&names, &places] (std::string_view name, bool isLink)
            {
                if (const auto index = names.find (0, name); index != NameIndex::notFound)
                    places.listed[index] = isLink ? Listed::link : Listed::file;
            });
        }

        return places;
    }

    // Calls back with the index and full path of each key that names an
    // existing preset file inside the bank; a repeated key only the first
    // time unless `repeatsToo`.
    template <typename Visit>
    void forEachExistingKey (const std::vector<std::string_view>& keys, bool repeatsToo, Visit&& visit)
    {
        const auto& root = getPresetBankRoot();
        const auto resolvedRoot = platform::resolvedPath (root, true).trimCharactersAtEnd ("/");

        if (resolvedRoot.isEmpty())
            return;

        const auto places = listKeys (keys, root, resolvedRoot);

        // A usable key has no empty, "." or ".." component, so the framework's
        // path clean-up in getChildFile would leave root, slash, key as it is.
        // Paths are made from their bytes in one go: the framework's string
        // append would count the root's characters again for every key.
        const auto rootPrefix = juce::File::addTrailingSeparator (root.getFullPathName());
        const std::string_view rootBytes (rootPrefix.toRawUTF8());
        std::vector<char> bytes;

        for (size_t i = 0; i < keys.size(); ++i)
        {
            const auto kind = places.kindOf (i);

            if (kind == Listed::no || (! repeatsToo && places.firstOfSame[i] != i))
                continue;

            bytes.assign (rootBytes.begin(), rootBytes.end());
            bytes.insert (bytes.end(), keys[i].begin(), keys[i].end());
            const auto path = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());

            // A link may lead anywhere: it is followed on its own.
            if (kind == Listed::file || platform::liesInside (juce::File::createFileWithoutCheckingPath (path), root, true))
                visit (i, path);
        }
    }
}

std::vector<juce::File> findExistingFavouriteFiles (const juce::StringArray& keys)
{
    std::vector<std::string_view> views;
    views.reserve ((size_t) keys.size());

    for (const auto& key : keys)
        views.emplace_back (key.toRawUTF8());

    std::vector<juce::File> found (views.size());

    forEachExistingKey (views, true, [&found] (size_t key, const juce::String& path)
    {
        found[key] = juce::File::createFileWithoutCheckingPath (path);
    });

    return found;
}

juce::StringArray findExistingFavouritePaths (const std::vector<std::string_view>& keys)
{
    juce::StringArray paths;

    forEachExistingKey (keys, false, [&paths] (size_t, const juce::String& path)
    {
        paths.add (path);
    });

    return paths;
}

bool isInsidePresetBank (const juce::File& file)
{
    return platform::liesInside (file, getPresetBankRoot(), false);
}
