#pragma once

#include <cstdint>
#include <memory>

namespace core
{

/** A re-entrant lock: the thread that holds it may enter it again, and must leave it as often.
    Blocking; never use it on the audio thread. Not copyable. */
class CriticalSection
{
public:
    CriticalSection();
    ~CriticalSection();

    CriticalSection (const CriticalSection&) = delete;
    CriticalSection& operator= (const CriticalSection&) = delete;

    void enter();
    /** Returns 0. */
    int leave();

    /** Holds a critical section for the lifetime of a scope. */
    class ScopedLock
    {
    public:
        explicit ScopedLock (CriticalSection& cs) : section (cs) { section.enter(); }
        ~ScopedLock() { section.leave(); }
        ScopedLock (const ScopedLock&) = delete;
        ScopedLock& operator= (const ScopedLock&) = delete;

    private:
        CriticalSection& section;
    };

private:
    struct Impl;
    Impl* impl;
};

/** An auto-reset event: it starts unsignalled, signal() lets exactly one waiter through (or the
    next call to wait), after which it is unsignalled again. Not copyable. */
class Event
{
public:
    Event();
    ~Event();

    Event (const Event&) = delete;
    Event& operator= (const Event&) = delete;

    /** Sets the event. Safe from any thread; never blocks for longer than a short lock. */
    void signal();

    /** Waits until the event is signalled or the time runs out. A negative time waits without
        limit. Returns true when the event was signalled within the time. */
    bool wait (int milliseconds);

private:
    struct Impl;
    Impl* impl;
};

} // namespace core
