/*
 * Puts its own rename() and renameat2() in front of the system's, so that a competing file can
 * appear right before a chosen rename. The constructor arms one target path and text; both
 * functions hand their target to takeNameIfArmed() and then call the system's version. The armed
 * state is shared by the whole process, so a second object would replace the first one's target.
 */
#include "tests/browser/NameTakenBeforeRename.h"

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace
{
    // Guards the two strings, since a rename may come from any thread. The flag is atomic, so
    // happened() can read it without the lock.
    std::mutex lock;
    std::string armedTarget, armedText;
    std::atomic<bool> fired { false };

    // Lets the competing file appear when the rename is onto the armed name.
    void takeNameIfArmed (const char* to)
    {
        const std::lock_guard<std::mutex> guard (lock);

        // Compares the text of the paths, so a rename that spells the same target differently, for
        // example as a relative path, is not caught.
        if (armedTarget.empty() || to == nullptr || armedTarget != to)
            return;

        // The "x" makes fopen() fail when the name already exists, so an existing file keeps its
        // contents. The target is still disarmed and the flag set in that case.
        if (auto* file = std::fopen (to, "wbx"))
        {
            std::fwrite (armedText.data(), 1, armedText.size(), file);
            std::fclose (file);
        }

        // Disarmed after the first match, so a retry onto the same name goes through undisturbed.
        armedTarget.clear();
        fired = true;
    }

    template <typename Function>
    Function systemFunction (const char* name)
    {
        // RTLD_NEXT looks past this binary's own definition. An ordinary lookup could find the
        // replacement again and call it without end.
        return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
    }
}

extern "C" int rename (const char* from, const char* to) noexcept
{
    static const auto system = systemFunction<int (*) (const char*, const char*)> ("rename");
    takeNameIfArmed (to);
    return system (from, to);
}

extern "C" int renameat2 (int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    static const auto system = systemFunction<int (*) (int, const char*, int, const char*, unsigned int)> ("renameat2");
    takeNameIfArmed (to);
    return system (fromFolder, from, toFolder, to, flags);
}

namespace k36test
{
    NameTakenBeforeRename::NameTakenBeforeRename (const juce::File& target, const juce::String& text)
    {
        const std::lock_guard<std::mutex> guard (lock);
        armedTarget = target.getFullPathName().toStdString();
        armedText = text.toStdString();
        fired = false;
    }

    NameTakenBeforeRename::~NameTakenBeforeRename()
    {
        const std::lock_guard<std::mutex> guard (lock);
        armedTarget.clear();
    }

    bool NameTakenBeforeRename::happened() const noexcept
    {
        return fired;
    }
}
