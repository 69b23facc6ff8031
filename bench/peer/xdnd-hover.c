/* xdnd-hover SECONDS X Y: how quickly the program under the screen point (X, Y) answers a drag
   that hovers there, as a file manager's drag does on its way: every 20 ms an XDND enter and a
   position go to the top-level window that takes drops under the point, and the time until its
   status comes back is taken; then a leave. The answer comes from the program's message thread,
   so the longest time is the longest the thread was held while the probes ran. Prints
   "probes N unanswered U median M ms p99 P ms longest L ms" after SECONDS; a probe without an
   answer within 5 s counts as unanswered (and as 5000 ms). Exit 0, or 1 without a target. */
#define _POSIX_C_SOURCE 200809L

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now (void)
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

static int isAware (Display* display, Window window, Atom aware)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = NULL;
    const int found = XGetWindowProperty (display, window, aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &left, &data) == Success
                      && type != None;
    if (data != NULL)
        XFree (data);
    return found;
}

/* The protocol version the window speaks (its XdndAware value), at most the fifth. */
static long awareVersion (Display* display, Window window, Atom aware)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = NULL;
    long version = 3;
    if (XGetWindowProperty (display, window, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &left, &data) == Success
        && data != NULL && count == 1 && format == 32)
        version = (long) *(Atom*) data;
    if (data != NULL)
        XFree (data);
    return version < 5 ? version : 5;
}

static int compare (const void* a, const void* b)
{
    const double x = *(const double*) a, y = *(const double*) b;
    return x < y ? -1 : x > y;
}

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        fprintf (stderr, "usage: xdnd-hover SECONDS X Y\n");
        return 2;
    }
    Display* display = XOpenDisplay (NULL);
    if (display == NULL)
    {
        fprintf (stderr, "xdnd-hover: no display\n");
        return 1;
    }
    const double duration = atof (argv[1]);
    const int x = atoi (argv[2]), y = atoi (argv[3]);
    const Atom aware = XInternAtom (display, "XdndAware", False);
    const Atom enter = XInternAtom (display, "XdndEnter", False);
    const Atom position = XInternAtom (display, "XdndPosition", False);
    const Atom status = XInternAtom (display, "XdndStatus", False);
    const Atom leave = XInternAtom (display, "XdndLeave", False);
    const Atom copy = XInternAtom (display, "XdndActionCopy", False);
    const Atom uriList = XInternAtom (display, "text/uri-list", False);

    /* The topmost window that takes drops under the point, from the root down. */
    Window target = None, current = DefaultRootWindow (display);
    for (int depth = 0; depth < 16 && target == None; ++depth)
    {
        if (depth > 0 && isAware (display, current, aware))
        {
            target = current;
            break;
        }
        Window child = None;
        int cx, cy;
        if (! XTranslateCoordinates (display, DefaultRootWindow (display), current, x, y, &cx, &cy, &child) || child == None)
            break;
        current = child;
    }
    if (target == None)
    {
        fprintf (stderr, "xdnd-hover: no window takes drops at %d, %d\n", x, y);
        return 1;
    }

    const long version = awareVersion (display, target, aware);
    const Window source = XCreateSimpleWindow (display, DefaultRootWindow (display), -10, -10, 1, 1, 0, 0, 0);
    size_t capacity = 4096, probes = 0;
    double* times = malloc (capacity * sizeof *times);
    int unanswered = 0;
    const double end = now() + duration;

    while (now() < end && times != NULL)
    {
        const double sent = now();
        sendClient (display, target, enter, (long) source, version << 24, (long) uriList, 0, 0);
        sendClient (display, target, position, (long) source, 0, ((long) x << 16) | (y & 0xffff), CurrentTime, (long) copy);
        double answered = -1.0;

        while (answered < 0.0 && now() - sent < 5.0)
        {
            if (! XPending (display))
            {
                const struct timespec pause = { 0, 500000L };
                nanosleep (&pause, NULL);
                continue;
            }
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == status)
                answered = now() - sent;
        }

        sendClient (display, target, leave, (long) source, 0, 0, 0, 0);
        unanswered += answered < 0.0;
        if (probes == capacity)
            times = realloc (times, (capacity *= 2) * sizeof *times);
        if (times != NULL)
            times[probes++] = (answered < 0.0 ? 5.0 : answered) * 1000.0;

        const struct timespec gap = { 0, 20000000L };
        nanosleep (&gap, NULL);
    }

    if (times == NULL || probes == 0)
        return 1;
    qsort (times, probes, sizeof *times, compare);
    printf ("probes %zu unanswered %d median %.1f ms p99 %.1f ms longest %.1f ms\n", probes, unanswered, times[probes / 2],
            times[(size_t) ((double) (probes - 1) * 0.99)], times[probes - 1]);
    free (times);
    XCloseDisplay (display);
    return 0;
}
