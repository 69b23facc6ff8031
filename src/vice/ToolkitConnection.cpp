// The framework's own X connection (not the one of X11Windows.cpp): its window-system class is
// only declared with the X headers, which this file asks for and which the precompiled header
// must not give every other file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "vice/ToolkitConnection.h"

namespace vice
{

void flushToolkitConnection()
{
    if (auto* system = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = system->getDisplay())
            juce::X11Symbols::getInstance()->xFlush (display);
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
