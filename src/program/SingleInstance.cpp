#include "program/SingleInstance.h"

#include "core/OutsideText.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace program
{

namespace
{
bool makeAddress (const juce::File& file, sockaddr_un& address)
{
    const auto path = file.getFullPathName().toStdString();
    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;

    if (path.size() >= sizeof (address.sun_path))
        return false;

    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

/** Waits for the descriptor to become ready within the deadline (a millisecond counter). */
bool waitFor (int fd, short events, juce::uint32 deadline)
{
    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (now >= deadline)
            return false;

        pollfd entry { fd, events, 0 };
        const int result = ::poll (&entry, 1, static_cast<int> (deadline - now));

        if (result > 0)
            return true;

        if (result < 0 && errno != EINTR)
            return false;
    }
}

bool readFully (int fd, void* buffer, size_t size, juce::uint32 deadline)
{
    auto* bytes = static_cast<char*> (buffer);

    while (size > 0)
    {
        if (! waitFor (fd, POLLIN, deadline))
            return false;

        const auto got = ::read (fd, bytes, size);

        if (got == 0)
            return false;

        if (got < 0)
        {
            if (errno == EINTR || errno == EAGAIN)
                continue;

            return false;
        }

        bytes += got;
        size -= static_cast<size_t> (got);
    }

    return true;
}

bool writeFully (int fd, const void* buffer, size_t size, juce::uint32 deadline)
{
    const auto* bytes = static_cast<const char*> (buffer);

    while (size > 0)
    {
        const auto written = ::send (fd, bytes, size, MSG_NOSIGNAL);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;

            if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor (fd, POLLOUT, deadline))
                continue;

            return false;
        }

        bytes += written;
        size -= static_cast<size_t> (written);
    }

    return true;
}

bool isSameUser (int fd)
{
    ucred credentials {};
    socklen_t length = sizeof (credentials);

    if (::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;

    return credentials.uid == ::geteuid();
}

/** What a listener writes back once it has taken a text. */
constexpr char receipt = 1;

juce::String describeError (const juce::String& what, int error)
{
    return what + ": " + juce::String (std::strerror (error));
}
} // namespace

//==============================================================================
class SingleInstance::Listener : public juce::Thread
{
public:
    Listener (int listeningFd, std::function<void (const juce::String&)> receiverToUse)
        : juce::Thread ("SingleInstance"),
          fd (listeningFd),
          receiver (std::make_shared<std::function<void (const juce::String&)>> (std::move (receiverToUse)))
    {
        // The thread sleeps in poll until a start connects or this pipe says to end.
        if (::pipe2 (wake, O_CLOEXEC | O_NONBLOCK) != 0)
            wake[0] = wake[1] = -1;
    }

