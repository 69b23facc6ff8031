/* Frames an X server receives for windows of another program, counted with the X Damage
   extension: the window at each given place of the screen gets a damage object that reports
   when its contents change from empty to changed; each report is one frame (the helper clears
   the damage at once, so that the next drawing reports again). That is what the display shows
   of the window, whoever draws into it (GL's buffer swaps on software GL are image uploads).
   At each report the helper also reads the window's picture back and tells how many of the
   frames showed a picture other than the one before (a 25 frames a second clip drawn 60 times
   a second shows 25 pictures).

     damage-count SECONDS NAME X Y W H [NAME X Y W H ...]
       counts over SECONDS and prints, per window, one line:
       "NAME window 0xID WxH+X+Y: F frames in S s, R a second, longest gap G ms; P new pictures, Q a second"
     damage-count renderer
       prints the GL renderer a program on this display gets (GL_RENDERER), or "none"

   A place names the window of the screen whose area matches it best (shared area over joint
   area, at least 0.9; among equals the innermost): the program's own skin places, from its
   layout dump, name the child windows that its video output draws into. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <GL/gl.h>
#include <GL/glx.h>

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define MAX_WINDOWS 16

typedef struct
{
    const char* name;
    int x, y, w, h;
    Window window;
    double score;
    int depth;
    int wx, wy, ww, wh;
    Damage damage;
    long frames, pictures;
    unsigned long long lastPicture;
    double first, last, longestGap;
} Target;

static double now (void)
{
    struct timespec t;
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (double) t.tv_sec + (double) t.tv_nsec / 1e9;
}

/* FNV-1a over the window's pixels as the server holds them now. */
static unsigned long long pictureOf (Display* display, const Target* target)
{
    XImage* image = XGetImage (display, target->window, 0, 0, (unsigned int) target->ww, (unsigned int) target->wh, AllPlanes, ZPixmap);
    unsigned long long hash = 1469598103934665603ull;
    if (image == NULL)
        return hash;
    for (int y = 0; y < image->height; ++y)
    {
        const unsigned char* row = (const unsigned char*) image->data + (size_t) y * (size_t) image->bytes_per_line;
        for (int x = 0; x < image->width * image->bits_per_pixel / 8; ++x)
            hash = (hash ^ row[x]) * 1099511628211ull;
    }
    XDestroyImage (image);
    return hash;
}

static double overlapScore (int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh)
{
    const int left = ax > bx ? ax : bx, top = ay > by ? ay : by;
    const int right = (ax + aw) < (bx + bw) ? (ax + aw) : (bx + bw);
    const int bottom = (ay + ah) < (by + bh) ? (ay + ah) : (by + bh);
    if (right <= left || bottom <= top)
        return 0.0;
    const double shared = (double) (right - left) * (double) (bottom - top);
    return shared / ((double) aw * ah + (double) bw * bh - shared);
}

/* Walks the viewable windows under WINDOW (at X, Y on the screen) and keeps each target's best. */
static void findWindows (Display* display, Window window, int x, int y, int depth, Target* targets, int count)
{
    Window root, parent, *children = NULL;
    unsigned int childCount = 0;
    if (! XQueryTree (display, window, &root, &parent, &children, &childCount))
        return;

    for (unsigned int i = 0; i < childCount; ++i)
    {
        XWindowAttributes attributes;
        if (! XGetWindowAttributes (display, children[i], &attributes) || attributes.map_state != IsViewable
            || attributes.class != InputOutput)
            continue;

        const int cx = x + attributes.x + attributes.border_width, cy = y + attributes.y + attributes.border_width;
        for (int t = 0; t < count; ++t)
        {
            const double score = overlapScore (cx, cy, attributes.width, attributes.height, targets[t].x, targets[t].y,
                                               targets[t].w, targets[t].h);
            if (score >= 0.9 && (score > targets[t].score + 1e-9 || (score > targets[t].score - 1e-9 && depth > targets[t].depth)))
            {
                targets[t].window = children[i];
                targets[t].score = score;
                targets[t].depth = depth;
                targets[t].wx = cx;
                targets[t].wy = cy;
                targets[t].ww = attributes.width;
                targets[t].wh = attributes.height;
            }
        }
        findWindows (display, children[i], cx, cy, depth + 1, targets, count);
    }

    if (children != NULL)
        XFree (children);
}

