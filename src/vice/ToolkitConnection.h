#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vice
{

/** Sends what the framework's X connection holds in its output buffer to the X server now.

    The framework puts a painted frame on screen as shared-memory images and paints the next
    frame only once the server has told it that those were copied; it leaves the requests in the
    connection's buffer, where they wait until something else writes to the server, so that the
    server often learns of a frame only when the next one is due and every other display frame
    is lost. Called once the frame's images are handed over (after the paint's message), this
    lets each frame go out at once. Message thread; does nothing without an X connection. */
void flushToolkitConnection();

/** Waits until the server has done every request of the framework's X connection: a window the
    framework has just made exists then for the other connections of the process too. Message
    thread; does nothing without an X connection. */
void syncToolkitConnection();

/** Hands the framework's X connection the events that wait in its queue (not on its socket).

    The framework reads the X connection when its socket has bytes. A request with a reply made
    outside that reading (the pointer's or the focus's state asked by a timer, a frame's images)
    reads every event that came before the reply into the connection's queue, where they wait,
    with nothing on the socket, until the next event comes: a button let go while the pointer
    stands still, or a key, was taken only when the mouse moved next, up to many seconds later.
    Called once a frame, this delivers them within the frame. Message thread; costs nothing when
    the queue is empty; does nothing without an X connection. */
void deliverQueuedToolkitInput();

/** How many of the window's shared-memory pictures the X server has not answered for, after
    taking the answers that have arrived (the framework paints the window again only at 0).
    Message thread; 0 without a window on screen or without shared memory. */
int countUnansweredPictures (juce::Component& window);

/** Makes the framework ask the X server a window's minimised state (its WM_STATE property) once
    until that state changes, not at every question.

    The framework asks it for each Component::isShowing, and setBounds asks isShowing of every
    showing component it moves or resizes: a deck-mode switch, moving a few hundred components,
    waited for as many round trips to the X server, each one a wait for the server's process on a
    busy machine. The answer is kept until an event says the property changed or the window was
    mapped or unmapped (the framework reads it again as it takes that event), and for a quarter
    of a second at most. Message thread; each connection's functions are taken over once (later
    calls do nothing); does nothing without an X connection. */
void keepWindowStatesUntilTheyChange();

} // namespace vice
