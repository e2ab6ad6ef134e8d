// Kept apart from every JUCE header: Xlib's macros (None, Bool, Status) clash with them.

#include <X11/Xlib.h>
#include <X11/Xatom.h>

namespace k36test
{
    bool windowManagerIsRunning()
    {
        static const bool running = []
        {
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
}
