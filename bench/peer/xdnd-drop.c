/* xdnd-drop WINDOW X Y FILE: drops FILE on the top-level WINDOW at (X, Y) (window coordinates)
   through the XDND protocol, as a file manager does: no window manager or file manager is
   needed. Exits 0 once the target said it finished, 1 when it refused or did not answer within
   five seconds. Used by compare-with-mixxx.sh to load a deck of a program that takes dropped
   files. */
#define _POSIX_C_SOURCE 200809L

#include "xdnd-peer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        fprintf (stderr, "usage: xdnd-drop WINDOW X Y FILE\n");
        return 2;
    }
    Display* display = XOpenDisplay (NULL);
    if (display == NULL)
    {
        fprintf (stderr, "xdnd-drop: no display\n");
        return 1;
    }
    const Window target = (Window) strtoul (argv[1], NULL, 0);
    const int x = atoi (argv[2]), y = atoi (argv[3]);
    char uri[4096];
    snprintf (uri, sizeof uri, "file://%s\r\n", argv[4]);

    const Atom enter = XInternAtom (display, "XdndEnter", False);
    const Atom position = XInternAtom (display, "XdndPosition", False);
    const Atom status = XInternAtom (display, "XdndStatus", False);
    const Atom drop = XInternAtom (display, "XdndDrop", False);
    const Atom finished = XInternAtom (display, "XdndFinished", False);
    const Atom leave = XInternAtom (display, "XdndLeave", False);
    const Atom selection = XInternAtom (display, "XdndSelection", False);
    const Atom copy = XInternAtom (display, "XdndActionCopy", False);
    const Atom uriList = XInternAtom (display, "text/uri-list", False);

    const long version = xdndVersion (display, target);
    if (version < 0)
    {
        fprintf (stderr, "xdnd-drop: the window takes no drops\n");
        return 1;
    }

    const Window source = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner (display, selection, source, CurrentTime);
    int rootX, rootY;
    Window child;
    XTranslateCoordinates (display, target, DefaultRootWindow (display), x, y, &rootX, &rootY, &child);

    sendClient (display, target, enter, (long) source, version << 24, (long) uriList, 0, 0);
    sendClient (display, target, position, (long) source, 0, ((long) rootX << 16) | rootY, CurrentTime, (long) copy);

    int dropped = 0;
    const double deadline = monotonicSeconds() + 5.0;
    while (monotonicSeconds() < deadline)
    {
        if (! XPending (display))
        {
            const struct timespec pause = { 0, 10000000L };
            nanosleep (&pause, NULL);
            continue;
        }
        XEvent event;
        XNextEvent (display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == status && ! dropped)
        {
            if ((event.xclient.data.l[1] & 1) == 0)
            {
                sendClient (display, target, leave, (long) source, 0, 0, 0, 0);
                fprintf (stderr, "xdnd-drop: the drop was refused at %d, %d\n", x, y);
                return 1;
            }
            sendClient (display, target, drop, (long) source, 0, CurrentTime, 0, 0);
            dropped = 1;
        }
        else if (event.type == SelectionRequest)
        {
            XSelectionRequestEvent* request = &event.xselectionrequest;
            XEvent reply;
            memset (&reply, 0, sizeof reply);
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request->requestor;
            reply.xselection.selection = request->selection;
            reply.xselection.target = request->target;
            reply.xselection.time = request->time;
            reply.xselection.property = None;
            if (request->target == uriList || request->target == XA_STRING)
            {
                const Atom property = request->property != None ? request->property : request->target;
                XChangeProperty (display, request->requestor, property, request->target, 8, PropModeReplace,
                                 (const unsigned char*) uri, (int) strlen (uri));
                reply.xselection.property = property;
            }
            XSendEvent (display, request->requestor, False, NoEventMask, &reply);
            XFlush (display);
        }
        else if (event.type == ClientMessage && event.xclient.message_type == finished)
        {
            XCloseDisplay (display);
            return 0;
        }
    }
    fprintf (stderr, "xdnd-drop: no answer from the window\n");
    return 1;
}
