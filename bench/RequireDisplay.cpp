// Linked into each benchmark program that draws (zindo_benchmark(... DISPLAY)): started without an
// X display, the program says so and ends with status 1 before its first benchmark, instead of
// crashing on its first window without a word or, with DISPLAY unset, drawing on whatever
// display ":0" is (the framework falls back to it).

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace
{
const bool displayChecked = []
{
    const char* const name = std::getenv ("DISPLAY");

    if (name != nullptr && *name != 0)
        if (Display* display = XOpenDisplay (name))
        {
            XCloseDisplay (display);
            return true;
        }

    std::fprintf (stderr, "%s: no X display (%s%s%s): this benchmark draws; run it on one (xvfb-run -a, or scripts/own-display.sh)\n",
                  program_invocation_short_name, name == nullptr || *name == 0 ? "DISPLAY is not set" : "DISPLAY=",
                  name == nullptr || *name == 0 ? "" : name, name == nullptr || *name == 0 ? "" : " cannot be opened");
    std::exit (1);
}();
} // namespace
