#include "crash/ExceptionFilter.h"

#include "crash/CrashHandler.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <new>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <execinfo.h>
#include <pthread.h>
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

// The handler and the chain it runs make only async-signal-safe calls: gettid, nanosleep,
// sigaction, raise, open, fchmod, write, close, time, getpid, prctl (PR_GET_NAME), strlen and
// memcpy, plus backtrace and backtrace_symbols_fd, which are safe once the first backtrace has
// loaded the unwinder (installExceptionFilter makes that call at start-up). No allocation, no
// lock, no stdio.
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

/** The calling thread's alternate signal stack: without one, a stack overflow leaves the
    handler no stack to run on and the thread dies without a dump. Answers the memory it
    mapped (null when the thread had a stack already or none could be made). */
stack_t installAlternateStack()
{
    stack_t current {};

    if (::sigaltstack (nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)
        return {};

    const auto size = static_cast<std::size_t> (std::max (::sysconf (_SC_SIGSTKSZ), 0L)) + 64 * 1024;
    void* memory = ::mmap (nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);

    if (memory == MAP_FAILED)
        return {};

    stack_t stack {};
    stack.ss_sp = memory;
    stack.ss_size = size;

    if (::sigaltstack (&stack, nullptr) != 0)
    {
        ::munmap (memory, size);
        return {};
    }

    return stack;
}

#if ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
/** A thread's own alternate stack, from its first instruction to its end (also by
    pthread_exit or cancellation, which unwind through it). */
class ThreadAlternateStack
{
public:
    ThreadAlternateStack() : stack (installAlternateStack()) {}

    ~ThreadAlternateStack()
    {
        if (stack.ss_sp == nullptr)
            return;

        stack_t off {};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack (&off, nullptr);
        ::munmap (stack.ss_sp, stack.ss_size);
    }

    ThreadAlternateStack (const ThreadAlternateStack&) = delete;
    ThreadAlternateStack& operator= (const ThreadAlternateStack&) = delete;

private:
    stack_t stack;
};

struct ThreadStart
{
    void* (*routine) (void*);
    void* argument;
};

void* runWithAlternateStack (void* start)
{
    const auto [routine, argument] = *static_cast<ThreadStart*> (start);
    delete static_cast<ThreadStart*> (start);

    const ThreadAlternateStack alternateStack;
    return routine (argument);
}

using CreateThread = int (*) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*);
#endif

} // namespace

void installExceptionFilter()
{
    static std::atomic<bool> installed { false };

    if (installed.exchange (true))
        return;

    // The first backtrace loads the unwinder (the dynamic loader allocates and locks to do it):
    // done now, the handler's own backtrace only walks frames.
    void* frames[2];
    ::backtrace (frames, 2);

    // Kept until the process ends: a fault may come at any moment. Every thread started from
    // now on gets its own (pthread_create below).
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

#if ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
// Every thread of the process, JUCE's and the libraries' included, starts through here, so that
// a stack overflow on a worker or the audio thread still writes a dump. The sanitizers replace
// thread creation and fault reporting with their own (with their own alternate stacks), so
// their builds keep the plain call.
extern "C" int pthread_create (pthread_t* thread, const pthread_attr_t* attributes, void* (*routine) (void*),
                               void* argument) noexcept
{
    static const auto next = reinterpret_cast<crash::CreateThread> (::dlsym (RTLD_NEXT, "pthread_create"));

    if (next == nullptr)
        return EAGAIN;

    auto* start = new (std::nothrow) crash::ThreadStart { routine, argument };

    if (start == nullptr)
        return EAGAIN;

    const int result = next (thread, attributes, crash::runWithAlternateStack, start);

    if (result != 0)
        delete start;

    return result;
}
#endif
