/*
 * Runs the three shell helpers (open a file, open a page, reveal a file) against a fake opener
 * whose exit status the tests choose. Every test passes callbacks that record a bool, then
 * compares those answers with what the opener was told to do. Answers that depend on the opener's
 * exit arrive through the message loop, so the tests pump it until all are in; refusals made
 * without an opener are there when the call returns. The fake's list of targets shows what really
 * reached it.
 */
#include <gtest/gtest.h>

#include "platform/Shell.h"
#include "tests/common/FakeOpener.h"
#include "tests/common/MessageLoop.h"
#include "tests/common/TestEnvironment.h"

#include <optional>

namespace
{
    // The answers of the three helpers, each asked once.
    struct Answers
    {
        // An empty optional means the callback has not run yet, which keeps "no answer" apart from
        // the answer false.
        std::optional<bool> document, page, folder;

        bool allIn() const { return document && page && folder; }
        bool noneIn() const { return ! document && ! page && ! folder; }
    };

    // The callbacks hold a reference to answers and may run long after this returns, so the
    // caller's object has to outlive them.
    void askAll (const juce::File& item, Answers& answers)
    {
        platform::openWithShell (item, [&answers] (bool opened) { answers.document = opened; });
        platform::openInBrowser (juce::URL ("https://example.invalid/guides"), [&answers] (bool opened) { answers.page = opened; });
        platform::revealInFileManager (item, [&answers] (bool opened) { answers.folder = opened; });
    }

    struct Shell : ::testing::Test
    {
        k36test::ScratchFolder scratch;
        // Built from the scratch folder, so it must stay declared after it: members are
        // constructed in order of declaration.
        k36test::FakeOpener opener { scratch.get() };
    };

    TEST_F (Shell, ReportsWhetherTheOpenerTookIt)
    {
        auto folder = scratch.get().getChildFile ("Presets");
        folder.createDirectory();
        // The semicolon and spaces would split the name into several words and a second command if
        // it ever passed through a shell unquoted.
        const auto preset = folder.getChildFile ("Warm; rm -rf x.K36Preset");
        preset.replaceWithText ("x");

        struct Case { int exitStatus; bool expected; const char* what; };
        const Case cases[] { { 0, true, "an application took it" },
                             { 3, false, "no application for the type" },
                             { 4, false, "the opener failed" } };

        for (const auto& c : cases)
        {
            opener.install (c.exitStatus);
            // Forgets the targets of the previous row, so the comparison below sees just the three
            // of this one.
            opener.clearTargets();

            Answers answers;
            askAll (preset, answers);
            // The optionals are dereferenced below, so the test has to stop here if an answer is
            // still lacking.
            ASSERT_TRUE (k36test::runMessagesUntil ([&] { return answers.allIn(); })) << c.what;
            EXPECT_EQ (*answers.document, c.expected) << c.what;
            EXPECT_EQ (*answers.page, c.expected) << c.what;
            EXPECT_EQ (*answers.folder, c.expected) << c.what;

            // Each target reached the opener whole, as one argument (the openers run side by side).
            auto targets = opener.targets();
            // The openers finish in no fixed order, so both lists are sorted before they are
            // compared.
            targets.sort (false);
            // Revealing the preset hands over its folder, not the file itself.
            juce::StringArray expected (preset.getFullPathName(), juce::String ("https://example.invalid/guides"), folder.getFullPathName());
            expected.sort (false);
            EXPECT_EQ (targets, expected) << c.what;
        }
    }

    // The caller's thread (the host's window) is not held while the opener makes up its
    // mind; a refusal that comes late still arrives.
    TEST_F (Shell, ReturnsAtOnceAndHearsALateRefusal)
    {
        const auto document = scratch.get().getChildFile ("guide.pdf");
        document.replaceWithText ("x");
        // Exit status 3, given only after about three seconds; the limits of 1000 ms and 2900 ms
        // below tell a call that waits from an answer that comes too early.
        opener.install (3, 3);

        Answers answers;
        const auto askedAt = juce::Time::getMillisecondCounter();
        askAll (document, answers);
        EXPECT_LT (juce::Time::getMillisecondCounter() - askedAt, 1000u) << "the calls waited for the opener";
        EXPECT_TRUE (answers.noneIn());

        ASSERT_TRUE (k36test::runMessagesUntil ([&] { return answers.allIn(); }));
        EXPECT_GE (juce::Time::getMillisecondCounter() - askedAt, 2900u) << "answered before the opener exited";
        EXPECT_FALSE (*answers.document);
        EXPECT_FALSE (*answers.page);
        EXPECT_FALSE (*answers.folder);
    }

    // No opener, or nothing to open: refused before any opener is asked, and answered
    // before the calls return.
    TEST_F (Shell, RefusalsWithoutAnOpenerAreAnsweredAtOnce)
    {
        const auto document = scratch.get().getChildFile ("guide.pdf");
        document.replaceWithText ("x");

        Answers answers;
        // No opener has been installed yet at this point, so all three must refuse by themselves,
        // without the message loop being run.
        askAll (document, answers);
        ASSERT_TRUE (answers.allIn()) << "no opener on the system";
        EXPECT_FALSE (*answers.document);
        EXPECT_FALSE (*answers.page);
        EXPECT_FALSE (*answers.folder);

        opener.install (0);
        std::vector<bool> refusals;
        const auto note = [&refusals] (bool opened) { refusals.push_back (opened); };
        platform::openWithShell (scratch.get().getChildFile ("missing.pdf"), note);
        platform::openWithShell (juce::File(), note);
        platform::openInBrowser (juce::URL(), note);
        platform::revealInFileManager (scratch.get().getChildFile ("gone"), note);
        // Four calls, four refusals, read without pumping messages: a callback postponed to the
        // loop would leave the vector short.
        EXPECT_EQ (refusals, std::vector<bool> (4, false));
        EXPECT_TRUE (opener.targets().isEmpty());
    }
}
