#include "support/JackServer.h"

#include <jack/jack.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zindo::test
{

namespace
{
void quiet (const char*) {}

constexpr auto turnWait = std::chrono::minutes (4);

/** Waits for the tests' server turn; the locked file, held until it is closed. */
int takeTurn()
{
    const auto path = std::filesystem::temp_directory_path().string() + "/zindo-test-jack-" + std::to_string (::getuid()) + ".lock";
    const int fd = ::open (path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        std::fprintf (stderr, "cannot open %s: %s\n", path.c_str(), std::strerror (errno));
        std::abort();
    }

    const auto deadline = std::chrono::steady_clock::now() + turnWait;

    while (::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            std::fprintf (stderr, "the JACK test server's turn (%s) has been held for minutes\n", path.c_str());
            std::abort();
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    return fd;
}
} // namespace

JackServer::JackServer()
{
    turnLock = takeTurn();
    name = "zindo-test-" + std::to_string (::getuid());

    if (const char* previous = std::getenv ("JACK_DEFAULT_SERVER"))
    {
        hadPreviousServer = true;
        previousServer = previous;
    }

    ::setenv ("JACK_DEFAULT_SERVER", name.c_str(), 1);
    jack_set_error_function (quiet);
    jack_set_info_function (quiet);
}

JackServer::~JackServer()
{
    stop();
    removeLeftovers();

    if (hadPreviousServer)
        ::setenv ("JACK_DEFAULT_SERVER", previousServer.c_str(), 1);
    else
        ::unsetenv ("JACK_DEFAULT_SERVER");

    ::close (turnLock);
}

bool JackServer::isInstalled()
{
    return ::access ("/usr/bin/jackd", X_OK) == 0;
}

bool JackServer::answers() const
{
    jack_status_t status {};
    auto* client = jack_client_open ("zindo-test-probe", static_cast<jack_options_t> (JackNoStartServer | JackServerName),
                                     &status, name.c_str());

    if (client == nullptr)
        return false;

    jack_client_close (client);
    return true;
}

bool JackServer::start (int sampleRate, int bufferSize)
{
    if (pid > 0)
        return true;

    // A server of this name that was killed leaves its socket and semaphores behind.
    removeLeftovers();

    const auto rate = std::to_string (sampleRate);
    const auto size = std::to_string (bufferSize);
    // A loaded machine (tests side by side, sanitizers) can keep a client past JACK's usual
    // half-second answer time; the server waits longer rather than drop it.
    std::vector<const char*> argv { "jackd", "-n", name.c_str(), "-t", "5000", "-d", "dummy", "-r", rate.c_str(), "-p", size.c_str(), nullptr };

    pid = ::fork();

    if (pid == 0)
    {
        // A test killed mid-way (a hang, a crash) takes its server with it.
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);
        const int devNull = ::open ("/dev/null", O_WRONLY);
        if (devNull >= 0)
        {
            ::dup2 (devNull, STDOUT_FILENO);
            ::dup2 (devNull, STDERR_FILENO);
        }
        ::execvp ("jackd", const_cast<char* const*> (argv.data()));
        ::_exit (127);
    }

    if (pid < 0)
        return false;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        if (::waitpid (pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            return false;
        }

        if (answers())
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    stop();
    return false;
}

void JackServer::end (int signal)
{
    if (pid <= 0)
        return;

    ::kill (pid, signal);
    int status = 0;
    while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
    pid = -1;
}

void JackServer::stop()
{
    end (SIGTERM);
}

void JackServer::kill()
{
    end (SIGKILL);
}

void JackServer::removeLeftovers() const
{
    // Only what carries this server's name: the shared registry belongs to every server.
    std::error_code error;
    const auto marker = "_" + name + "_";

    for (const auto& entry : std::filesystem::directory_iterator ("/dev/shm", error))
    {
        const auto file = entry.path().filename().string();
        if (file.rfind ("jack", 0) == 0 && file.find (marker) != std::string::npos)
            std::filesystem::remove (entry.path(), error);
    }
}


JackServerPlace::JackServerPlace()
{
    constexpr int places = 5;
    const auto user = std::to_string (::getuid());
    const auto folder = std::filesystem::temp_directory_path().string();
    int files[places];

    for (int n = 0; n < places; ++n)
    {
        const auto path = folder + "/zindo-test-jack-place-" + user + "-" + std::to_string (n) + ".lock";
        files[n] = ::open (path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (files[n] < 0)
        {
            std::fprintf (stderr, "cannot open %s: %s\n", path.c_str(), std::strerror (errno));
            std::abort();
        }
    }

    const auto deadline = std::chrono::steady_clock::now() + turnWait;

    while (lock < 0)
    {
        for (int n = 0; n < places && lock < 0; ++n)
            if (::flock (files[n], LOCK_EX | LOCK_NB) == 0)
            {
                lock = files[n];
                name = "zindo-road-" + user + "-" + std::to_string (n);
            }

        if (lock >= 0)
            break;

        if (std::chrono::steady_clock::now() > deadline)
        {
            std::fprintf (stderr, "every place for a JACK test server in %s has been held for minutes\n", folder.c_str());
            std::abort();
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    for (const int file : files)
        if (file != lock)
            ::close (file);

    // A server still running under this place's name outlived the test that held the place
    // (killed at its time limit): nobody else may own it now.
    for (const auto& entry : std::filesystem::directory_iterator ("/proc"))
    {
        const auto pidText = entry.path().filename().string();
        if (pidText.find_first_not_of ("0123456789") != std::string::npos)
            continue;

        std::FILE* file = std::fopen ((entry.path() / "cmdline").c_str(), "rb");
        if (file == nullptr)
            continue;

        std::string line (4096, '\0');
        line.resize (std::fread (line.data(), 1, line.size(), file));
        std::fclose (file);

        std::vector<std::string> words;
        for (std::size_t at = 0; at < line.size();)
        {
            const auto end = line.find ('\0', at);
            words.push_back (line.substr (at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? line.size() : end + 1;
        }

        for (std::size_t i = 0; i + 1 < words.size(); ++i)
            if (words[0].find ("jackd") != std::string::npos && words[i] == "-n" && words[i + 1] == name)
            {
                const auto orphan = static_cast<pid_t> (std::stol (pidText));
                ::kill (orphan, SIGKILL);
                for (int waited = 0; waited < 200 && ::kill (orphan, 0) == 0; ++waited)
                    std::this_thread::sleep_for (std::chrono::milliseconds (10));
                break;
            }
    }
}

JackServerPlace::~JackServerPlace()
{
    ::close (lock);
}

} // namespace zindo::test
