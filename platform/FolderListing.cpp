#include "platform/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform
{
    namespace
    {
        struct ScopedFolder
        {
            explicit ScopedFolder (DIR* d) noexcept : dir (d) {}
            ~ScopedFolder()                            { if (dir != nullptr) ::closedir (dir); }
            ScopedFolder (const ScopedFolder&) = delete;
            ScopedFolder& operator= (const ScopedFolder&) = delete;

            DIR* const dir;
        };

        // "." and "..", and any other name of dots only, as the framework skips them.
        bool isDotsOnly (std::string_view name) noexcept
        {
            return name.find_first_not_of ('.') == std::string_view::npos;
        }

        // What the entry's type says; a link or an unknown type is looked at.
        enum class Kind { folder, link, other };

        Kind kindOf (int folderFd, const dirent& entry) noexcept
        {
            struct stat info {};

            switch (entry.d_type)
            {
                case DT_DIR:  return Kind::folder;
                case DT_LNK:  break;
                case DT_UNKNOWN:
                    // Gone meanwhile: the framework's failed stat lists it as a file.
                    if (::fstatat (folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                        return Kind::other;

                    if (S_ISDIR (info.st_mode))
                        return Kind::folder;

                    if (! S_ISLNK (info.st_mode))
                        return Kind::other;

                    break;
                default:      return Kind::other;
            }

            // A link to a folder is a folder to the framework's listing.
            return ::fstatat (folderFd, entry.d_name, &info, 0) == 0 && S_ISDIR (info.st_mode) ? Kind::folder : Kind::link;
        }
    }

    bool forEachFileIn (const juce::File& folder, const std::function<void (std::string_view name, bool isLink)>& visit)
    {
        const auto path = folder.getFullPathName();

        if (path.isEmpty())
            return false;

        const ScopedFolder opened (::opendir (path.toRawUTF8()));

        if (opened.dir == nullptr)
            return false;

        const auto fd = ::dirfd (opened.dir);

        while (const auto* entry = ::readdir (opened.dir))
        {
            const std::string_view name (entry->d_name);

            if (isDotsOnly (name))
                continue;

            const auto kind = kindOf (fd, *entry);

            if (kind != Kind::folder)
                visit (name, kind == Kind::link);
        }

        return true;
    }
}