static int printRenderer (Display* display)
{
    int attributes[] = { GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None };
    XVisualInfo* visual = glXChooseVisual (display, DefaultScreen (display), attributes);
    if (visual == NULL)
    {
        puts ("none");
        return 0;
    }

    XSetWindowAttributes windowAttributes;
    memset (&windowAttributes, 0, sizeof windowAttributes);
    windowAttributes.colormap = XCreateColormap (display, RootWindow (display, visual->screen), visual->visual, AllocNone);
    const Window window = XCreateWindow (display, RootWindow (display, visual->screen), 0, 0, 4, 4, 0, visual->depth,
                                         InputOutput, visual->visual, CWColormap, &windowAttributes);
    GLXContext context = glXCreateContext (display, visual, NULL, True);
    if (context != NULL && glXMakeCurrent (display, window, context))
    {
        const char* renderer = (const char*) glGetString (GL_RENDERER);
        puts (renderer != NULL ? renderer : "none");
        glXMakeCurrent (display, None, NULL);
    }
    else
        puts ("none");

    if (context != NULL)
        glXDestroyContext (display, context);
    XDestroyWindow (display, window);
    XFree (visual);
    return 0;
}

int main (int argc, char** argv)
{
    Display* display = XOpenDisplay (NULL);
    if (display == NULL)
    {
        fprintf (stderr, "damage-count: no display\n");
        return 1;
    }

    if (argc == 2 && strcmp (argv[1], "renderer") == 0)
        return printRenderer (display);

    if (argc < 7 || (argc - 2) % 5 != 0 || (argc - 2) / 5 > MAX_WINDOWS)
    {
        fprintf (stderr, "usage: damage-count SECONDS NAME X Y W H [NAME X Y W H ...] | damage-count renderer\n");
        return 2;
    }

    int eventBase = 0, errorBase = 0;
    if (! XDamageQueryExtension (display, &eventBase, &errorBase))
    {
        fprintf (stderr, "damage-count: the display has no Damage extension\n");
        return 1;
    }

    const double seconds = atof (argv[1]);
    const int count = (argc - 2) / 5;
    Target targets[MAX_WINDOWS];
    memset (targets, 0, sizeof targets);
    for (int t = 0; t < count; ++t)
    {
        char** place = argv + 2 + 5 * t;
        targets[t].name = place[0];
        targets[t].x = atoi (place[1]);
        targets[t].y = atoi (place[2]);
        targets[t].w = atoi (place[3]);
        targets[t].h = atoi (place[4]);
        targets[t].depth = -1;
    }

    findWindows (display, DefaultRootWindow (display), 0, 0, 0, targets, count);
    for (int t = 0; t < count; ++t)
    {
        if (targets[t].window == None)
        {
            fprintf (stderr, "damage-count: no window shows at %s's place %dx%d+%d+%d\n", targets[t].name, targets[t].w,
                     targets[t].h, targets[t].x, targets[t].y);
            return 1;
        }
        targets[t].damage = XDamageCreate (display, targets[t].window, XDamageReportNonEmpty);
        targets[t].lastPicture = pictureOf (display, &targets[t]);
    }
    XSync (display, False);

    const double start = now(), end = start + seconds;
    for (;;)
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type != eventBase + XDamageNotify)
                continue;

            const XDamageNotifyEvent* notify = (const XDamageNotifyEvent*) &event;
            const double at = now();
            for (int t = 0; t < count; ++t)
                if (notify->damage == targets[t].damage)
                {
                    XDamageSubtract (display, targets[t].damage, None, None);
                    if (at < end)
                    {
                        if (targets[t].frames > 0 && at - targets[t].last > targets[t].longestGap)
                            targets[t].longestGap = at - targets[t].last;
                        if (targets[t].frames == 0)
                            targets[t].first = at;
                        targets[t].last = at;
                        ++targets[t].frames;
                        const unsigned long long picture = pictureOf (display, &targets[t]);
                        if (picture != targets[t].lastPicture)
                            ++targets[t].pictures;
                        targets[t].lastPicture = picture;
                    }
                }
            XFlush (display);
        }

        const double left = end - now();
        if (left <= 0)
            break;
        struct pollfd connection = { ConnectionNumber (display), POLLIN, 0 };
        if (poll (&connection, 1, (int) (left * 1000.0) + 1) < 0 && errno != EINTR)
            break;
        if (connection.revents & POLLIN)
            XEventsQueued (display, QueuedAfterReading);
    }

    for (int t = 0; t < count; ++t)
    {
        /* A window that was silent since its last frame has a gap up to the end too. */
        double gap = targets[t].longestGap;
        if (targets[t].frames > 0 && end - targets[t].last > gap)
            gap = end - targets[t].last;
        if (targets[t].frames == 0)
            gap = seconds;
        printf ("%s window 0x%lx %dx%d+%d+%d: %ld frames in %.1f s, %.1f a second, longest gap %.0f ms; %ld new pictures, %.1f a second\n",
                targets[t].name, (unsigned long) targets[t].window, targets[t].ww, targets[t].wh, targets[t].wx, targets[t].wy,
                targets[t].frames, seconds, (double) targets[t].frames / seconds, gap * 1000.0, targets[t].pictures,
                (double) targets[t].pictures / seconds);
        XDamageDestroy (display, targets[t].damage);
    }

    XCloseDisplay (display);
    return 0;
}