    ~Listener() override
    {
        // Texts already posted find the receiver gone and are dropped.
        receiver.reset();
        signalThreadShouldExit();

        if (wake[1] >= 0)
        {
            const char end = 0;
            [[maybe_unused]] const auto written = ::write (wake[1], &end, 1);
        }

        stopThread (4000);

        for (const int end : wake)
            if (end >= 0)
                ::close (end);
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            pollfd entries[] { { fd, POLLIN, 0 }, { wake[0], POLLIN, 0 } };

            // Without its pipe the thread looks at the end request ten times a second.
            const int ready = ::poll (entries, wake[0] >= 0 ? 2 : 1, wake[0] >= 0 ? -1 : 100);

            // A broken socket does not wake the thread again at once: it would spin.
            if (ready > 0 && (entries[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                wait (100);

            if (ready <= 0 || (entries[0].revents & POLLIN) == 0)
                continue;

            const int client = ::accept4 (fd, nullptr, nullptr, SOCK_CLOEXEC);

            if (client < 0)
                continue;

            juce::String text;
            const bool received = isSameUser (client) && receive (client, text);

            // The sender waits for this: a stopped or hung instance leaves it unanswered.
            if (received)
                writeFully (client, &receipt, 1, juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (readTimeoutMs));

            ::close (client);

            if (received)
            {
                std::weak_ptr<std::function<void (const juce::String&)>> target = receiver;

                juce::MessageManager::callAsync ([target, text] {
                    if (auto deliver = target.lock())
                        (*deliver) (text);
                });
            }
        }
    }

private:
    bool receive (int client, juce::String& text) const { return readHandOver (client, text, readTimeoutMs); }

    const int fd;
    int wake[2] { -1, -1 };
    std::shared_ptr<std::function<void (const juce::String&)>> receiver;
};

//==============================================================================
bool SingleInstance::readHandOver (int fd, juce::String& text, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    unsigned char header[4];

    if (! readFully (fd, header, sizeof (header), deadline))
        return false;

    const auto length = (static_cast<juce::uint32> (header[0]) << 24) | (static_cast<juce::uint32> (header[1]) << 16)
                      | (static_cast<juce::uint32> (header[2]) << 8) | static_cast<juce::uint32> (header[3]);

    if (length > static_cast<juce::uint32> (maximumTextBytes))
        return false;

    juce::HeapBlock<char> body (length + 1, true);

    if (length > 0 && ! readFully (fd, body.get(), length, deadline))
        return false;

    // A hand-over carries the sender's command line: arguments and file names, which may come
    // from a volume that is not UTF-8.
    text = core::utf8OrLatin1Text (body.get(), length);
    return true;
}

SingleInstance::SingleInstance (const juce::String& applicationName, const juce::File& folderToUse)
    : folder (folderToUse)
{
    const auto name = lockPrefix + applicationName;
    lockFile = folder.getChildFile (name);
    socketFile = folder.getChildFile (name + ".socket");
}

SingleInstance::~SingleInstance()
{
    stopListening();

    if (socketFd >= 0)
    {
        ::close (socketFd);
        ::unlink (socketFile.getFullPathName().toRawUTF8());
    }

    if (lockFd >= 0)
        ::close (lockFd);    // releases the lock
}

SingleInstance::Outcome SingleInstance::acquire()
{
    if (lockFd >= 0)
        return Outcome::running;

    problem = checkFolder (folder);

    if (problem.isNotEmpty())
        return Outcome::refused;

    // O_NOFOLLOW: a link planted in place of the lock must not make it lock something else.
    const int fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

    if (fd < 0)
    {
        problem = describeError ("cannot make the lock file " + lockFile.getFullPathName().quoted(), errno);
        return Outcome::refused;
    }

    if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        const int error = errno;
        ::close (fd);

        if (error == EWOULDBLOCK)
            return Outcome::alreadyRunning;

        problem = describeError ("cannot lock " + lockFile.getFullPathName().quoted(), error);
        return Outcome::refused;
    }

    lockFd = fd;

    // From here on this process is the instance; without a socket a second start still finds
    // the lock held, and says that it cannot hand its text over.
    sockaddr_un address;

    if (! makeAddress (socketFile, address))
        return Outcome::running;

    // The lock is ours, so a socket file left there belongs to an instance that died.
    ::unlink (address.sun_path);

    const int listening = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (listening < 0)
        return Outcome::running;

    const auto previousMask = ::umask (0177);
    const bool bound = ::bind (listening, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    ::umask (previousMask);

    if (! bound || ::listen (listening, 8) != 0)
    {
        ::close (listening);
        return Outcome::running;
    }

    ::chmod (address.sun_path, 0600);
    socketFd = listening;
    return Outcome::running;
}

bool SingleInstance::sendToRunningInstance (const juce::String& text, int timeoutMs)
{
    problem = {};
    sockaddr_un address;

    if (! makeAddress (socketFile, address))
    {
        problem = "cannot hand the command line to the running instance: the path of its socket "
                  + socketFile.getFullPathName().quoted() + " is longer than a socket address allows";
        return false;
    }

    const auto utf8 = text.toStdString();

    if (utf8.size() > static_cast<size_t> (maximumTextBytes))
    {
        problem = "cannot hand the command line to the running instance: it is " + juce::String ((juce::int64) utf8.size())
                  + " bytes long, more than the " + juce::String (maximumTextBytes) + " bytes allowed";
        return false;
    }

    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (juce::jmax (0, timeoutMs));
    const auto noAnswer = "the running instance did not take the command line within "
                          + juce::String (timeoutMs / 1000.0, 1) + " s (is it stopped or hung?)";
    int lastError = 0;

    for (;;)
    {
        // Non-blocking throughout: a stopped instance whose queue is full must not hold this
        // start for ever (nor make it deaf to signals).
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);

        if (fd < 0)
        {
            problem = describeError ("cannot make a socket", errno);
            return false;
        }

        if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0)
        {
            if (! isSameUser (fd))
            {
                ::close (fd);
                problem = "refused to hand the command line over: the socket " + socketFile.getFullPathName().quoted()
                          + " is served by another user";
                return false;
            }

            const auto length = static_cast<juce::uint32> (utf8.size());
            const unsigned char header[4] = { static_cast<unsigned char> (length >> 24), static_cast<unsigned char> (length >> 16),
                                              static_cast<unsigned char> (length >> 8), static_cast<unsigned char> (length) };

            char answer = 0;
            const bool taken = writeFully (fd, header, sizeof (header), deadline)
                            && writeFully (fd, utf8.data(), utf8.size(), deadline)
                            && readFully (fd, &answer, 1, deadline) && answer == receipt;
            ::close (fd);

            if (! taken)
                problem = noAnswer;

            return taken;
        }

        lastError = errno;
        ::close (fd);

        if (juce::Time::getMillisecondCounter() >= deadline)
            break;

        juce::Thread::sleep (20);
    }

