// A second start's hand-over, as the running instance receives it: the framed bytes (a 4-byte
// big-endian length, then the text) read from a connected socket by the listener's reading,
// within its bounds of size and time, and the text carried out by the program's handler of
// outside commands (its own address form; file names and arguments fall back to Latin-1).
#include "FuzzTarget.h"

#include "control/ControlCenter.h"
#include "program/SingleInstance.h"
#include "program/ui/UriCommandHandler.h"

#include <sys/socket.h>
#include <unistd.h>

ZINDO_FUZZ_TARGET
{
    static const bool ready = [] {
        juce::MessageManager::getInstance();
        return true;
    }();
    zindo::fuzz::keep (ready);
    static control::ControlCenter centre;

    int pair[2];

    if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return 0;

    // The whole input fits the socket's buffer; its end reads as the sender hanging up.
    if (size > 0 && ::send (pair[1], data, size, MSG_NOSIGNAL) != static_cast<ssize_t> (size))
        __builtin_trap();

    ::shutdown (pair[1], SHUT_WR);
    juce::String text;
    const bool received = program::SingleInstance::readHandOver (pair[0], text, 200);
    ::close (pair[0]);
    ::close (pair[1]);

    if (received)
    {
        if (text.getNumBytesAsUTF8() > 4 * static_cast<std::size_t> (program::SingleInstance::maximumTextBytes))
            __builtin_trap();

        brelvox::UriCommandHandler (&centre, nullptr).handleUri (text);
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
    return 0;
}
