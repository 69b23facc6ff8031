/* xdnd-hover SECONDS X Y [THREAD SERVER [BLOCKS]]: how quickly the program under the screen point
   (X, Y) answers a drag that hovers there, as a file manager's drag does on its way: every 20 ms
   an XDND enter and a position go to the top-level window that takes drops under the point, and
   the time until its status comes back is taken; then a leave. The answer comes from the
   program's message thread, so the longest time is the longest the thread was held while the
   probes ran. Prints "probes N unanswered U median M ms p99 P ms longest L ms" after SECONDS; a
   probe without an answer within 5 s counts as unanswered (and as 5000 ms).
   THREAD and SERVER name the /proc schedstat files of the program's message thread and of the X
   server: each probe reads them (and this probe's own) when it sends and when the answer comes,
   and the longest probe's line then says how the time went: how long the message thread ran,
   how long it waited runnable for a CPU (a wait that began before the probe counts whole) and
   how long it was off the CPU otherwise (sleeping or blocked), how long the X server and the
   probe itself waited for a CPU; then the share of the whole time the message thread ran.
   BLOCKS, when given, gets one line per probe of 50 ms or more, with its start and end on the
   monotonic clock.
   Exit 0, or 1 without a target. */
#define _POSIX_C_SOURCE 200809L

#include "xdnd-peer.h"

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int compare (const void* a, const void* b)
{
    const double x = *(const double*) a, y = *(const double*) b;
    return x < y ? -1 : x > y;
}

/* A task's time on a CPU and its time waiting runnable for one, in ms, from its schedstat file
   ("run-ns wait-ns slices"); both -1 when it cannot be read. */
typedef struct
{
    double run, wait;
} CpuTimes;

static CpuTimes readCpuTimes (const char* path)
{
    CpuTimes times = { -1.0, -1.0 };
    if (path == NULL)
        return times;
    FILE* file = fopen (path, "r");
    if (file == NULL)
        return times;
    unsigned long long run = 0, wait = 0;
    if (fscanf (file, "%llu %llu", &run, &wait) == 2)
    {
        times.run = (double) run / 1e6;
        times.wait = (double) wait / 1e6;
    }
    fclose (file);
    return times;
}

static CpuTimes cpuTimesSince (CpuTimes before, CpuTimes after)
{
    if (before.run < 0.0 || after.run < 0.0)
        return before.run < 0.0 ? before : after;
    return (CpuTimes) { after.run - before.run, after.wait - before.wait };
}

/* How one probe's time went: the message thread's, the X server's and this probe's CPU times. */
typedef struct
{
    double sent, answered;
    CpuTimes thread, server, self;
} Probe;

int main (int argc, char** argv)
{
    if (argc != 4 && argc != 6 && argc != 7)
    {
        fprintf (stderr, "usage: xdnd-hover SECONDS X Y [THREAD-SCHEDSTAT SERVER-SCHEDSTAT [BLOCKS-FILE]]\n");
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
    const char* threadStat = argc >= 6 ? argv[4] : NULL;
    const char* serverStat = argc >= 6 ? argv[5] : NULL;
    const char* selfStat = argc >= 6 ? "/proc/thread-self/schedstat" : NULL;
    FILE* blocks = argc == 7 ? fopen (argv[6], "w") : NULL;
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
    Probe longest = { 0.0, -1.0, { -1.0, -1.0 }, { -1.0, -1.0 }, { -1.0, -1.0 } };
    const CpuTimes threadAtStart = readCpuTimes (threadStat);
    const double start = monotonicSeconds(), end = start + duration;

    while (monotonicSeconds() < end && times != NULL)
    {
        const CpuTimes threadBefore = readCpuTimes (threadStat), serverBefore = readCpuTimes (serverStat);
        const CpuTimes selfBefore = readCpuTimes (selfStat);
        const double sent = monotonicSeconds();
        sendClient (display, target, enter, (long) source, version << 24, (long) uriList, 0, 0);
        sendClient (display, target, position, (long) source, 0, ((long) x << 16) | (y & 0xffff), CurrentTime, (long) copy);
        double answered = -1.0;

        while (answered < 0.0 && monotonicSeconds() - sent < 5.0)
        {
            if (! XPending (display))
            {
                /* Asleep until the server writes: a probe that woke to look every half
                   millisecond waited for a CPU at each look on a busy machine. */
                struct pollfd connection = { ConnectionNumber (display), POLLIN, 0 };
                poll (&connection, 1, 100);
                continue;
            }
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == status)
                answered = monotonicSeconds() - sent;
        }

        const Probe probe = { sent, answered, cpuTimesSince (threadBefore, readCpuTimes (threadStat)),
                              cpuTimesSince (serverBefore, readCpuTimes (serverStat)),
                              cpuTimesSince (selfBefore, readCpuTimes (selfStat)) };
        const double took = answered < 0.0 ? 5.0 : answered;
        if (took > longest.answered)
        {
            longest = probe;
            longest.answered = took;
        }
        if (blocks != NULL && took >= 0.05)
            fprintf (blocks, "%.6f %.6f %.1f ms thread ran %.1f waited %.1f server waited %.1f probe waited %.1f\n", sent, sent + took,
                     took * 1000.0, probe.thread.run, probe.thread.wait, probe.server.wait, probe.self.wait);

        sendClient (display, target, leave, (long) source, 0, 0, 0, 0);
        unanswered += answered < 0.0;
        if (probes == capacity)
            times = realloc (times, (capacity *= 2) * sizeof *times);
        if (times != NULL)
            times[probes++] = took * 1000.0;

        const struct timespec gap = { 0, 20000000L };
        nanosleep (&gap, NULL);
    }

    const CpuTimes threadSpent = cpuTimesSince (threadAtStart, readCpuTimes (threadStat));
    const double probedMs = (monotonicSeconds() - start) * 1000.0;
    if (times == NULL || probes == 0)
        return 1;
    qsort (times, probes, sizeof *times, compare);
    printf ("probes %zu unanswered %d median %.1f ms p99 %.1f ms longest %.1f ms", probes, unanswered, times[probes / 2],
            times[(size_t) ((double) (probes - 1) * 0.99)], times[probes - 1]);
    if (threadStat != NULL)
    {
        /* A wait is counted when it ends, so one begun before the probe is counted whole. */
        const double took = longest.answered * 1000.0, off = took - longest.thread.run - longest.thread.wait;
        printf (" (message thread ran %.1f ms, waited for a CPU %.1f ms, off the CPU otherwise %.1f ms; X server waited %.1f ms; probe waited %.1f ms)",
                longest.thread.run, longest.thread.wait, off > 0.0 ? off : 0.0, longest.server.wait, longest.self.wait);
        printf ("; the message thread on a CPU %.1f %% of the time", 100.0 * threadSpent.run / probedMs);
    }
    printf ("\n");
    if (blocks != NULL)
        fclose (blocks);
    free (times);
    XCloseDisplay (display);
    return 0;
}
