#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace program
{

/** Keeps one running instance of the program per user, and hands a second start's command line
    to the running instance.

    JUCE 7 on Linux names its own lock differently and never delivers the other instance's
    command line, so the program does it itself, before the framework starts: an exclusive
    flock on the file "brelVoxAppLock_" + application name, and a Unix-domain socket beside it
    (the same name with ".socket"). Both lie in the folder given, which is the folder of the
    settings the lock protects: every start of the same user derives it the same way, whatever
    its environment, so two instances never share one settings file. The folder must belong to
    the user and be writable by nobody else (it is made with mode 0700 when missing); a shared
    or foreign folder is refused.

    The running instance listens on the socket on a small thread; a second start connects and
    sends its text (a 4-byte big-endian length, then UTF-8) and waits for the one-byte receipt
    that the listener writes once it has taken the text. Each side hears only the same user:
    the socket has mode 0600 and each side checks the other's uid (SO_PEERCRED). A text longer
    than maximumTextBytes, or a peer that takes longer than timeoutMs to connect, send or
    answer, fails the hand-over.

    Construct, acquire and destroy on the thread that becomes the message thread; the texts are
    handed to the receiver on the message thread. Not copyable. */
class SingleInstance
{
public:
    static constexpr const char* lockPrefix = "brelVoxAppLock_";
    static constexpr int maximumTextBytes = 64 * 1024;
    static constexpr int readTimeoutMs = 2000;

    /** The lock and the socket lie in the folder, which is checked (and made) by acquire. */
    SingleInstance (const juce::String& applicationName, const juce::File& folder);

    /** Stops listening, removes the socket and releases the lock. */
    ~SingleInstance();

    enum class Outcome
    {
        /** This process holds the lock and listens (or runs without a lock it could not make). */
        running,
        /** Another process of the same user holds the lock. */
        alreadyRunning,
        /** The folder is not the user's own, is writable by others, or the lock cannot be
            made there: getProblem says why. No instance may run on it. */
        refused
    };

    /** Takes the lock and, once held, opens the socket so that a second start can queue its
        text before the listener runs. A lock that is held but cannot listen (its socket path
        too long, say) still keeps a second instance away; that start then fails its
        hand-over. */
    Outcome acquire();

    /** A second start: hands the text to the running instance and waits for its receipt, all
        within timeoutMs (connecting is retried meanwhile: the running instance may be opening
        its socket). True when the running instance took the text; otherwise getProblem says
        why (no listener, a listener of another user, the text too long, no answer in time). */
    bool sendToRunningInstance (const juce::String& text, int timeoutMs = readTimeoutMs);

    /** One line saying why the last acquire or hand-over failed; empty after a success. */
    const juce::String& getProblem() const noexcept { return problem; }

    /** Starts the listening thread; every text received goes to the receiver on the message
        thread (the message manager must exist). Nothing when acquire did not open a socket. */
    void startListening (std::function<void (const juce::String&)> receiver);

    /** Stops the thread and drops texts not yet delivered. */
    void stopListening();

    bool isListening() const noexcept;

    const juce::File& getLockFile() const noexcept { return lockFile; }

    /** The listener's reading of one hand-over from the connected descriptor: the 4-byte
        big-endian length, at most maximumTextBytes, then the text (strict UTF-8, else
        Latin-1), all within the time. False for a length past the bound, a text cut short or
        a peer too slow. Any thread. */
    static bool readHandOver (int fd, juce::String& text, int timeoutMs = readTimeoutMs);
    const juce::File& getSocketFile() const noexcept { return socketFile; }

    /** Makes the folder (mode 0700) when missing, then checks that it belongs to the effective
        user and that neither group nor others may write to it. Answers the problem as one line,
        empty when the folder is fit for the lock. */
    static juce::String checkFolder (const juce::File& folder);

    /** The text a second start sends: the arguments after the executable's path, joined by
        blanks, each one containing a blank in double quotes. */
    static juce::String joinCommandLine (const juce::StringArray& arguments);

private:
    class Listener;

    juce::File folder;
    juce::File lockFile;
    juce::File socketFile;
    juce::String problem;
    int lockFd = -1;
    int socketFd = -1;
    std::unique_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (SingleInstance)
};

} // namespace program
