// The plain-GL probe: what GLX and GLSL 1.20 cost on this machine without the engine, for the
// renderer's frame times to be read against. It draws the passes of one configuration and
// prints the median frame time, unpaced:
//   lumapane_gl_probe_bench [--width W] [--height H] [--windows N] [--passes P]
//                           [--upload WxH] [--readback] [--frames F]
// Each window gets F frames: the upload of one picture into a texture, P passes of a trivial
// fragment program into a render texture of the window's size, one textured quad into the
// window, the swap; with --readback the render texture is read back once per frame.
// Runs on an X server (scripts/own-display.sh). ZINDO_BENCH_SMOKE=1 draws 3 frames.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

struct Options
{
    int width = 1280, height = 720, windows = 1, passes = 1, frames = 300;
    int uploadWidth = 854, uploadHeight = 480;
    bool readback = false;
};

Options parse (int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const auto next = [&] { return i + 1 < argc ? argv[++i] : (char*) "0"; };
        if (arg == "--width") options.width = std::atoi (next());
        else if (arg == "--height") options.height = std::atoi (next());
        else if (arg == "--windows") options.windows = std::max (1, std::atoi (next()));
        else if (arg == "--passes") options.passes = std::max (0, std::atoi (next()));
        else if (arg == "--frames") options.frames = std::max (1, std::atoi (next()));
        else if (arg == "--readback") options.readback = true;
        else if (arg == "--upload") std::sscanf (next(), "%dx%d", &options.uploadWidth, &options.uploadHeight);
    }
    const char* smoke = std::getenv ("ZINDO_BENCH_SMOKE");
    if (smoke != nullptr && std::strcmp (smoke, "1") == 0)
        options.frames = 3;
    return options;
}

GLuint program (const char* fragment)
{
    const GLuint shader = glCreateShader (GL_FRAGMENT_SHADER);
    glShaderSource (shader, 1, &fragment, nullptr);
    glCompileShader (shader);
    const GLuint made = glCreateProgram();
    glAttachShader (made, shader);
    glLinkProgram (made);
    return made;
}

double cpuSeconds()
{
    rusage usage {};
    ::getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + (double) usage.ru_stime.tv_sec
           + usage.ru_stime.tv_usec * 1e-6;
}

void quad()
{
    glBegin (GL_TRIANGLE_STRIP);
    glTexCoord2f (0, 0); glVertex2f (-1, -1);
    glTexCoord2f (1, 0); glVertex2f (1, -1);
    glTexCoord2f (0, 1); glVertex2f (-1, 1);
    glTexCoord2f (1, 1); glVertex2f (1, 1);
    glEnd();
}

} // namespace

int main (int argc, char** argv)
{
    const auto options = parse (argc, argv);
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "gl probe: no X display\n");
        return 1;
    }

    int attributes[] = { GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None };
    XVisualInfo* visual = glXChooseVisual (display, DefaultScreen (display), attributes);
    const Window root = RootWindow (display, DefaultScreen (display));
    XSetWindowAttributes windowAttributes {};
    windowAttributes.colormap = XCreateColormap (display, root, visual->visual, AllocNone);

    std::vector<Window> windows;
    for (int i = 0; i < options.windows; ++i)
    {
        windows.push_back (XCreateWindow (display, root, 0, 0, (unsigned) options.width, (unsigned) options.height, 0,
                                          visual->depth, InputOutput, visual->visual, CWColormap, &windowAttributes));
        XMapWindow (display, windows.back());
    }
    XSync (display, False);

    GLXContext context = glXCreateContext (display, visual, nullptr, True);
    glXMakeCurrent (display, windows[0], context);
    std::printf ("GL_RENDERER %s\n", glGetString (GL_RENDERER));

    const GLuint trivial = program ("#version 120\nuniform sampler2D tex0;\n"
                                    "void main() { gl_FragColor = texture2D(tex0, gl_TexCoord[0].st).bgra; }\n");
    GLuint source = 0, target = 0, framebuffer = 0;
    glGenTextures (1, &source);
    glBindTexture (GL_TEXTURE_2D, source);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, options.uploadWidth, options.uploadHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenTextures (1, &target);
    glBindTexture (GL_TEXTURE_2D, target);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, options.width, options.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers (1, &framebuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    glEnable (GL_TEXTURE_2D);

    std::vector<std::uint32_t> picture ((size_t) options.uploadWidth * (size_t) options.uploadHeight);
    std::vector<std::uint32_t> readback ((size_t) options.width * (size_t) options.height);
    std::vector<double> times;

    const double cpuBefore = cpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();

    for (int frame = 0; frame < options.frames; ++frame)
        for (const auto window : windows)
        {
            const auto start = std::chrono::steady_clock::now();
            glXMakeCurrent (display, window, context);
            std::fill (picture.begin(), picture.end(), 0xff000000u | (std::uint32_t) frame);
            glBindTexture (GL_TEXTURE_2D, source);
            glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, options.uploadWidth, options.uploadHeight, GL_BGRA, GL_UNSIGNED_BYTE, picture.data());

            glUseProgram (trivial);
            glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
            glViewport (0, 0, options.width, options.height);
            for (int pass = 0; pass < options.passes; ++pass)
                quad();
            if (options.readback)
                glReadPixels (0, 0, options.width, options.height, GL_BGRA, GL_UNSIGNED_BYTE, readback.data());
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            glUseProgram (0);

            glBindTexture (GL_TEXTURE_2D, options.passes > 0 ? target : source);
            quad();
            glXSwapBuffers (display, window);
            glFinish();
            times.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
        }

    const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallBefore).count();
    const double cores = (cpuSeconds() - cpuBefore) / wall;
    std::sort (times.begin(), times.end());
    std::printf ("configuration %dx%d windows %d passes %d upload %dx%d readback %s frames %d\n", options.width,
                 options.height, options.windows, options.passes, options.uploadWidth, options.uploadHeight,
                 options.readback ? "yes" : "no", options.frames);
    std::printf ("median_frame_ms %.3f\nframes_per_second %.1f\ncores %.2f\n", times[times.size() / 2],
                 (double) times.size() / wall, cores);

    glXMakeCurrent (display, None, nullptr);
    glXDestroyContext (display, context);
    for (const auto window : windows)
        XDestroyWindow (display, window);
    XFree (visual);
    XCloseDisplay (display);
    return 0;
}
