#include "vice/X11Windows.h"

#include "vice/ToolkitConnection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vice::x11
{

namespace
{
::Display* connection()
{
    static ::Display* display = XOpenDisplay (nullptr);
    return display;
}
} // namespace

std::uint64_t windowOf (const juce::Component& component)
{
    if (auto* peer = component.getPeer())
        return (std::uint64_t) reinterpret_cast<std::uintptr_t> (peer->getNativeHandle());

    return 0;
}

void setTransientForMainWindow (juce::Component& component)
{
    auto* display = connection();
    const auto window = windowOf (component);

    if (display == nullptr || window == 0)
        return;

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* other = desktop.getComponent (i);

        if (other != &component && dynamic_cast<juce::DocumentWindow*> (other) != nullptr)
        {
            if (const auto main = windowOf (*other))
            {
                XSetTransientForHint (display, (::Window) window, (::Window) main);
                XFlush (display);
            }

            return;
        }
    }
}

std::uint64_t createChildWindow (std::uint64_t parent)
{
    auto* display = connection();

    if (display == nullptr || parent == 0)
        return 0;

    XSetWindowAttributes attributes {};
    attributes.event_mask = 0;
    attributes.background_pixmap = None;

    const auto child = XCreateWindow (display, (::Window) parent, 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWEventMask | CWBackPixmap, &attributes);
    XFlush (display);
    return (std::uint64_t) child;
}

void destroyWindow (std::uint64_t window)
{
    if (auto* display = connection(); display != nullptr && window != 0)
    {
        XDestroyWindow (display, (::Window) window);
        XFlush (display);
    }
}

void moveResizeWindow (std::uint64_t window, juce::Rectangle<int> area)
{
    if (auto* display = connection(); display != nullptr && window != 0 && ! area.isEmpty())
    {
        XMoveResizeWindow (display, (::Window) window, area.getX(), area.getY(),
                           (unsigned int) area.getWidth(), (unsigned int) area.getHeight());
        XFlush (display);
    }
}

void setWindowMapped (std::uint64_t window, bool mapped)
{
    if (auto* display = connection(); display != nullptr && window != 0)
    {
        if (mapped)
            XMapWindow (display, (::Window) window);
        else
            XUnmapWindow (display, (::Window) window);

        XFlush (display);
    }
}

void reparentWindow (std::uint64_t window, std::uint64_t parent)
{
    auto* display = connection();

    if (display == nullptr || window == 0)
        return;

    syncToolkitConnection();

    if (parent == 0)
        XUnmapWindow (display, (::Window) window);

    // Done before this returns: the server takes the connections' requests in no set order, and
    // a window that is going with its old parent next, on the toolkit's connection, must be out.
    XReparentWindow (display, (::Window) window, parent != 0 ? (::Window) parent : DefaultRootWindow (display), 0, 0);
    XSync (display, False);
}

} // namespace vice::x11
