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

bool writeFully (int fd, const void* buffer, size_t size)
{
    const auto* bytes = static_cast<const char*> (buffer);

    while (size > 0)
    {
        const auto written = ::send (fd, bytes, size, MSG_NOSIGNAL);

        if (written < 0)
        {
            if (errno == EINTR)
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
    }

    ~Listener() override
    {
        // Texts already posted find the receiver gone and are dropped.
        receiver.reset();
        stopThread (4000);
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            pollfd entry { fd, POLLIN, 0 };

            if (::poll (&entry, 1, 100) <= 0)
                continue;

            const int client = ::accept4 (fd, nullptr, nullptr, SOCK_CLOEXEC);

            if (client < 0)
                continue;

            juce::String text;
            const bool received = isSameUser (client) && receive (client, text);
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
    bool receive (int client, juce::String& text) const
    {
        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (readTimeoutMs);
        unsigned char header[4];

        if (! readFully (client, header, sizeof (header), deadline))
            return false;

        const auto length = (static_cast<juce::uint32> (header[0]) << 24) | (static_cast<juce::uint32> (header[1]) << 16)
                          | (static_cast<juce::uint32> (header[2]) << 8) | static_cast<juce::uint32> (header[3]);

        if (length > static_cast<juce::uint32> (maximumTextBytes))
            return false;

        juce::HeapBlock<char> body (length + 1, true);

        if (length > 0 && ! readFully (client, body.get(), length, deadline))
            return false;

        // A hand-over carries the sender's command line: arguments and file names, which
        // may come from a volume that is not UTF-8.
        text = core::utf8OrLatin1Text (body.get(), length);
        return true;
    }

    const int fd;
    std::shared_ptr<std::function<void (const juce::String&)>> receiver;
};

//==============================================================================
SingleInstance::SingleInstance (const juce::String& applicationName, const juce::File& fallbackFolder)
{
    const auto folder = getRuntimeFolder (fallbackFolder);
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

    const int fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

    // Without a lock file the program still runs, alone as far as it knows.
    if (fd < 0)
        return Outcome::running;

    if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        const bool held = errno == EWOULDBLOCK;
        ::close (fd);
        return held ? Outcome::alreadyRunning : Outcome::running;
    }

    lockFd = fd;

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

bool SingleInstance::sendToRunningInstance (const juce::String& text, int timeoutMs) const
{
    sockaddr_un address;

    if (! makeAddress (socketFile, address))
        return false;

    const auto utf8 = text.toStdString();

    if (utf8.size() > static_cast<size_t> (maximumTextBytes))
        return false;

    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (juce::jmax (0, timeoutMs));

    for (;;)
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

        if (fd < 0)
            return false;

        if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0)
        {
            const auto length = static_cast<juce::uint32> (utf8.size());
            const unsigned char header[4] = { static_cast<unsigned char> (length >> 24), static_cast<unsigned char> (length >> 16),
                                              static_cast<unsigned char> (length >> 8), static_cast<unsigned char> (length) };

            const bool sent = writeFully (fd, header, sizeof (header)) && writeFully (fd, utf8.data(), utf8.size());
            ::close (fd);
            return sent;
        }

        ::close (fd);

        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        juce::Thread::sleep (50);
    }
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

juce::File SingleInstance::getRuntimeFolder (const juce::File& fallbackFolder)
{
    const auto runtime = core::environmentText ("XDG_RUNTIME_DIR", core::TextFallback::latin1);

    if (juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory())
        return juce::File (runtime);

    if (! fallbackFolder.isDirectory())
    {
        fallbackFolder.getParentDirectory().createDirectory();
        ::mkdir (fallbackFolder.getFullPathName().toRawUTF8(), 0700);
    }

    return fallbackFolder;
}

juce::String SingleInstance::joinCommandLine (const juce::StringArray& arguments)
{
    juce::StringArray words;

    for (int i = 1; i < arguments.size(); ++i)
        words.add (arguments[i].containsChar (' ') ? arguments[i].quoted() : arguments[i]);

    return words.joinIntoString (" ");
}

} // namespace program
