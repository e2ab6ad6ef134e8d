/*
 * Moves an item into a trash by renaming it, and records where it came from in a matching info
 * file. moveToTrash resolves the parent folder, picks the user's trash or one on the item's own
 * device, then tries names in turn: creating the info file reserves a name, the rename follows,
 * and a failed rename removes the reservation. Device numbers decide the trash because a rename
 * cannot cross file systems. Helpers leave their reason in errno for describe, so no call that may
 * change errno belongs between a failure and its reading.
 */
#include "platform/Trash.h"
#include "platform/FileRenames.h"
#include "platform/PlatformFolders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
    namespace
    {
        // Has to stay above maxTrashedNameBytes, whose initialiser reads it at start-up. The
        // suffix takes 10 bytes, so a NAME_MAX of 255 leaves 245 for the item's name.
        const juce::String infoSuffix (".trashinfo");

        // An item's name in files/ plus the info suffix must still be a legal file name.
        const int maxTrashedNameBytes = NAME_MAX - infoSuffix.getNumBytesAsUTF8();

        // The trashinfo Path is a URI path: everything but unreserved
        // characters and the separator is percent-encoded, byte by byte.
        juce::String percentEncodePath (const juce::String& path)
        {
            static const char* hexDigits = "0123456789ABCDEF";
            juce::String encoded;

            for (const auto* p = path.toRawUTF8(); *p != 0; ++p)
            {
                // Unsigned, because a negative char would give a negative index into hexDigits.
                // The two bytes of "é" become %C3%A9, and a space becomes %20.
                const auto byte = (unsigned char) *p;

                if (juce::CharacterFunctions::isLetterOrDigit ((char) byte) && byte < 0x80)
                    encoded << (char) byte;
                else if (byte == '/' || byte == '-' || byte == '_' || byte == '.' || byte == '~')
                    encoded << (char) byte;
                else
                    encoded << '%' << hexDigits[byte >> 4] << hexDigits[byte & 15];
            }

            return encoded;
        }

        juce::String trashInfoText (const juce::String& path, juce::Time deletionTime)
        {
            return "[Trash Info]\nPath=" + percentEncodePath (path)
                 + "\nDeletionDate=" + deletionTime.formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
        }

        bool statOf (const juce::File& f, struct stat& info)
        {
            // lstat describes a link itself. A link can therefore be trashed as an item, even a
            // dangling one, while a link in place of a trash folder fails the S_ISDIR test.
            return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0;
        }

        // A trash folder must be a real folder of this user, never a link
        // that could send the items somewhere else.
        bool isOwnPlainFolder (const juce::File& folder)
        {
            struct stat info {};
            return statOf (folder, info) && S_ISDIR (info.st_mode) && info.st_uid == ::getuid();
        }

        bool makePrivateFolder (const juce::File& folder)
        {
            // EEXIST is let through because another process may have made the folder in the
            // meantime; the final check decides whether what is there now can be used.
            if (! isOwnPlainFolder (folder))
                if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) != 0 && errno != EEXIST)
                    return false;

            return isOwnPlainFolder (folder);
        }

        bool makeTrashFolders (const juce::File& trash)
        {
            // The trash folder comes first, as mkdir does not create missing parents.
            return makePrivateFolder (trash)
                && makePrivateFolder (trash.getChildFile ("files"))
                && makePrivateFolder (trash.getChildFile ("info"));
        }

        // Resolves the parent and not the item, so a link being trashed keeps its own name and is
        // not replaced by its target.
        juce::File resolvedParentOf (const juce::File& item)
        {
            char resolved[PATH_MAX];
            if (::realpath (item.getParentDirectory().getFullPathName().toRawUTF8(), resolved) == nullptr)
                return {};
            return juce::File (juce::CharPointer_UTF8 (resolved));
        }

        // The top folder of the file system the item lives on: the highest
        // folder above it on the same device.
        juce::File topFolderOf (const juce::File& parent, dev_t device)
        {
            auto top = parent;

            // With /mnt/usb on its own device, a start at /mnt/usb/a climbs to /mnt/usb and stops
            // because /mnt has another device number. The root ends the loop by being its own
            // parent. The start must be a resolved path, since the climb goes by the path's text.
            for (;;)
            {
                const auto above = top.getParentDirectory();
                struct stat info {};

                if (above == top || ! statOf (above, info) || info.st_dev != device)
                    return top;

                top = above;
            }
        }

        // $topdir/.Trash/$uid when $topdir/.Trash is a sticky folder (not a
        // link), otherwise $topdir/.Trash-$uid.
        juce::File volumeTrashFolder (const juce::File& top)
        {
            const juce::String uid ((int) ::getuid());
            const auto shared = top.getChildFile (".Trash");
            struct stat info {};

            if (statOf (shared, info) && S_ISDIR (info.st_mode) && (info.st_mode & S_ISVTX) != 0)
            {
                const auto mine = shared.getChildFile (uid);
                // A failure here is not final: the user's own folder in the top folder is tried
                // next.
                if (makeTrashFolders (mine))
                    return mine;
            }

            const auto own = top.getChildFile (".Trash-" + uid);
            return makeTrashFolders (own) ? own : juce::File();
        }

        // Creates the info file exclusively; its name reserves the item's name in files/.
        bool reserveInfoFile (const juce::File& infoFile, const juce::String& text)
        {
            // O_EXCL makes the check and the creation one step, so two processes cannot reserve
            // the same name. EEXIST tells the caller to try another.
            const int fd = ::open (infoFile.getFullPathName().toRawUTF8(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0)
                return false;

            const auto* bytes = text.toRawUTF8();
            const auto size = text.getNumBytesAsUTF8();
            // A short write counts as failure. The fsync comes before the item is moved, so the
            // record of its original path is flushed first.
            const bool written = ::write (fd, bytes, size) == (ssize_t) size && ::fsync (fd) == 0;
            // Closing and deleting may both change errno, so the value is saved here and put back
            // for the caller.
            const int writeError = errno;
            ::close (fd);

            if (! written)
            {
                infoFile.deleteFile();
                errno = writeError;
            }

            return written;
        }

        juce::String withinBytes (juce::String text, int bytes)
        {
            // Drops whole characters while measuring bytes, so a multi-byte character is never cut
            // in half: "aé" is 3 bytes and becomes "a" for a limit of 2.
            while (text.isNotEmpty() && (int) text.getNumBytesAsUTF8() > bytes)
                text = text.dropLastCharacters (1);
            return text;
        }

        // The item's name, numbered from the second attempt on, shortened
        // (whole characters, the extension kept) when its info file's name
        // would be too long.
        juce::String candidateName (const juce::File& item, int attempt)
        {
            // The number goes before the extension: the second attempt for "a.txt" is "a.2.txt".
            const auto number = attempt == 1 ? juce::String() : "." + juce::String (attempt);
            auto extension = item.getFileExtension();
            auto stem = item.getFileNameWithoutExtension();

            if ((int) (stem + number + extension).getNumBytesAsUTF8() <= maxTrashedNameBytes)
                return stem + number + extension;

            // An extension longer than half the limit is given up, so that the stem keeps some
            // room.
            if ((int) extension.getNumBytesAsUTF8() > maxTrashedNameBytes / 2)
                extension = {};

            // With a limit of 245, attempt 12 of a ".txt" file leaves 245 - 3 - 4 = 238 bytes for
            // the stem.
            const int room = maxTrashedNameBytes - (int) (number + extension).getNumBytesAsUTF8();
            return withinBytes (stem, room) + number + extension;
        }

        juce::String describe (int error)
        {
            switch (error)
            {
                case EACCES:
                case EPERM:   return "no permission";
                case EROFS:   return "the drive is read-only";
                case ENOSPC:
                case EDQUOT:  return "the drive is full";
                case EBUSY:   return "it is in use";
                // Other codes use the C library's text, lower-cased to match the phrases above.
                default:      return juce::String (std::strerror (error)).toLowerCase();
            }
        }
    }

    juce::String makeTrashInfo (const juce::File& item, juce::Time deletionTime)
    {
        // Records the full path as given, whereas a move to another drive's trash writes a
        // relative one.
        return trashInfoText (item.getFullPathName(), deletionTime);
    }

    bool moveToTrash (const juce::File& item)
    {
        juce::String problem;
        return moveToTrash (item, problem);
    }

    bool moveToTrash (const juce::File& item, juce::String& problem)
    {
        struct stat info {};
        // info also supplies the device number that the choice of trash depends on below.
        if (item.getFullPathName().isEmpty() || ! statOf (item, info))
        {
            problem = "it is not there";
            return false;
        }

        const auto parent = resolvedParentOf (item);
        if (parent == juce::File())
        {
            problem = describe (errno);
            return false;
        }

        // Joins the resolved parent to the unresolved name, so the recorded path does not depend
        // on links in the folders above.
        const auto original = parent.getChildFile (item.getFileName());
        auto trash = trashFolder();
        auto infoPath = original.getFullPathName();

        // Runs before the device comparison, which needs files/ to exist. Missing folders above
        // the trash are created as well, but the ownership check covers just the trash and its two
        // subfolders.
        if (! trash.getParentDirectory().createDirectory() || ! makeTrashFolders (trash))
        {
            problem = "the Trash folder could not be made";
            return false;
        }

        struct stat trashInfo {};
        // files/ is compared and not the trash itself, because files/ is where the rename ends and
        // could be a mount of its own.
        if (! statOf (trash.getChildFile ("files"), trashInfo) || trashInfo.st_dev != info.st_dev)
        {
            // Another file system: its own trash, with the path relative to its top.
            const auto top = topFolderOf (parent, info.st_dev);
            trash = volumeTrashFolder (top);

            if (trash == juce::File() || ! statOf (trash.getChildFile ("files"), trashInfo) || trashInfo.st_dev != info.st_dev)
            {
                problem = "its drive has no Trash that could be used";
                return false;
            }

            // For /mnt/usb/docs/a.txt with the top at /mnt/usb, the info file stores docs/a.txt,
            // which stays valid when the drive is mounted elsewhere.
            infoPath = original.getRelativePathFrom (top);
        }

        const auto filesFolder = trash.getChildFile ("files");
        const auto infoFolder = trash.getChildFile ("info");
        const auto infoText = trashInfoText (infoPath, juce::Time::getCurrentTime());

        // The limit keeps a trash full of equal names from holding the caller in an endless
        // search.
        for (int attempt = 1; attempt <= 1000; ++attempt)
        {
            const auto name = candidateName (item, attempt);
            const auto infoFile = infoFolder.getChildFile (name + infoSuffix);
            const auto destination = filesFolder.getChildFile (name);

            if (! reserveInfoFile (infoFile, infoText))
            {
                // The name is taken, so the next number is tried; other errors would repeat for
                // each name and end the search.
                if (errno == EEXIST)
                    continue;

                problem = describe (errno);
                return false;
            }

            // This relies on renameNoReplace refusing an occupied destination and leaving the
            // cause in errno.
            if (renameNoReplace (item, destination))
                return true;

            // Saved before the deletion, which may overwrite it. The info file has to go because
            // it would describe an item that is not in files/.
            const auto renameError = errno;
            infoFile.deleteFile();

            // A stray entry in files/ without its info file: try the next name.
            if (renameError != EEXIST && renameError != ENOTEMPTY)
            {
                problem = describe (renameError);
                return false;
            }
        }

        problem = "the Trash holds too many items of that name";
        return false;
    }
}
