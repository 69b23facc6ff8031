#include "core/DisplaySession.h"
#include "program/TerminationSignals.h"
#include "program/ZindoReleaseProgram.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main (int argc, char* argv[])
{
    // A peer that hangs up must not kill the process: a failed socket write is an error result.
    std::signal (SIGPIPE, SIG_IGN);

    // Before any other thread exists, so that every thread leaves SIGINT and SIGTERM to the one
    // that turns them into a quit request.
    program::handleTerminationSignals();

    // JUCE needs an X display and fails in obscure ways without one: say so plainly instead.
    if (! core::openDisplaySession())
    {
        const char* name = std::getenv ("DISPLAY");
        std::fprintf (stderr, "Zindo: cannot open the X display%s%s%s; start it on a desktop or under xvfb-run.\n",
                      name != nullptr ? " \"" : " (DISPLAY is not set",
                      name != nullptr ? name : ")",
                      name != nullptr ? "\"" : "");
        return 1;
    }

    return zindoMain (argc, argv);
}
