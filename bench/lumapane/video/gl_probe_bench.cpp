// The plain-GL probe: what GLX and GLSL 1.20 cost on this machine without the engine, for the
// renderer's frame times to be read against. It draws the passes of one configuration and
// prints the median frame time, unpaced:
//   lumapane_gl_probe_bench [--width W] [--height H] [--windows N] [--passes P]
//                           [--upload WxH] [--readback] [--offscreen] [--chain] [--border]
//                           [--frames F] [--compile N] [--uploads U] [--samples S[,S...]]
// Each window gets F frames: the upload of one picture into a texture (U pictures into U
// textures with --uploads), P passes of a trivial fragment program into a render texture of the
// window's size, one textured quad into the window, the swap; with --readback the render
// texture is read back once per frame. With --samples each pass's program, and then the
// window's quad, reads S texels a pixel instead of one (a list gives the passes theirs in order,
// the last for the window's quad), as a transition reading its inputs or an effect reading its
// neighbours does. With
// --offscreen a frame ends after its passes (no quad into the window, no swap), waiting for GL
// to finish: the render-texture work alone, as the planes' benchmark measures it. With --chain
// each pass clears a render texture of its own and samples the one the pass before drew (the
// first pass the upload), as a plane's effect stages do; --border samples with clamp-to-border
// addressing, as the planes' units do.
// With --compile, N programs nobody compiled before are then compiled, linked and drawn once
// into a render texture of the window's size (what a program variant's first use costs GL: on
// llvmpipe its compile to machine code comes with the first draw), each less a second draw of
// it: one sampling one texture, one mixing four (like a transition's variant) with a vertex
// program that hands the coordinates on. Mesa's disk cache of compiled programs is off unless
// MESA_SHADER_CACHE_DISABLE is set already.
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
#include <utility>
#include <vector>

namespace
{

struct Options
{
    int width = 1280, height = 720, windows = 1, passes = 1, frames = 300, compiles = 0;
    int uploadWidth = 854, uploadHeight = 480, uploads = 1;
    std::vector<int> samples;
    bool readback = false;
    bool offscreen = false;
    bool chain = false;
    bool border = false;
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
        else if (arg == "--compile") options.compiles = std::max (0, std::atoi (next()));
        else if (arg == "--uploads") options.uploads = std::max (1, std::atoi (next()));
        else if (arg == "--samples")
        {
            options.samples.clear();
            for (const char* text = next(); *text != 0;)
            {
                char* end = nullptr;
                options.samples.push_back (std::clamp ((int) std::strtol (text, &end, 10), 1, 64));
                if (end == text)
                    break;
                text = *end == ',' ? end + 1 : end;
            }
        }
        else if (arg == "--readback") options.readback = true;
        else if (arg == "--offscreen") options.offscreen = true;
        else if (arg == "--chain") options.chain = true;
        else if (arg == "--border") options.border = true;
        else if (arg == "--upload") std::sscanf (next(), "%dx%d", &options.uploadWidth, &options.uploadHeight);
    }
    const char* smoke = std::getenv ("ZINDO_BENCH_SMOKE");
    if (smoke != nullptr && std::strcmp (smoke, "1") == 0)
    {
        options.frames = 3;
        options.compiles = std::min (options.compiles, 2);
    }
    return options;
}

GLuint program (const char* fragment, const char* vertex = nullptr)
{
    const GLuint made = glCreateProgram();
    for (const auto& [type, text] : { std::pair { GL_FRAGMENT_SHADER, fragment }, std::pair { GL_VERTEX_SHADER, vertex } })
    {
        if (text == nullptr)
            continue;
        const GLuint shader = glCreateShader (type);
        glShaderSource (shader, 1, &text, nullptr);
        glCompileShader (shader);
        glAttachShader (made, shader);
    }
    glLinkProgram (made);
    return made;
}