    if (lastError == EAGAIN)
        problem = noAnswer;
    else
        problem = describeError ("cannot reach the running instance at " + socketFile.getFullPathName().quoted(), lastError);

    return false;
}

void SingleInstance::startListening (std::function<void (const juce::String&)> receiver)
{
    if (socketFd < 0 || listener != nullptr)
        return;

    listener = std::make_unique<Listener> (socketFd, std::move (receiver));
    listener->startThread();
}

void SingleInstance::stopListening()
{
    listener.reset();
}

bool SingleInstance::isListening() const noexcept
{
    return listener != nullptr;
}

juce::String SingleInstance::checkFolder (const juce::File& folderToCheck)
{
    const auto path = folderToCheck.getFullPathName();

    if (! folderToCheck.isDirectory())
    {
        folderToCheck.getParentDirectory().createDirectory();

        if (::mkdir (path.toRawUTF8(), 0700) != 0 && errno != EEXIST)
            return describeError ("cannot make the folder " + path.quoted(), errno);
    }

    struct stat status {};

    if (::stat (path.toRawUTF8(), &status) != 0)
        return describeError ("cannot read the folder " + path.quoted(), errno);

    if (! S_ISDIR (status.st_mode))
        return "refused the folder " + path.quoted() + ": it is not a folder";

    if (status.st_uid != ::geteuid())
        return "refused the folder " + path.quoted() + ": it belongs to another user (uid " + juce::String ((int) status.st_uid) + ")";

    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "refused the folder " + path.quoted() + ": others may write to it (mode "
             + juce::String::formatted ("%04o", static_cast<unsigned> (status.st_mode & 07777)) + ")";

    return {};
}

juce::String SingleInstance::joinCommandLine (const juce::StringArray& arguments)
{
    juce::StringArray words;

    for (int i = 1; i < arguments.size(); ++i)
        words.add (arguments[i].containsChar (' ') ? arguments[i].quoted() : arguments[i]);

    return words.joinIntoString (" ");
}

} // namespace program
