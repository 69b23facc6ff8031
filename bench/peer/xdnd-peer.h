/* What the XDND peers of the benchmarks share: the clock, the client messages of the protocol
   and the version a target speaks. */
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string.h>
#include <time.h>

static double monotonicSeconds (void)
{
    struct timespec t;
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (double) t.tv_sec + (double) t.tv_nsec / 1e9;
}

static void sendClient (Display* display, Window target, Atom type, long a, long b, long c, long d, long e)
{
    XEvent event;
    memset (&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    event.xclient.data.l[3] = d;
    event.xclient.data.l[4] = e;
    XSendEvent (display, target, False, NoEventMask, &event);
    XFlush (display);
}

/* The protocol version the window speaks (its XdndAware value, at most the fifth; the third
   when the value cannot be read), or -1 when the window takes no drops. */
static long xdndVersion (Display* display, Window window)
{
    const Atom aware = XInternAtom (display, "XdndAware", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = NULL;
    if (XGetWindowProperty (display, window, aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &left, &data) != Success
        || type == None)
    {
        if (data != NULL)
            XFree (data);
        return -1;
    }
    long version = 3;
    if (data != NULL && count == 1 && format == 32)
        version = (long) *(Atom*) data;
    if (data != NULL)
        XFree (data);
    return version < 5 ? version : 5;
}
