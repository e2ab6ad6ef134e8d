// Kept apart from every JUCE header: Xlib's macros (None, Bool, Status) clash with them.

#include <X11/Xlib.h>
#include <X11/Xatom.h>

#include <cstdio>

namespace k36test
{
    // Without an application object the framework leaves Xlib's own error handler in place,
    // which ends the process on any error. Under a window manager shared with other test
    // processes a window can vanish between a query and its use (a frame being replaced),
    // so errors are reported and the test goes on, as a host's handler would let it.
    static int reportXError (Display* display, XErrorEvent* event)
    {
        char text[128] = {};
        XGetErrorText (display, event->error_code, text, (int) sizeof (text));
        std::fprintf (stderr, "X error ignored: %s (request %d)\n", text, (int) event->request_code);
        return 0;
    }

    bool windowManagerIsRunning()
    {
        static const bool running = []
        {
            XSetErrorHandler (reportXError);

            auto* display = XOpenDisplay (nullptr);
            if (display == nullptr)
                return false;

            bool found = false;
            const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True);

            if (check != None)
            {
                Atom type = None;
                int format = 0;
                unsigned long items = 0, remaining = 0;
                unsigned char* data = nullptr;

                if (XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &items, &remaining, &data) == Success)
                    found = items > 0;

                if (data != nullptr)
                    XFree (data);
            }

            XCloseDisplay (display);
            return found;
        }();

        return running;
    }

    // The display's pointer, through a connection of the tests' own: a reply on the
    // framework's connection reads the pointer's events along with it into Xlib's queue,
    // where the framework, which waits for its socket, would not see them.
    static Display* ownConnection()
    {
        static auto* display = XOpenDisplay (nullptr);
        return display;
    }

    bool queryPointer (int& x, int& y)
    {
        auto* display = ownConnection();
        if (display == nullptr)
            return false;

        Window root = 0, child = 0;
        int windowX = 0, windowY = 0;
        unsigned int mask = 0;
        return XQueryPointer (display, DefaultRootWindow (display), &root, &child, &x, &y, &windowX, &windowY, &mask) != 0;
    }

    bool warpPointer (int x, int y)
    {
        auto* display = ownConnection();
        if (display == nullptr)
            return false;

        XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, x, y);
        XSync (display, False);
        return true;
    }
}