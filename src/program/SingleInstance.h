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
    (the same name with ".socket"), both in the user's runtime folder ($XDG_RUNTIME_DIR, else the
    fallback folder given, created with mode 0700 when missing). The running instance listens
    on the socket on a small thread; a second start connects and sends its text (a 4-byte
    big-endian length, then UTF-8), then ends.

    Only the same user is heard: the socket has mode 0600 and the peer's uid is checked
    (SO_PEERCRED). A text longer than maximumTextBytes, or one that takes longer than
    readTimeoutMs to arrive, is dropped.

    Construct, acquire and destroy on the thread that becomes the message thread; the texts are
    handed to the receiver on the message thread. Not copyable. */
class SingleInstance
{
public:
    static constexpr const char* lockPrefix = "brelVoxAppLock_";
    static constexpr int maximumTextBytes = 64 * 1024;
    static constexpr int readTimeoutMs = 2000;

    SingleInstance (const juce::String& applicationName, const juce::File& fallbackFolder);

    /** Stops listening, removes the socket and releases the lock. */
    ~SingleInstance();

    enum class Outcome
    {
        /** This process holds the lock and listens (or runs without a lock it could not make). */
        running,
        /** Another process of the same user holds the lock. */
        alreadyRunning
    };

    /** Takes the lock and, once held, opens the socket so that a second start can queue its
        text before the listener runs. */
    Outcome acquire();

    /** A second start: hands the text to the running instance. Retries the connection for up
        to timeoutMs (the running instance may be opening its socket). True when sent. */
    bool sendToRunningInstance (const juce::String& text, int timeoutMs = 3000) const;

    /** Starts the listening thread; every text received goes to the receiver on the message
        thread (the message manager must exist). Nothing when acquire did not open a socket. */
    void startListening (std::function<void (const juce::String&)> receiver);

    /** Stops the thread and drops texts not yet delivered. */
    void stopListening();

    bool isListening() const noexcept;

    const juce::File& getLockFile() const noexcept { return lockFile; }
    const juce::File& getSocketFile() const noexcept { return socketFile; }

    /** $XDG_RUNTIME_DIR when it names a folder, otherwise the fallback folder (created with
        mode 0700 when missing). */
    static juce::File getRuntimeFolder (const juce::File& fallbackFolder);

    /** The text a second start sends: the arguments after the executable's path, joined by
        blanks, each one containing a blank in double quotes. */
    static juce::String joinCommandLine (const juce::StringArray& arguments);

private:
    class Listener;

    juce::File lockFile;
    juce::File socketFile;
    int lockFd = -1;
    int socketFd = -1;
    std::unique_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (SingleInstance)
};

} // namespace program
