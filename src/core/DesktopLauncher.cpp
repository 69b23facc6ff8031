#include "core/DesktopLauncher.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef CLOSE_RANGE_CLOEXEC
 #define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace core
{

namespace
{
bool isSchemeStart (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSchemeCharacter (juce::juce_wchar c) noexcept
{
    return isSchemeStart (c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Marks every descriptor above the standard three close-on-exec. Runs in a forked child of a
// threaded process, so only system calls.
void closeInheritedDescriptorsOnExec() noexcept
{
    if (close_range (3, UINT_MAX, CLOSE_RANGE_CLOEXEC) == 0)
        return;

    for (int fd = 3; fd < 4096; ++fd)
        fcntl (fd, F_SETFD, FD_CLOEXEC);
}
} // namespace

bool hasAllowedScheme (const juce::String& address, const juce::StringArray& schemes)
{
    const int colon = address.indexOfChar (':');

    if (colon <= 0 || colon == address.length() - 1 || ! isSchemeStart (address[0]))
        return false;

    for (int i = 1; i < colon; ++i)
        if (! isSchemeCharacter (address[i]))
            return false;

    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p <= ' ' || *p == 0x7f)
            return false;

    return schemes.contains (address.substring (0, colon), true);
}

bool isWebAddress (const juce::String& address)
{
    if (! hasAllowedScheme (address, { "http", "https" }))
        return false;

    const auto rest = address.fromFirstOccurrenceOf (":", false, false);
    return rest.startsWith ("//") && rest.length() > 2 && rest[2] != '/';
}

bool launchDetached (const juce::StringArray& arguments)
{
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return false;

    // Everything the child needs is built before the fork: after it, in a process with other
    // threads, only async-signal-safe calls are allowed.
    std::vector<std::string> texts;
    texts.reserve ((size_t) arguments.size());

    for (const auto& argument : arguments)
        texts.push_back (argument.toStdString());

    std::vector<char*> argv;

    for (auto& text : texts)
        argv.push_back (text.data());

    argv.push_back (nullptr);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];

    if (pipe2 (report, O_CLOEXEC) != 0)
        return false;

    const pid_t child = fork();

    if (child < 0)
    {
        close (report[0]);
        close (report[1]);
        return false;
    }

    if (child == 0)
    {
        // The intermediate child exits at once, so the started program is adopted by init and
        // never lingers as our zombie.
        const pid_t grandchild = fork();

        if (grandchild != 0)
            _exit (grandchild < 0 ? 1 : 0);

        setsid();

        // Ignored signals (SIGPIPE, for one) would stay ignored across exec.
        struct sigaction defaultAction {};
        defaultAction.sa_handler = SIG_DFL;

        for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
            sigaction (signalNumber, &defaultAction, nullptr);

        sigset_t none;
        sigemptyset (&none);
        sigprocmask (SIG_SETMASK, &none, nullptr);

        // Held descriptors (the single-instance lock, sockets) must not outlive us in a browser.
        closeInheritedDescriptorsOnExec();

        execvp (argv[0], argv.data());

        const int error = errno;
        [[maybe_unused]] auto written = write (report[1], &error, sizeof (error));
        _exit (127);
    }

    close (report[1]);

    int status = 0;

    while (waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }

    int error = 0;
    ssize_t count;

    do
        count = read (report[0], &error, sizeof (error));
    while (count < 0 && errno == EINTR);

    close (report[0]);

    return WIFEXITED (status) && WEXITSTATUS (status) == 0 && count == 0;
}

bool openWithDesktop (const juce::String& target)
{
    if (target.isEmpty())
        return false;

    return launchDetached ({ "xdg-open", target });
}

bool openWebAddress (const juce::String& address)
{
    return isWebAddress (address) && openWithDesktop (address);
}

} // namespace core
