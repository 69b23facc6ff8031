#pragma once

// A file manager's side of a drag onto another program's window, by the X drag-and-drop
// protocol (XDND 5): the files are offered as a "text/uri-list" and dropped at a point of the
// screen. The drag and drop is the protocol's only: the pointer does not move.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace zindo::test
{

class XdndSource
{
public:
    /** Opens its own connection to the display ($DISPLAY when null). */
    explicit XdndSource (const char* displayName = nullptr)
    {
        display = XOpenDisplay (displayName);

        if (display == nullptr)
            return;

        source = XCreateSimpleWindow (display, DefaultRootWindow (display), -10, -10, 1, 1, 0, 0, 0);
        const char* names[] = { "XdndAware",    "XdndEnter", "XdndPosition",  "XdndStatus",   "XdndDrop",
                                "XdndFinished", "XdndLeave", "XdndSelection", "XdndActionCopy", "text/uri-list",
                                "XdndTypeList" };
        XInternAtoms (display, const_cast<char**> (names), (int) std::size (names), False, atoms);
    }

    ~XdndSource()
    {
        if (display == nullptr)
            return;

        XDestroyWindow (display, source);
        XCloseDisplay (display);
    }

    bool isOpen() const noexcept { return display != nullptr; }

    /** Drags the absolute paths onto the drop-aware window under the screen point and drops
        them there; true when the target took the drop (it answered "finished" within the time). */
    bool drop (const std::vector<std::string>& paths, int screenX, int screenY, std::chrono::milliseconds within = std::chrono::seconds (60))
    {
        if (display == nullptr)
            return false;

        const auto target = findAwareWindowAt (screenX, screenY);

        if (target == None)
            return false;

        uriList.clear();

        for (const auto& path : paths)
            uriList += "file://" + path + "\r\n";

        XSetSelectionOwner (display, atom (selection), source, CurrentTime);
        XSelectInput (display, source, PropertyChangeMask);

        // The version both sides speak: the target's own, at most the protocol's fifth.
        send (target, atom (enter), { (long) source, (long) std::min (awareVersion (target), 5L) << 24, (long) atom (uriListType), 0, 0 });
        const auto position = [&] { send (target, atom (positionMessage), { (long) source, 0, ((long) screenX << 16) | (screenY & 0xffff), CurrentTime, (long) atom (copy) }); };
        position();

        const auto deadline = std::chrono::steady_clock::now() + within;
        bool dropped = false, accepted = false, finished = false;
        int positions = 1;

        while (! finished && std::chrono::steady_clock::now() < deadline)
        {
            if (XPending (display) == 0)
            {
                XFlush (display);
                struct timespec pause { 0, 5'000'000 };
                nanosleep (&pause, nullptr);
                continue;
            }

            XEvent event;
            XNextEvent (display, &event);

            if (event.type == SelectionRequest)
            {
                answer (event.xselectionrequest);
            }
            else if (event.type == ClientMessage && event.xclient.message_type == atom (status))
            {
                accepted = (event.xclient.data.l[1] & 1) != 0;

                // A second position after the first answer: the target then knows the point.
                if (positions < 2)
                {
                    ++positions;
                    position();
                }
                else if (! dropped && accepted)
                {
                    dropped = true;
                    send (target, atom (dropMessage), { (long) source, 0, CurrentTime, 0, 0 });
                }
            }
            else if (event.type == ClientMessage && event.xclient.message_type == atom (finishedMessage))
            {
                finished = true;
            }
        }

        if (! finished)
            send (target, atom (leave), { (long) source, 0, 0, 0, 0 });

        XFlush (display);
        return finished && accepted;
    }

    /** A drag that only hovers: enters the drop-aware window under the point, moves there and
        leaves once it answered. The milliseconds its answer took (the time its message thread
        took to come to the X events), or a negative value without an answer within the time. */
    double answerTime (int screenX, int screenY, std::chrono::milliseconds within = std::chrono::seconds (10))
    {
        if (display == nullptr)
            return -1.0;

        const auto target = findAwareWindowAt (screenX, screenY);

        if (target == None)
            return -1.0;

        const auto started = std::chrono::steady_clock::now();
        send (target, atom (enter), { (long) source, (long) std::min (awareVersion (target), 5L) << 24, (long) atom (uriListType), 0, 0 });
        send (target, atom (positionMessage), { (long) source, 0, ((long) screenX << 16) | (screenY & 0xffff), CurrentTime, (long) atom (copy) });
        const auto deadline = started + within;
        double answered = -1.0;

        while (answered < 0.0 && std::chrono::steady_clock::now() < deadline)
        {
            if (XPending (display) == 0)
            {
                struct timespec pause { 0, 1'000'000 };
                nanosleep (&pause, nullptr);
                continue;
            }

            XEvent event;
            XNextEvent (display, &event);

            if (event.type == ClientMessage && event.xclient.message_type == atom (status))
                answered = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count();
        }

        send (target, atom (leave), { (long) source, 0, 0, 0, 0 });
        return answered;
    }

private:
    enum AtomIndex
    {
        aware,
        enter,
        positionMessage,
        status,
        dropMessage,
        finishedMessage,
        leave,
        selection,
        copy,
        uriListType,
        typeList,
        atomCount
    };

    Atom atom (AtomIndex index) const noexcept { return atoms[index]; }

    void send (Window target, Atom type, std::initializer_list<long> data)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = target;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        int i = 0;

        for (auto value : data)
            event.xclient.data.l[i++] = value;

        XSendEvent (display, target, False, NoEventMask, &event);
        XFlush (display);
    }

    void answer (const XSelectionRequestEvent& request)
    {
        XEvent reply {};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = request.display;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;

        if (request.target == atom (uriListType) && request.property != None)
        {
            XChangeProperty (display, request.requestor, request.property, atom (uriListType), 8, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (uriList.data()), (int) uriList.size());
            reply.xselection.property = request.property;
        }

        XSendEvent (display, request.requestor, False, NoEventMask, &reply);
        XFlush (display);
    }

    long awareVersion (Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        long version = 3;

        if (XGetWindowProperty (display, window, atom (aware), 0, 1, False, XA_ATOM, &type, &format, &count, &left, &data) == Success
            && data != nullptr && count == 1 && format == 32)
            version = (long) *reinterpret_cast<Atom*> (data);

        if (data != nullptr)
            XFree (data);

        return version;
    }

    bool isAware (Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty (display, window, atom (aware), 0, 1, False, AnyPropertyType, &type, &format, &count, &left, &data) == Success
                           && type != None;

        if (data != nullptr)
            XFree (data);

        return found;
    }

    /** The topmost drop-aware window under the point, looked for from the root down. */
    Window findAwareWindowAt (int x, int y)
    {
        Window current = DefaultRootWindow (display);

        for (int depth = 0; depth < 16; ++depth)
        {
            if (depth > 0 && isAware (current))
                return current;

            Window child = None;
            int childX = 0, childY = 0;

            if (! XTranslateCoordinates (display, DefaultRootWindow (display), current, x, y, &childX, &childY, &child) || child == None)
                return None;

            current = child;
        }

        return None;
    }

    Display* display = nullptr;
    Window source = None;
    Atom atoms[atomCount] {};
    std::string uriList;
};

} // namespace zindo::test
