#include "crash/ExceptionFilter.h"

#include "crash/CrashHandler.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <sys/mman.h>
#include <unistd.h>

namespace crash
{
namespace
{

constexpr int fatalSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };

// The thread that runs the chain; 0 while none does. Never released: the process ends with the
// fault that took it.
std::atomic<pid_t> chainOwner { 0 };

/** Waits until the calling thread may run the chain. False when the calling thread runs it
    already: a fault inside a handler must not start the chain again. */
bool enterChain()
{
    const pid_t self = ::gettid();

    for (;;)
    {
        pid_t expected = 0;

        if (chainOwner.compare_exchange_strong (expected, self))
            return true;

        if (expected == self)
            return false;

        const timespec pause { 0, 1000000 };
        ::nanosleep (&pause, nullptr);
    }
}

void restoreDefaultAction (int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset (&action.sa_mask);
    ::sigaction (signal, &action, nullptr);
}

void onFatalSignal (int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;

    if (enterChain())
    {
        Fault fault;
        fault.signal = signal;
        fault.code = info != nullptr ? info->si_code : 0;
        fault.address = info != nullptr ? info->si_addr : nullptr;
        fault.context = context;
        runHandlers (fault);
    }

    // The signal is blocked while its handler runs, so the raised copy stays pending and ends
    // the process with the default action as soon as the handler returns.
    restoreDefaultAction (signal);
    ::raise (signal);
    errno = savedErrno;
}

[[noreturn]] void onTerminate()
{
    if (enterChain())
    {
        Fault fault;
        fault.signal = SIGABRT;
        fault.reason = "std::terminate";

        if (const auto* type = abi::__cxa_current_exception_type())
            fault.exceptionType = type->name();

        runHandlers (fault);
    }

    // The dump is written: abort must not run the chain a second time.
    restoreDefaultAction (SIGABRT);
    std::abort();
}

void installAlternateStack()
{
    stack_t current {};

    if (::sigaltstack (nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)
        return;

    const auto size = static_cast<std::size_t> (std::max (::sysconf (_SC_SIGSTKSZ), 0L)) + 64 * 1024;
    void* memory = ::mmap (nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);

    if (memory == MAP_FAILED)
        return;

    stack_t stack {};
    stack.ss_sp = memory;
    stack.ss_size = size;

    // Kept until the process ends: a fault may come at any moment.
    if (::sigaltstack (&stack, nullptr) != 0)
        ::munmap (memory, size);
}

} // namespace

void installExceptionFilter()
{
    static std::atomic<bool> installed { false };

    if (installed.exchange (true))
        return;

    installAlternateStack();

    for (const int signal : fatalSignals)
    {
        struct sigaction action {};
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset (&action.sa_mask);
        ::sigaction (signal, &action, nullptr);
    }

    std::set_terminate (onTerminate);
}

} // namespace crash
