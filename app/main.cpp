#include "program/TerminationSignals.h"
#include "program/ZindoReleaseProgram.h"

#include <csignal>

int main (int argc, char* argv[])
{
    // A peer that hangs up must not kill the process: a failed socket write is an error result.
    std::signal (SIGPIPE, SIG_IGN);

    // Before any other thread exists, so that every thread leaves SIGINT and SIGTERM to the one
    // that turns them into a quit request.
    program::handleTerminationSignals();

    return zindoMain (argc, argv);
}
