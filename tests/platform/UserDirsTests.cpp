/*
 * Tests how platform::resolveUserDir reads user-dirs.dirs in the test home and when it falls back
 * to the default folder. One test writes ordinary file contents and compares the resolved folder;
 * the other puts things in the file's place that could block or never end, and also measures the
 * time taken. All of them share the one path given by userDirsFile(), so each case clears it
 * before setting up its own, and the fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include "platform/PlatformFolders.h"
#include "platform/UserDirs.h"
#include "tests/common/TestEnvironment.h"

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    juce::File userDirsFile() { return k36test::testHome().getChildFile (".config/user-dirs.dirs"); }

    juce::File documentsFallback() { return k36test::testHome().getChildFile ("Documents"); }

    // Deleting first matters when the path holds a link or a FIFO, since the new text should land
    // in a fresh regular file. The nullptr keeps the line ends as given; otherwise the CRLF case
    // would not control what is on disk.
    void writeUserDirs (const juce::String& text)
    {
        const auto file = userDirsFile();
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
    }

    // Resolves on another thread, so a read that blocks fails the test instead of
    // hanging it; a FIFO left blocking is released by opening its other end.
    juce::File resolveWithin (std::chrono::seconds limit, std::function<juce::File()> resolve)
    {
        // The future of std::async waits for its thread when it is destroyed, so giving up after
        // the limit would still hang; the thread has to be released first.
        auto result = std::async (std::launch::async, std::move (resolve));

        if (result.wait_for (limit) != std::future_status::ready)
        {
            ADD_FAILURE() << "the folder file's read did not return within " << limit.count() << " s";
            // A reader stuck in opening the FIFO wakes once a writer opens it, and closing that
            // writer gives it end of file. O_NONBLOCK makes this open fail at once when nobody is
            // reading, instead of blocking in turn.
            const auto fd = ::open (userDirsFile().getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close (fd);
        }

        return result.get();
    }

    struct UserDirs : ::testing::Test
    {
        void TearDown() override { userDirsFile().deleteFile(); }
    };
}

TEST_F (UserDirs, TheFrameworksRulesForTheFilesContent)
{
    const auto home = k36test::testHome();
    const auto docs = home.getChildFile ("Docs");
    ASSERT_TRUE (docs.createDirectory());
    // Gives an entry that names its folder by full path, without $HOME.
    k36test::ScratchFolder absolute;

    struct Case { const char* what; juce::String text; juce::File expected; };
    // An entry counts only if its folder exists: $HOME/Missing alone ends at the fallback, while
    // $HOME/Missing followed by $HOME/Docs gives Docs.
    const Case cases[] = {
        { "quoted, with $HOME",           "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n",                                   docs },
        { "a folder that does not exist", "XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n",                                documentsFallback() },
        { "white space, CRLF, '",         "XDG_DESKTOP_DIR=\"$HOME\"\r\n   XDG_DOCUMENTS_DIR = '$HOME/Docs'  \r\n", docs },
        { "a comment is no entry",        "# XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n",                                 documentsFallback() },
        { "first existing folder wins",   "XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", docs },
        { "an absolute path",             "XDG_DOCUMENTS_DIR=\"" + absolute.get().getFullPathName() + "\"\n",     absolute.get() },
        { "a byte-order mark alone",      "\xef\xbb\xbf",                                                         documentsFallback() },
        { "empty",                        "",                                                                    documentsFallback() },
    };

    for (const auto& c : cases)
    {
        writeUserDirs (c.text);
        EXPECT_EQ (platform::resolveUserDir ("XDG_DOCUMENTS_DIR", "~/Documents").getFullPathName(),
                   c.expected.getFullPathName()) << c.what;
    }

    // A link to a good file is followed, as the framework does (a dotfile manager keeps these as links).
    const auto target = home.getChildFile ("dotfiles/user-dirs.dirs");
    target.getParentDirectory().createDirectory();
    ASSERT_TRUE (target.replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"));
    // The last row left a regular file here, and createSymbolicLink replaces an existing link but
    // not a regular file.
    userDirsFile().deleteFile();
    ASSERT_TRUE (target.createSymbolicLink (userDirsFile(), true));
    EXPECT_EQ (platform::resolveUserDir ("XDG_DOCUMENTS_DIR", "~/Documents"), docs);
}

TEST_F (UserDirs, AFifoADeviceLinkOrAHugeFileGiveTheDefaultAtOnce)
{
    const auto path = userDirsFile().getFullPathName();
    userDirsFile().getParentDirectory().createDirectory();
    // This FIFO lies beside the settings path, so that a link at that path can point to it.
    const auto fifo = k36test::testHome().getChildFile ("a-fifo");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case { const char* what; std::function<bool()> make; };
    const Case cases[] = {
        { "a FIFO",             [&] { return ::mkfifo (path.toRawUTF8(), 0600) == 0; } },
        { "a link to a FIFO",   [&] { return fifo.createSymbolicLink (userDirsFile(), true); } },
        { "a link to /dev/zero", [&] { return juce::File ("/dev/zero").createSymbolicLink (userDirsFile(), true); } },
        { "a 2 GB sparse file", [&]
          {
              const auto fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
              // Sets the length to 2 * 2^30 = 2147483648 bytes without writing any, so it costs
              // hardly any disk space. The cast comes before the shift because the result is one
              // more than a 32-bit int can hold.
              const bool made = fd >= 0 && ::ftruncate (fd, (off_t) 2 << 30) == 0;
              if (fd >= 0)
                  ::close (fd);
              return made;
          } },
    };

    for (const auto& c : cases)
    {
        // Removes what the previous row made; mkfifo, for one, fails if the name is taken.
        userDirsFile().deleteFile();
        ASSERT_TRUE (c.make()) << c.what;

        const auto started = juce::Time::getMillisecondCounterHiRes();
        // The 20 seconds only keep a blocked read from stalling the run. The real demand is the
        // one second checked below.
        const auto folder = resolveWithin (std::chrono::seconds (20), []
                                           { return platform::resolveUserDir ("XDG_DOCUMENTS_DIR", "~/Documents"); });
        EXPECT_EQ (folder, documentsFallback()) << c.what;
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 1000.0) << c.what;
    }

    // The folders every path starts from, as the plug-in's constructor asks for them.
    userDirsFile().deleteFile();
    // Puts a FIFO back in place, so the two folder functions are tried under the condition that
    // would block a plain read.
    ASSERT_EQ (::mkfifo (path.toRawUTF8(), 0600), 0);
    EXPECT_EQ (resolveWithin (std::chrono::seconds (20), [] { return platform::documentsFolder(); }), documentsFallback());
    EXPECT_EQ (resolveWithin (std::chrono::seconds (20), [] { return platform::userAppDataFolder(); }),
               k36test::testHome().getChildFile (".config"));
}
