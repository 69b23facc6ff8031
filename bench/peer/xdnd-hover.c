/* xdnd-hover SECONDS X Y: how quickly the program under the screen point (X, Y) answers a drag
   that hovers there, as a file manager's drag does on its way: every 20 ms an XDND enter and a
   position go to the top-level window that takes drops under the point, and the time until its
   status comes back is taken; then a leave. The answer comes from the program's message thread,
   so the longest time is the longest the thread was held while the probes ran. Prints
   "probes N unanswered U median M ms p99 P ms longest L ms" after SECONDS; a probe without an
   answer within 5 s counts as unanswered (and as 5000 ms). Exit 0, or 1 without a target. */
#define _POSIX_C_SOURCE 200809L

#include "xdnd-peer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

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
        if (depth > 0 && xdndVersion (display, current) >= 0)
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

    const long version = xdndVersion (display, target);
    const Window source = XCreateSimpleWindow (display, DefaultRootWindow (display), -10, -10, 1, 1, 0, 0, 0);
    size_t capacity = 4096, probes = 0;
    double* times = malloc (capacity * sizeof *times);
    int unanswered = 0;
    const double end = monotonicSeconds() + duration;

    while (monotonicSeconds() < end && times != NULL)
    {
        const double sent = monotonicSeconds();
        sendClient (display, target, enter, (long) source, version << 24, (long) uriList, 0, 0);
        sendClient (display, target, position, (long) source, 0, ((long) x << 16) | (y & 0xffff), CurrentTime, (long) copy);
        double answered = -1.0;

        while (answered < 0.0 && monotonicSeconds() - sent < 5.0)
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
                answered = monotonicSeconds() - sent;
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
