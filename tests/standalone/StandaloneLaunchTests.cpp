// The built Standalone app started as a user starts it, with damaged files in its
// HOME: it must come up with its window, and a damaged settings file must be kept.

#include <gtest/gtest.h>

#include "tests/common/TestEnvironment.h"
#include "tests/standalone/ProcessWindows.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The parent's environment, which a program has to declare for itself under POSIX; Launch filters
// it for the child.
extern char** environ;

namespace
{
    // One run of the app with HOME at a folder of its own, ended by the destructor.
    class Launch
    {
    public:
        explicit Launch (const juce::File& homeFolder)
        {
            // The new HOME goes in first, and the loop below drops the inherited one, so the child
            // sees a single HOME.
            const auto homeSetting = ("HOME=" + homeFolder.getFullPathName()).toStdString();
            std::vector<std::string> env { homeSetting };
            // XDG_ entries go as well: an inherited XDG_CONFIG_HOME would override HOME and point
            // the app at the user's real folders. The rest, such as DISPLAY, is passed on.
            for (auto** e = environ; *e != nullptr; ++e)
                if (juce::String (*e).startsWith ("HOME=") == false && juce::String (*e).startsWith ("XDG_") == false)
                    env.emplace_back (*e);

            // These pointers lead into the strings of env, so env must have stopped growing by now
            // and must outlive the spawn call.
            std::vector<char*> envp;
            for (auto& e : env)
                envp.push_back (e.data());
            envp.push_back (nullptr);

            std::string app (K36_STANDALONE_APP);
            char* argv[] = { app.data(), nullptr };

            // posix_spawn returns an error number instead of setting errno, and pid cannot be
            // relied on after a failure, hence the explicit -1.
            if (::posix_spawn (&pid, app.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
                pid = -1;
        }

        ~Launch()
        {
            // kill with -1 would signal every process it may reach, so a failed spawn must not get
            // here. A child that waitForWindow has already reaped is skipped too, as its pid may
            // belong to another process by then.
            if (pid > 0 && ! ended)
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, nullptr, 0);
            }
        }

        // Waits (with a limit) until the app's window is mapped; false when it ended or
        // never showed one, with the reason.
        bool waitForWindow (juce::String& why, int limitMs = 30000)
        {
            const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;

            // The signed difference keeps working when the 32-bit millisecond counter wraps to
            // zero between the start and the deadline.
            while ((juce::int32) (juce::Time::getMillisecondCounter() - deadline) < 0)
            {
                int status = 0;
                // WNOHANG makes this a poll: it gives 0 while the app runs and its pid once it has
                // ended, which also reaps it.
                if (::waitpid (pid, &status, WNOHANG) == pid)
                {
                    ended = true;
                    why = WIFSIGNALED (status) ? "the app died of signal " + juce::String (WTERMSIG (status))
                                               : "the app ended with " + juce::String (WEXITSTATUS (status));
                    return false;
                }

                // Both 0 and -1 mean "not yet" here, so a display that fails for a moment only
                // costs another round.
                if (k36test::processHasMappedWindow (pid) == 1)
                    return true;

                juce::Thread::sleep (50);
            }

            why = "no window within " + juce::String (limitMs / 1000) + " s: the app hangs";
            return false;
        }

        pid_t pid = -1;

    private:
        bool ended = false;
    };

    juce::File settingsFile (const juce::File& home) { return home.getChildFile (".config/K36 Orlecant.settings"); }

    bool makeFifo (const juce::File& file) { return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0; }

    // The elements are never closed. 100,000 levels of three characters plus the header come to a
    // little over 300,000 bytes, which the size check in the first test relies on.
    juce::String deeplyNested (int levels)
    {
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>");
        for (int i = 0; i < levels; ++i)
            text << "<a>";
        return text;
    }

    bool isFifo (const juce::File& file)
    {
        // lstat looks at the entry itself, so a link to a FIFO does not count as one, and nothing
        // is opened, which could block.
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
    }

