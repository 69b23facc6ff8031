#include "core/DisplaySession.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace core
{

namespace
{
    Display* keptConnection = nullptr;
    bool displayOpened = false;

    // Windows of other clients come and go between our requests (a focus owner that just closed,
    // say), so a request can fail with BadWindow through no fault of ours. Xlib's default handler
    // ends the process; like the toolkits, we carry on. A lost connection still goes to the I/O
    // error handler.
    int ignoreRequestErrors (Display*, XErrorEvent*)
    {
        return 0;
    }
} // namespace

bool openDisplaySession()
{
    static std::once_flag once;
    std::call_once (once, [] {
        XSetErrorHandler (ignoreRequestErrors);

        // A display server that is busy accepting many clients at once (a desktop session just
        // starting, a shared virtual display) can refuse a connection it would take a moment
        // later, so a few more tries come before giving up.
        const char* const name = std::getenv ("DISPLAY");
        keptConnection = XOpenDisplay (nullptr);

        for (int attempt = 0; keptConnection == nullptr && name != nullptr && *name != 0 && attempt < 5; ++attempt)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100 << attempt / 2));
            keptConnection = XOpenDisplay (nullptr);
        }

        if (keptConnection == nullptr)
            return;

        static const char* const windowManagerAtoms[] = {
            "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
            "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
            "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_SKIP_TASKBAR",
            "_NET_WM_STATE_ABOVE", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
            "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_FULLSCREEN",
            "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE",
        };
        for (const auto* name : windowManagerAtoms)
            XInternAtom (keptConnection, name, False);

        XSync (keptConnection, False);
        displayOpened = true;
    });
    return displayOpened;
}

bool isDisplaySessionOpen()
{
    return keptConnection != nullptr;
}

void stayOffTheDisplay()
{
    // A display name needs a colon; without one Xlib gives up while parsing it.
    ::setenv ("DISPLAY", "none", 1);
}

double refreshRateOfMode (unsigned long dotClock, unsigned int hTotal, unsigned int vTotal, bool interlaced, bool doubleScan)
{
    double lines = (double) vTotal;

    if (doubleScan)
        lines *= 2.0;

    if (interlaced)
        lines /= 2.0;

    if (dotClock == 0 || hTotal == 0 || lines <= 0.0)
        return 0.0;

    return (double) dotClock / ((double) hTotal * lines);
}

double displayRefreshRate()
{
    if (keptConnection == nullptr)
        return 0.0;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (! XRRQueryExtension (keptConnection, &eventBase, &errorBase) || ! XRRQueryVersion (keptConnection, &major, &minor)
        || (major == 1 && minor < 3))
        return 0.0;

    const auto root = DefaultRootWindow (keptConnection);
    auto* resources = XRRGetScreenResourcesCurrent (keptConnection, root);

    if (resources == nullptr)
        return 0.0;

    const auto primary = XRRGetOutputPrimary (keptConnection, root);
    double primaryRate = 0.0, fastest = 0.0;

    for (int o = 0; o < resources->noutput; ++o)
    {
        auto* output = XRRGetOutputInfo (keptConnection, resources, resources->outputs[o]);

        if (output == nullptr)
            continue;

        if (output->crtc != 0)
            if (auto* crtc = XRRGetCrtcInfo (keptConnection, resources, output->crtc))
            {
                for (int m = 0; m < resources->nmode; ++m)
                {
                    const auto& mode = resources->modes[m];

                    if (mode.id != crtc->mode)
                        continue;

                    const double rate = refreshRateOfMode (mode.dotClock, mode.hTotal, mode.vTotal, (mode.modeFlags & RR_Interlace) != 0,
                                                           (mode.modeFlags & RR_DoubleScan) != 0);

                    if (resources->outputs[o] == primary)
                        primaryRate = rate;

                    fastest = rate > fastest ? rate : fastest;
                }

                XRRFreeCrtcInfo (crtc);
            }

        XRRFreeOutputInfo (output);
    }

    XRRFreeScreenResources (resources);
    return primaryRate > 0.0 ? primaryRate : fastest;
}

} // namespace core
