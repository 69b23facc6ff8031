#pragma once

#include "velqa/krelix/web/VelqaHttpServer.h"

#include <juce_events/juce_events.h>

namespace velqa
{

/** Carries out the deck actions the tablet asked for, every 500 ms on the message thread:
    loads go through the load command (which keeps a playing deck when "Security Mode" says
    so), previews into the owner's preview rows. A request thread never loads anything: it only
    queues. An iTunes track's library is loaded first (behind its progress window) when it has
    not been yet.

    Message thread only; starts its timer when made. Its owner stops it while no server can
    queue anything (no tablet connected), so that an idle program is not woken for it. Not
    copyable. */
class KrelixActionPerformer : private juce::Timer
{
public:
    static constexpr int periodMs = 500;

    explicit KrelixActionPerformer (KrelixActionOwner& owner);
    ~KrelixActionPerformer() override;

    /** One turn: performs the queued actions, oldest first. */
    void performQueuedActions();

    /** Starts the turns every periodMs, or stops them. */
    void setRunning (bool shouldRun);
    bool isRunning() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override { performQueuedActions(); }
    void perform (const KrelixLoadAction& action);

    KrelixActionOwner& owner;

    JUCE_DECLARE_NON_COPYABLE (KrelixActionPerformer)
};

} // namespace velqa
