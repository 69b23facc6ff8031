// The framework's own X connection (not the one of X11Windows.cpp): its window-system class is
// only declared with the X headers, which this file asks for and which the precompiled header
// must not give every other file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "vice/ToolkitConnection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace vice
{

namespace
{
using GetWindowProperty = decltype (juce::X11Symbols::xGetWindowProperty);
using NextEvent = decltype (juce::X11Symbols::xNextEvent);

/** One window's WM_STATE as the server last gave it, for the same question. */
struct KeptState
{
    ::Display* display = nullptr;
    ::Window window = 0;
    long offset = 0, length = 0;
    Atom requested = None;
    int result = 0;
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long items = 0, bytesAfter = 0;
    bool hadData = false;
    std::vector<unsigned char> data;
    juce::uint32 at = 0;
};

constexpr juce::uint32 stateKeptMs = 250;

std::mutex keptLock;
std::vector<KeptState> keptStates;
Atom wmState = None; // the framework's atom for it
GetWindowProperty askServer = nullptr;
NextEvent takeEvent = nullptr;

size_t propertyBytes (int format, unsigned long items)
{
    return format == 32 ? items * sizeof (long) : format == 16 ? items * sizeof (short) : format == 8 ? items : 0;
}

int getWindowPropertyKept (::Display* display, ::Window window, Atom property, long offset, long length, Bool shouldDelete,
                           Atom requested, Atom* actualType, int* actualFormat, unsigned long* items, unsigned long* bytesAfter,
                           unsigned char** data)
{
    // The framework's atom even when it is None (no window manager made it): its question is
    // then refused by the server, each time the same way.
    if (property != wmState || shouldDelete)
        return askServer (display, window, property, offset, length, shouldDelete, requested, actualType, actualFormat, items,
                          bytesAfter, data);

    const auto now = juce::Time::getMillisecondCounter();
    {
        const std::lock_guard<std::mutex> lock (keptLock);

        for (const auto& kept : keptStates)
        {
            if (kept.display != display || kept.window != window || kept.offset != offset || kept.length != length
                || kept.requested != requested || now - kept.at >= stateKeptMs)
                continue;

            // A refused question leaves the answers unwritten, as Xlib does.
            if (kept.result != Success)
                return kept.result;

            *actualType = kept.actualType;
            *actualFormat = kept.actualFormat;
            *items = kept.items;
            *bytesAfter = kept.bytesAfter;
            *data = nullptr;

            if (kept.hadData)
            {
                // Freed with XFree, which is free(); one byte more, zero, as Xlib gives it.
                *data = static_cast<unsigned char*> (std::calloc (kept.data.size() + 1, 1));

                if (*data == nullptr)
                    break;

                if (! kept.data.empty())
                    std::memcpy (*data, kept.data.data(), kept.data.size());
            }

            return kept.result;
        }
    }

    const auto result = askServer (display, window, property, offset, length, shouldDelete, requested, actualType, actualFormat,
                                   items, bytesAfter, data);

    KeptState kept { display, window, offset, length, requested, result, None, 0, 0, 0, false, {}, now };

    if (result == Success)
    {
        kept.actualType = *actualType;
        kept.actualFormat = *actualFormat;
        kept.items = *items;
        kept.bytesAfter = *bytesAfter;
        kept.hadData = *data != nullptr;

        if (*data != nullptr)
            kept.data.assign (*data, *data + propertyBytes (*actualFormat, *items));
    }

    const std::lock_guard<std::mutex> lock (keptLock);
    const auto old = std::remove_if (keptStates.begin(), keptStates.end(), [&] (const KeptState& k) {
        return (k.display == display && k.window == window) || now - k.at >= stateKeptMs;
    });
    keptStates.erase (old, keptStates.end());
    keptStates.push_back (std::move (kept));
    return result;
}

int nextEventForgettingChangedStates (::Display* display, XEvent* event)
{
    const auto result = takeEvent (display, event);
    const auto window = event->type == PropertyNotify && event->xproperty.atom == wmState ? event->xproperty.window
                        : event->type == MapNotify                                       ? event->xmap.window
                        : event->type == UnmapNotify                                     ? event->xunmap.window
                        : event->type == DestroyNotify                                   ? event->xdestroywindow.window
                                                                                         : (::Window) 0;

    if (window != 0)
    {
        const std::lock_guard<std::mutex> lock (keptLock);
        const auto old = std::remove_if (keptStates.begin(), keptStates.end(),
                                         [&] (const KeptState& k) { return k.display == display && k.window == window; });
        keptStates.erase (old, keptStates.end());
    }

    return result;
}
} // namespace

void keepWindowStatesUntilTheyChange()
{
    auto* system = juce::XWindowSystem::getInstance();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    // The framework makes its X functions anew with each connection (a GUI shut and started
    // again): those are taken over once each.
    auto* symbols = juce::X11Symbols::getInstance();

    if (symbols->xGetWindowProperty == getWindowPropertyKept)
        return;

    {
        const std::lock_guard<std::mutex> lock (keptLock);
        keptStates.clear();
    }

    wmState = system->getAtoms().state;
    askServer = symbols->xGetWindowProperty;
    takeEvent = symbols->xNextEvent;
    symbols->xGetWindowProperty = getWindowPropertyKept;
    symbols->xNextEvent = nextEventForgettingChangedStates;
}

void flushToolkitConnection()
{
    if (auto* system = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = system->getDisplay())
            juce::X11Symbols::getInstance()->xFlush (display);
}

void syncToolkitConnection()
{
    if (auto* system = juce::XWindowSystem::getInstanceWithoutCreating())
    {
        if (auto* display = system->getDisplay())
        {
            juce::XWindowSystemUtilities::ScopedXLock xLock;
            juce::X11Symbols::getInstance()->xSync (display, False);
        }
    }
}

void deliverQueuedToolkitInput()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    int queued = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        queued = juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready);
    }

    // The framework reads its connection only when the socket is readable: events that another
    // request's reply carried into the queue wait there for the next byte on the socket.
    if (queued > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (juce::X11Symbols::getInstance()->xConnectionNumber (display));
}

int countUnansweredPictures (juce::Component& window)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* peer = window.getPeer();

    if (system == nullptr || peer == nullptr)
        return 0;

    const auto handle = (::Window) reinterpret_cast<std::uintptr_t> (peer->getNativeHandle());
    system->processPendingPaintsForWindow (handle);
    return system->getNumPaintsPendingForWindow (handle);
}

} // namespace vice
