#pragma once

#include "velqa/engine/player/PlayerListener.h"
#include "velqa/engine/sampler/SamplePlayerListener.h"

#include <juce_events/juce_events.h>

namespace brelvox
{

/** Decides when a history list of the collection begins and ends: one hour without deck,
    sampler or recorder activity ends the current history, and the next activity begins a new
    one at once. The program's start counts as the beginning of a history, so the first
    activity after it begins nothing.

    It checks on every deck and sampler-slot notification it hears and every ten minutes.
    Its owner (the main editor) adds it to every deck and sampler slot and removes it before
    deleting it.

    Message thread only: the timer and the notifications arrive there. Not copyable. */
class ActivityWatcher : public juce::Timer,
                        public velqa::PlayerListener,
                        public velqa::SamplePlayerListener
{
public:
    /** What the watcher reads and whom it tells: the recorder, the decks and sampler slots in
        index order, and the clock. The program's own implementation answers from the recorder
        and the session desk; tests use their own. Message thread. */
    class Environment
    {
    public:
        virtual ~Environment() = default;

        /** The recorder's two recording states: recording, and capturing (its recording thread
            runs and writes). Either counts as activity. */
        virtual bool isRecording() = 0;
        virtual bool isCapturing() = 0;

        virtual int getPlayerCount() = 0;
        virtual bool isPlayerIdle (int player) = 0;

        virtual int getSamplerCount() = 0;
        virtual int getSamplerSlotCount (int sampler) = 0;
        virtual bool isSamplePlayerIdle (int sampler, int slot) = 0;

        /** Asks the open collection to start a new history list, telling whether the recorder
            is recording. */
        virtual void beginHistory (bool recording) = 0;

        /** Asks the open collection to end its current history list. */
        virtual void endHistory() = 0;

        virtual juce::Time getCurrentTime() { return juce::Time::getCurrentTime(); }
    };

    /** Between two checks of the timer. */
    static constexpr int checkIntervalMs = 600000;

    /** Without activity for longer than this, the history ends. */
    static constexpr juce::int64 historyTimeoutMs = 3600000;

    /** The environment is not owned and must outlive the watcher. Starts the ten-minute check. */
    explicit ActivityWatcher (Environment& environment);

    /** Stops the timer. */
    ~ActivityWatcher() override;

    /** Looks for activity now: a busy recorder, deck or slot begins a history when none is open
        and marks the time; an hour and more without activity ends the open history. */
    void checkActivity();

    /** Whether a history is open: the last activity is not the moment the last history ended. */
    bool isHistoryOpen() const noexcept { return lastActivity != historyEnd; }

    /** When the last check found activity (at first, the construction). */
    juce::Time getLastActivity() const noexcept { return lastActivity; }

    // Every notification is only a reason to look again.
    void timerCallback() override;

    void trackChanged (velqa::Player*) override;
    void positionChanged (velqa::Player*, double) override;
    void directionChanged (velqa::Player*, bool) override;
    void playbackStateChanged (velqa::Player*, int, bool) override;
    void pitchChanged (velqa::Player*, double, double, bool) override;
    void pitchModeChanged (velqa::Player*, int) override;
    void vinylModeChanged (velqa::Player*, int) override;
    void loopActivated (velqa::Player*) override;
    void loopDeactivated (velqa::Player*) override;
    void activeLoopChanged (velqa::Player*, velqa::Loop) override;
    void bpmChanged (velqa::Player*, double) override;

    void sampleChanged (velqa::SamplePlayer*) override;
    void positionChanged (velqa::SamplePlayer*, double) override;
    void playbackStateChanged (velqa::SamplePlayer*, int, bool) override;
    void pitchChanged (velqa::SamplePlayer*, float, double) override;
    void warpModeChanged (velqa::SamplePlayer*, int) override;
    void loopActivated (velqa::SamplePlayer*) override;
    void loopDeactivated (velqa::SamplePlayer*) override;
    void activeLoopChanged (velqa::SamplePlayer*, velqa::Loop) override;
    void bpmChanged (velqa::SamplePlayer*, double) override;

private:
    bool isAnyPlayerBusy();

    Environment& environment;
    juce::Time lastActivity;
    juce::Time historyEnd;

    JUCE_DECLARE_NON_COPYABLE (ActivityWatcher)
};

} // namespace brelvox
