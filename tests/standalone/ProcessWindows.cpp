// Kept apart from every JUCE header: Xlib's macros (None, Bool, Status) clash with them.
#include "tests/standalone/ProcessWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace k36test
{
    namespace
    {
        // Xlib's default handler ends the process on a protocol error; with this one the failed
        // request just returns its failure to the caller.
        int ignoreXError (Display*, XErrorEvent*) { return 0; }   // a window may vanish while it is looked at

        bool belongsTo (Display* display, Window window, Atom pidAtom, pid_t pid)
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, remaining = 0;
            unsigned char* data = nullptr;

            // Xlib hands back format 32 items as C longs, 8 bytes each on 64-bit Linux, so the
            // value is read as unsigned long and then narrowed to pid_t.
            const bool found = XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                                   &items, &remaining, &data) == Success
                            && data != nullptr && items == 1 && format == 32
                            && (pid_t) *reinterpret_cast<unsigned long*> (data) == pid;
            if (data != nullptr)
                XFree (data);

            return found;
        }

        // Depth-first from the root at depth 0: windows down to depth 5 are tested, but those at
        // depth 5 are not descended into.
        bool search (Display* display, Window window, Atom pidAtom, pid_t pid, int depth)
        {
            XWindowAttributes attributes {};
            // IsViewable also requires every ancestor to be mapped. A matching window that is not
            // viewable doesn't end the search; its children are still tried.
            if (belongsTo (display, window, pidAtom, pid) && XGetWindowAttributes (display, window, &attributes)
                && attributes.map_state == IsViewable)
                return true;

            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (depth > 4 || ! XQueryTree (display, window, &root, &parent, &children, &count))
                return false;

            bool found = false;
            for (unsigned int i = 0; i < count && ! found; ++i)
                found = search (display, children[i], pidAtom, pid, depth + 1);

            if (children != nullptr)
                XFree (children);

            return found;
        }
    }

    // Returns 1 if a viewable window carries the pid, 0 if none does, and -1 if no display could
    // be opened.
    int processHasMappedWindow (pid_t pid)
    {
        XSetErrorHandler (ignoreXError);
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return -1;

        const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
        const bool found = search (display, DefaultRootWindow (display), pidAtom, pid, 0);
        XCloseDisplay (display);
        return found ? 1 : 0;
    }
}
