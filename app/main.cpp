#include "core/ResidentMemory.h"
#include "program/TerminationSignals.h"
#include "program/ZindoReleaseProgram.h"

#include <csignal>
#include <malloc.h>

int main (int argc, char* argv[])
{
    // A peer that hangs up must not kill the process: a failed socket write is an error result.
    std::signal (SIGPIPE, SIG_IGN);

    // Blocks of a megabyte or more (video frames, decoder and texture buffers) are mapped on
    // their own and go back to the system when freed. By default glibc raises this threshold to
    // the size of every mapped block freed, so that after the first large frames the next ones
    // come from its arenas, whose pages stay with the process when the video plug-in that used
    // them is unloaded: each video off and on kept tens of megabytes more. A fixed value keeps
    // the threshold where it is.
    mallopt (M_MMAP_THRESHOLD, 1024 * 1024);

    // The program's own code stays in memory: the audio thread runs paths of it for the first
    // time in the middle of a set (a deck loading, an analysis result arriving), and on a machine
    // short of memory such a page may have gone from the page cache, to be read back from the
    // disk inside the device's callback.
    core::lockProgramCode();

    // Before any other thread exists, so that every thread leaves SIGINT and SIGTERM to the one
    // that turns them into a quit request.
    program::handleTerminationSignals();

    return zindoMain (argc, argv);
}
