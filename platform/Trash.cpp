#include "platform/Trash.h"
#include "platform/FileRenames.h"
#include "platform/PlatformFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
    namespace
    {
        // The trashinfo Path is a URI path: everything but unreserved
        // characters and the separator is percent-encoded, byte by byte.
        juce::String percentEncodePath (const juce::String& path)
        {
            static const char* hexDigits = "0123456789ABCDEF";
            juce::String encoded;

            for (const auto* p = path.toRawUTF8(); *p != 0; ++p)
            {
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

        bool makePrivateFolder (const juce::File& folder)
        {
            if (folder.isDirectory())
                return true;

            return folder.getParentDirectory().createDirectory()
                && (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || errno == EEXIST)
                && folder.isDirectory();
        }

        bool sameDevice (const juce::File& a, const juce::File& b)
        {
            struct stat infoA {}, infoB {};
            return ::lstat (a.getFullPathName().toRawUTF8(), &infoA) == 0
                && ::lstat (b.getFullPathName().toRawUTF8(), &infoB) == 0
                && infoA.st_dev == infoB.st_dev;
        }

        // Creates the info file exclusively; its name reserves the item's name in files/.
        bool reserveInfoFile (const juce::File& infoFile, const juce::String& text)
        {
            const int fd = ::open (infoFile.getFullPathName().toRawUTF8(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0)
                return false;

            const auto* bytes = text.toRawUTF8();
            const auto size = text.getNumBytesAsUTF8();
            const bool written = ::write (fd, bytes, size) == (ssize_t) size && ::fsync (fd) == 0;
            ::close (fd);

            if (! written)
                infoFile.deleteFile();

            return written;
        }

        juce::String candidateName (const juce::File& item, int attempt)
        {
            if (attempt == 1)
                return item.getFileName();

            return item.getFileNameWithoutExtension() + "." + juce::String (attempt) + item.getFileExtension();
        }
    }

    juce::String makeTrashInfo (const juce::File& item, juce::Time deletionTime)
    {
        return "[Trash Info]\nPath=" + percentEncodePath (item.getFullPathName())
             + "\nDeletionDate=" + deletionTime.formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
    }

    bool moveToTrash (const juce::File& item)
    {
        struct stat info {};
        if (item.getFullPathName().isEmpty() || ::lstat (item.getFullPathName().toRawUTF8(), &info) != 0)
            return false;

        const auto trash = trashFolder();
        const auto filesFolder = trash.getChildFile ("files");
        const auto infoFolder = trash.getChildFile ("info");

        if (! makePrivateFolder (trash) || ! makePrivateFolder (filesFolder) || ! makePrivateFolder (infoFolder))
            return false;

        if (! sameDevice (item, filesFolder))
            return false;

        const auto infoText = makeTrashInfo (item, juce::Time::getCurrentTime());

        for (int attempt = 1; attempt <= 1000; ++attempt)
        {
            const auto name = candidateName (item, attempt);
            const auto infoFile = infoFolder.getChildFile (name + ".trashinfo");
            const auto destination = filesFolder.getChildFile (name);

            if (! reserveInfoFile (infoFile, infoText))
            {
                if (errno == EEXIST)
                    continue;

                return false;
            }

            if (renameNoReplace (item, destination))
                return true;

            const auto renameError = errno;
            infoFile.deleteFile();

            // A stray entry in files/ without its info file: try the next name.
            if (renameError != EEXIST && renameError != ENOTEMPTY)
                return false;
        }

        return false;
    }
}
