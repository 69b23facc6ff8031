#pragma once

#include <string>
#include <sys/types.h>

namespace zindo::test
{

/** A JACK server of the test's own: `jackd -n zindo-test-<uid> -t 5000 -d dummy -r 44100 -p 256`,
    whatever other server runs on the machine. While it exists JACK_DEFAULT_SERVER names it, so
    that the program under test (and any JACK client the test makes) talks to it alone.

    Servers of one user side by side do not work: JACK's shared registry holds eight and takes
    back the entry of a server that died without ending only when one of the same name starts,
    and every server of a user shares one metadata database, which a server ending removes. So
    the tests' servers take turns: the object holds a lock file for as long as it exists (the
    lock goes with the process, however it ends), tests running side by side wait for it, and
    the one name a server has is the one a killed server left in the registry.

    start() waits until a client can connect; stop() ends it by its PID (SIGTERM), kill() as a
    crash would (SIGKILL); both reap it. The destructor stops it, removes what it left in
    /dev/shm under its name and puts JACK_DEFAULT_SERVER back. Not thread-safe. */
class JackServer
{
public:
    JackServer();
    ~JackServer();

    JackServer (const JackServer&) = delete;
    JackServer& operator= (const JackServer&) = delete;

    /** Whether jackd is installed at all (the install script brings it). */
    static bool isInstalled();

    /** Starts the server (again, under the same name); false when it did not answer in time. */
    bool start (int sampleRate = 44100, int bufferSize = 256);
    void stop();
    void kill();
    bool isRunning() const noexcept { return pid > 0; }

    const std::string& getName() const noexcept { return name; }
    pid_t getPid() const noexcept { return pid; }

    /** Whether a client can connect now. */
    bool answers() const;

private:
    void end (int signal);
    void removeLeftovers() const;

    std::string name;
    int turnLock = -1;
    pid_t pid = -1;
    bool hadPreviousServer = false;
    std::string previousServer;
};


/** A place for a JACK server that a test starts itself beside a program under test. JACK's
    shared registry holds eight servers per user, and an entry that a killed server left is
    taken back only by a server of the same name: so such tests take one of five places, each
    with one server name ("zindo-road-<uid>-<n>"), at most five run side by side (room stays for
    JackServer's own and for the user's), and a killed server's entry goes to the next server of
    its place. Held for the object's life (a lock file, which goes with the process however it
    ends); waits up to four minutes for a free place. */
class JackServerPlace
{
public:
    JackServerPlace();
    ~JackServerPlace();

    JackServerPlace (const JackServerPlace&) = delete;
    JackServerPlace& operator= (const JackServerPlace&) = delete;

    /** The server name of this place. */
    const std::string& getName() const noexcept { return name; }

private:
    int lock = -1;
    std::string name;
};

} // namespace zindo::test
