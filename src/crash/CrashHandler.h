#pragma once

#include <atomic>

namespace crash
{

/** What the exception filter knows of a fault. Plain data, readable inside a signal handler. */
struct Fault
{
    /** The signal that reported the fault (SIGABRT for std::terminate). */
    int signal = 0;
    /** The signal's si_code: why it was raised (SEGV_MAPERR, FPE_INTDIV, SI_TKILL ...). */
    int code = 0;
    /** The faulting memory address, where the signal has one. */
    const void* address = nullptr;
    /** The interrupted thread's ucontext_t, or null. */
    const void* context = nullptr;
    /** Set when the fault is not a plain signal ("std::terminate"). */
    const char* reason = nullptr;
    /** The (mangled) type name of the exception that escaped, when there was one. */
    const char* exceptionType = nullptr;
};

/** One link of the chain of crash handlers that the exception filter runs when a fault escapes
    the program. handle runs inside a signal handler, on the faulting thread and possibly on
    the alternate signal stack: it may only make async-signal-safe calls, take no lock and
    allocate nothing.

    The chain is changed on the message thread only (appendHandler, removeHandler); the links
    are atomic so that a fault on another thread always sees a whole chain. */
class CrashHandler
{
public:
    CrashHandler() = default;
    virtual ~CrashHandler() = default;

    CrashHandler (const CrashHandler&) = delete;
    CrashHandler& operator= (const CrashHandler&) = delete;

    /** Called with kind 1 for an unhandled fault. Answers true when the handler dealt with it. */
    virtual bool handle (int kind, const Fault& fault) = 0;

    /** The following handler of the chain; null at the end. */
    std::atomic<CrashHandler*> next { nullptr };
};

/** Answers true and does nothing. Its one static instance heads the chain. */
class DefaultHandler : public CrashHandler
{
public:
    bool handle (int kind, const Fault& fault) override;
};

/** The head of the chain: the static default handler. */
CrashHandler& getHandlerChain();

/** Appends the handler after the last one of the chain. A handler already in it stays where
    it is. Message thread. */
void appendHandler (CrashHandler& handler);

/** Takes the handler out of the chain; the handlers behind it move up. Message thread. */
void removeHandler (CrashHandler& handler);

/** Calls handle (1, fault) on every handler of the chain, from the head to the end, and
    answers the last handler's answer. Async-signal-safe. */
bool runHandlers (const Fault& fault);

} // namespace crash
