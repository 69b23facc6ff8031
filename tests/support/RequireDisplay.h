#pragma once

#include "core/DisplaySession.h"

#include <cstdio>
#include <cstdlib>

namespace zindo::test
{

/** Opens the display session, or ends the test program at once with an error: a failed
    assertion in a suite's set-up would only have its tests reported as skipped. Header only. */
inline void requireDisplay()
{
    if (core::openDisplaySession())
        return;

    std::fprintf (stderr, "no X display: this test program needs DISPLAY in its zindo_test() (or xvfb-run)\n");
    std::exit (1);
}

} // namespace zindo::test