    struct StandaloneLaunch : ::testing::Test
    {
        void SetUp() override
        {
            // The test's own pid serves only to ask for the display; a skip in SetUp keeps the
            // test body from running.
            if (k36test::processHasMappedWindow (::getpid()) < 0)
                GTEST_SKIP() << "the Standalone needs a display";

            home.getChildFile (".config").createDirectory();
        }

        // Must stay above home, which is initialised from it.
        k36test::ScratchFolder scratch;
        juce::File home = scratch.get().getChildFile ("home");
    };
}

TEST_F (StandaloneLaunch, ADamagedSettingsFileIsKeptAsideAndTheAppStarts)
{
    const auto settings = settingsFile (home);
    const auto aside = settings.getSiblingFile ("K36 Orlecant.settings.damaged");
    const auto nested = deeplyNested (100000);

    struct Case
    {
        const char* what;
        std::function<bool()> make;
        std::function<bool()> keptAside;
    };

    // Each case pairs a way to do the damage with proof that the same object was moved. Reading
    // /dev/zero never reaches an end, and opening a FIFO for reading blocks until a writer comes.
    const Case cases[] = {
        { "nested 100,000 deep",
          [&] { return settings.replaceWithText (nested); },
          [&] { return aside.loadFileAsString().trimEnd().endsWith ("<a><a>") && aside.getSize() > 300000; } },
        { "a FIFO",
          [&] { return makeFifo (settings); },
          [&] { return isFifo (aside); } },
        { "a link to /dev/zero",
          [&] { return juce::File ("/dev/zero").createSymbolicLink (settings, true); },
          [&] { return aside.isSymbolicLink() && aside.getLinkedTarget() == juce::File ("/dev/zero"); } },
        { "a link to a FIFO",
          [&] { return makeFifo (home.getChildFile ("fifo")) && home.getChildFile ("fifo").createSymbolicLink (settings, true); },
          [&] { return aside.isSymbolicLink(); } },
    };

    for (const auto& c : cases)
    {
        // Start each case empty: a file set aside by the previous case would satisfy keptAside,
        // and mkfifo fails on an existing name.
        home.getChildFile (".config").deleteRecursively();
        home.getChildFile ("fifo").deleteFile();
        home.getChildFile (".config").createDirectory();
        ASSERT_TRUE (c.make()) << c.what;

        // Local to the loop body, so this app is killed and reaped before the next case clears its
        // folder.
        Launch app (home);
        ASSERT_GT (app.pid, 0);

        juce::String why;
        EXPECT_TRUE (app.waitForWindow (why)) << c.what << ": " << why;
        EXPECT_TRUE (c.keptAside()) << c.what << ": the damaged file is kept beside";
        // The app may have written a new settings file by now; only a leftover link or FIFO is
        // wrong.
        EXPECT_FALSE (settings.isSymbolicLink() || isFifo (settings)) << c.what;
    }
}

TEST_F (StandaloneLaunch, AGoodSettingsFileIsLeftAlone)
{
    const auto settings = settingsFile (home);
    const juce::String good ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                             "  <VALUE name=\"shouldMuteInput\" val=\"1\"/>\n</PROPERTIES>\n");
    ASSERT_TRUE (settings.replaceWithText (good));

    Launch app (home);
    juce::String why;
    ASSERT_TRUE (app.waitForWindow (why)) << why;
    // The framework adds its own entries as it runs; the user's stay.
    EXPECT_TRUE (settings.loadFileAsString().contains ("<VALUE name=\"shouldMuteInput\" val=\"1\"/>"));
    EXPECT_FALSE (settings.getSiblingFile ("K36 Orlecant.settings.damaged").exists());
}

// The plug-in inside resolves its folders from the desktop's folder file at start.
TEST_F (StandaloneLaunch, AFifoAsTheDesktopsFolderFileDoesNotHangTheStart)
{
    // No process ever writes to this FIFO, so a plain blocking open for reading would never
    // return.
    ASSERT_TRUE (makeFifo (home.getChildFile (".config/user-dirs.dirs")));

    Launch app (home);
    juce::String why;
    EXPECT_TRUE (app.waitForWindow (why)) << why;
}
