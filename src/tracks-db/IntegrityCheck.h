#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace tracks_db
{

class CollectionDatabase;

/** The full check of an open collection's file (PRAGMA integrity_check: every page, and every
    index against its table, which the quick check at opening leaves out), on a thread of its own
    through a read connection of its own: it holds neither the window nor the shared connection,
    however long it takes. A file found damaged is copied aside first, as it is, beside it.

    Started, stopped and answered on the message thread; the answer comes there once the check
    has ended. Not copyable. */
class IntegrityCheck : private juce::Thread,
                       private juce::AsyncUpdater
{
public:
    struct Result
    {
        /** False when the check was stopped, or could not read the file beside its writer. */
        bool completed = false;
        /** Completed and SQLite answered "ok". */
        bool whole = false;
        /** What SQLite found (at most 100 lines), or why the check could not run. */
        juce::StringArray findings;
        /** The copy of the damaged file kept aside; no file when none could be made. */
        juce::File copy;
    };

    using Callback = std::function<void (const Result&)>;

    explicit IntegrityCheck (CollectionDatabase& database);
    /** Stops a running check and waits for its thread; its answer is not given. */
    ~IntegrityCheck() override;

    /** Starts a check (one running is stopped first, unanswered); the callback has the result
        on the message thread. */
    void start (Callback whenDone);
    /** Stops a running check, waiting for its thread; its answer is not given. */
    void stop();
    bool isChecking() const;

    /** How many lines of findings are kept. */
    static constexpr int findingsLimit = 100;

private:
    void run() override;
    void handleAsyncUpdate() override;

    CollectionDatabase& database;
    Callback callback;
    std::atomic<bool> stopping { false };
    juce::CriticalSection resultLock;
    Result result;
    bool answered = true;

    JUCE_DECLARE_NON_COPYABLE (IntegrityCheck)
};

} // namespace tracks_db