/** A program that reads `count` texels of tex0 around the pixel and gives their mean. */
std::string samplingProgram (int count)
{
    std::string text = "#version 120\nuniform sampler2D tex0;\nvoid main() { vec2 uv = gl_TexCoord[0].st;\n"
                       "  vec4 sum = texture2D(tex0, uv);\n";
    for (int i = 1; i < count; ++i)
        text += "  sum += texture2D(tex0, uv + vec2(" + std::to_string (0.003 * (i % 5) - 0.006) + ", "
                + std::to_string (0.002 * (i % 7) - 0.006) + "));\n";
    return text + "  gl_FragColor = (sum / " + std::to_string (count) + ".0).bgra; }\n";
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
    ::setenv ("MESA_SHADER_CACHE_DISABLE", "true", 0);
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
    // With --samples: the passes' programs in order, then the window quad's (the last again for
    // passes beyond the list).
    std::vector<GLuint> sampling;
    for (int draw = 0; ! options.samples.empty() && draw <= options.passes; ++draw)
        sampling.push_back (program (samplingProgram (options.samples[std::min ((size_t) draw, options.samples.size() - 1)]).c_str()));
    const auto passProgram = [&] (int draw) { return sampling.empty() ? trivial : sampling[(size_t) draw]; };
    const auto makeTexture = [&] (int width, int height)
    {
        GLuint made = 0;
        glGenTextures (1, &made);
        glBindTexture (GL_TEXTURE_2D, made);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        if (options.border)
        {
            const GLfloat transparent[] = { 0, 0, 0, 0 };
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
            glTexParameterfv (GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, transparent);
        }
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        return made;
    };

    // One render texture, or with --chain one per pass.
    std::vector<GLuint> uploaded;
    for (int i = 0; i < options.uploads; ++i)
        uploaded.push_back (makeTexture (options.uploadWidth, options.uploadHeight));
    const GLuint source = uploaded.front();
    std::vector<GLuint> targets, framebuffers;
    for (int i = 0; i < (options.chain ? std::max (1, options.passes) : 1); ++i)
    {
        targets.push_back (makeTexture (options.width, options.height));
        framebuffers.push_back (0);
        glGenFramebuffers (1, &framebuffers.back());
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffers.back());
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targets.back(), 0);
    }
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
            for (const auto texture : uploaded)
            {
                glBindTexture (GL_TEXTURE_2D, texture);
                glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, options.uploadWidth, options.uploadHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                                 picture.data());
            }
            glBindTexture (GL_TEXTURE_2D, source);

            glUseProgram (trivial);
            glViewport (0, 0, options.width, options.height);
            glBindFramebuffer (GL_FRAMEBUFFER, framebuffers[0]);
            for (int pass = 0; pass < options.passes; ++pass)
            {
                glUseProgram (passProgram (pass));
                if (options.chain)
                {
                    glBindFramebuffer (GL_FRAMEBUFFER, framebuffers[(size_t) pass]);
                    glClear (GL_COLOR_BUFFER_BIT);
                    glBindTexture (GL_TEXTURE_2D, pass == 0 ? source : targets[(size_t) pass - 1]);
                }
                quad();
            }
            if (options.readback)
                glReadPixels (0, 0, options.width, options.height, GL_BGRA, GL_UNSIGNED_BYTE, readback.data());
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            glUseProgram (0);

            if (! options.offscreen)
            {
                glBindTexture (GL_TEXTURE_2D, options.passes > 0 ? targets.back() : source);
                if (! sampling.empty())
                    glUseProgram (passProgram (options.passes));
                quad();
                glUseProgram (0);
                glXSwapBuffers (display, window);
            }
            glFinish();
            times.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
        }

    const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallBefore).count();
    const double cores = (cpuSeconds() - cpuBefore) / wall;
    std::sort (times.begin(), times.end());
    std::string samples;
    for (const int count : options.samples)
        samples += (samples.empty() ? "" : ",") + std::to_string (count);
    std::printf ("configuration %dx%d windows %d passes %d upload %dx%d uploads %d samples %s readback %s offscreen %s "
                 "chain %s border %s frames %d\n",
                 options.width, options.height, options.windows, options.passes, options.uploadWidth,
                 options.uploadHeight, options.uploads, samples.empty() ? "1" : samples.c_str(),
                 options.readback ? "yes" : "no", options.offscreen ? "yes" : "no",
                 options.chain ? "yes" : "no", options.border ? "yes" : "no", options.frames);
    std::printf ("median_frame_ms %.3f\nframes_per_second %.1f\ncores %.2f\ncpu_ms_per_frame %.3f\n",
                 times[times.size() / 2], (double) times.size() / wall, cores, cores * wall * 1000.0 / (double) times.size());

    if (options.compiles > 0)
    {
        // The four inputs: the source and the first render textures (or the source again).
        for (int unit = 0; unit < 4; ++unit)
        {
            glActiveTexture ((GLenum) (GL_TEXTURE0 + unit));
            glBindTexture (GL_TEXTURE_2D, unit == 0 || (size_t) unit > targets.size() - 1 ? source : targets[(size_t) unit - 1]);
        }
        glActiveTexture (GL_TEXTURE0);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffers.back());
        glViewport (0, 0, options.width, options.height);

        const auto firstDraw = [&] (const std::string& fragment, const char* vertex)
        {
            const auto start = std::chrono::steady_clock::now();
            const GLuint made = program (fragment.c_str(), vertex);
            glUseProgram (made);
            for (int unit = 0; unit < 4; ++unit)
                glUniform1i (glGetUniformLocation (made, ("tex" + std::to_string (unit)).c_str()), unit);
            quad();
            glFinish();
            const auto compiled = std::chrono::steady_clock::now();
            quad();
            glFinish();
            const auto drawn = std::chrono::steady_clock::now();
            glUseProgram (0);
            glDeleteProgram (made);
            return std::chrono::duration<double, std::milli> ((compiled - start) - (drawn - compiled)).count();
        };

        const char* passOn = "#version 120\nvoid main() { gl_Position = ftransform(); gl_TexCoord[0] = gl_MultiTexCoord0; }\n";
        std::vector<double> single, mixed;
        for (int i = 0; i < options.compiles; ++i)
        {
            // A constant of its own makes every program one nobody compiled before.
            const auto mark = std::to_string (1.0 + i * 1e-4);
            single.push_back (firstDraw ("#version 120\nuniform sampler2D tex0;\nvoid main() { gl_FragColor = texture2D(tex0, "
                                         "gl_TexCoord[0].st).bgra * " + mark + "; }\n", nullptr));
            mixed.push_back (firstDraw ("#version 120\nuniform sampler2D tex0, tex1, tex2, tex3;\nuniform float progress;\n"
                                        "void main() { vec2 uv = gl_TexCoord[0].st;\n"
                                        "  vec4 left = texture2D(tex0, uv) + texture2D(tex2, uv);\n"
                                        "  vec4 right = texture2D(tex1, uv) + texture2D(tex3, uv);\n"
                                        "  gl_FragColor = mix(left, right, clamp(progress * " + mark + ", 0.0, 1.0)); }\n", passOn));
        }
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        std::sort (single.begin(), single.end());
        std::sort (mixed.begin(), mixed.end());
        std::printf ("compiles %d\nmedian_compile_one_texture_ms %.3f\nmedian_compile_four_inputs_ms %.3f\n",
                     options.compiles, single[single.size() / 2], mixed[mixed.size() / 2]);
    }

    glXMakeCurrent (display, None, nullptr);
    glXDestroyContext (display, context);
    for (const auto window : windows)
        XDestroyWindow (display, window);
    XFree (visual);
    XCloseDisplay (display);
    return 0;
}
