#include "maquillage/X11WindowState.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace maquillage::x11
{

namespace
{

/** One connection of our own for the process: window-manager requests and shapes are server-side
    state, so they need not go through the toolkit's connection. Message thread only. */
::Display* connection()
{
    static ::Display* display = XOpenDisplay (nullptr);
    return display;
}

::Window windowOf (juce::Component& component)
{
    if (! component.isOnDesktop())
        return 0;

    if (auto* peer = component.getPeer())
        return (::Window) reinterpret_cast<std::uintptr_t> (peer->getNativeHandle());

    return 0;
}

void sendWindowState (juce::Component& component, const char* property, bool set)
{
    auto* display = connection();
    const auto window = windowOf (component);

    if (display == nullptr || window == 0)
        return;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.serial = 0;
    event.xclient.send_event = True;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = set ? 1 : 0; // add or remove
    event.xclient.data.l[1] = (long) XInternAtom (display, property, False);
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = 1; // from an application

    XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush (display);
}

} // namespace

void requestFullScreen (juce::Component& component, bool fullScreen)
{
    sendWindowState (component, "_NET_WM_STATE_FULLSCREEN", fullScreen);
}

void requestAlwaysOnTop (juce::Component& component, bool onTop)
{
    sendWindowState (component, "_NET_WM_STATE_ABOVE", onTop);
}

bool setWindowShape (juce::Component& component, const juce::RectangleList<int>& area)
{
    auto* display = connection();
    const auto window = windowOf (component);
    int eventBase = 0, errorBase = 0;

    if (display == nullptr || window == 0 || ! XShapeQueryExtension (display, &eventBase, &errorBase))
        return false;

    std::vector<XRectangle> rectangles;

    for (const auto& r : area)
    {
        const auto clipped = r.getIntersection (component.getLocalBounds());

        if (! clipped.isEmpty())
            rectangles.push_back ({ (short) clipped.getX(), (short) clipped.getY(), (unsigned short) clipped.getWidth(),
                                    (unsigned short) clipped.getHeight() });
    }

    for (const auto kind : { ShapeBounding, ShapeInput })
        XShapeCombineRectangles (display, window, kind, 0, 0, rectangles.data(), (int) rectangles.size(), ShapeSet,
                                 Unsorted);

    XFlush (display);
    return true;
}

juce::RectangleList<int> getWindowShape (juce::Component& component)
{
    juce::RectangleList<int> shape;
    auto* display = connection();
    const auto window = windowOf (component);
    int eventBase = 0, errorBase = 0;

    if (display == nullptr || window == 0 || ! XShapeQueryExtension (display, &eventBase, &errorBase))
        return shape;

    XSync (display, False);
    int count = 0, ordering = 0;

    if (auto* rectangles = XShapeGetRectangles (display, window, ShapeBounding, &count, &ordering))
    {
        for (int i = 0; i < count; ++i)
            shape.addWithoutMerging ({ rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height });

        XFree (rectangles);
    }

    return shape;
}

} // namespace maquillage::x11
