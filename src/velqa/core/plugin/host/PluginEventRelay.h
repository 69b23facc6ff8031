#pragma once

#include "pluginsdk/PluginInterface.h"
#include "velqa/core/audio/BeatClock.h"
#include "velqa/engine/main/Recorder.h"
#include "velqa/engine/player/PlayerListener.h"
#include "velqa/engine/sampler/SamplePlayerListener.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <optional>

namespace velqa
{

/** Passes the decks', sampler slots', beat clocks' and recorder's notifications on to the video
    plug-in, each as one operation of the plug-in's event block: times go over in video time, a
    loop as (active, in, out) with -1 for an end it lacks, the beat clock as shares of the bar and
    of four bars. Notifications the plug-in has no operation for stop here. Nothing reaches a
    plug-in while there is none.

    What it needs to know of the program (which deck a notification came from, the deck's time
    mapping and loop, a slot's sampler and track) it asks its Sources. Lives on the message
    thread, where every notification it hears arrives. Not copyable. */
class PluginEventRelay : public PlayerListener,
                         public SamplePlayerListener,
                         public BeatClockListener,
                         public RecorderListener
{
public:
    /** A time t in video time is t × scale + offset. */
    struct TimeMapping
    {
        double scale = 1.0;
        double offset = 0.0;
    };

    /** A sample player's place: sampler 0 or 1 (the one whose device bit is 32), slot from 1. */
    struct SlotAddress
    {
        int sampler = 0;
        int slot = 1;
    };

    class Sources
    {
    public:
        virtual ~Sources() = default;

        /** 1, 2, 4 or 8 for decks A to D. */
        virtual int getDeckBit (Player* deck) = 0;
        /** The deck's time mapping: scale 1 and offset 0 while it plays its own track. */
        virtual TimeMapping getTimeMapping (Player* deck) = 0;
        /** The value added to a cue loop's out time: 0 while the deck's flag is clear. */
        virtual double getCueLoopOutOffset (Player* deck) = 0;
        virtual Loop getLoop (Player* deck) = 0;
        /** Of the deck a beat clock names by its deck bit. */
        virtual bool hasLoadedTrack (int deckBit) = 0;
        virtual bool isMasterDeck (int deckBit) = 0;

        virtual SlotAddress getSlotAddress (SamplePlayer* slot) = 0;
        virtual TimeMapping getSlotTimeMapping (SamplePlayer* slot) = 0;
        virtual Loop getSlotLoop (SamplePlayer* slot) = 0;
        /** The slot's loaded track's file text; none while the slot is empty. */
        virtual std::optional<juce::String> getSlotTrackFile (SamplePlayer* slot) = 0;
        /** The file of the slot's own media object (a part of a track); empty when it has none. */
        virtual juce::String getSlotOwnMediaFile (SamplePlayer* slot) = 0;
    };

    PluginEventRelay (std::function<pluginsdk::PluginInterface*()> pluginToUse, Sources& sourcesToUse);
    ~PluginEventRelay() override;

    /** The path last handed over for a slot (kept so that the text outlives the call). */
    juce::String getSlotPath (SamplePlayer* slot) const;

    /** The bar's and four bars' shares in percent from a clock's three grid distances: the
        previous and next bar lines (a, b) and the previous four-bar line (c). */
    static std::pair<double, double> beatShares (double a, double b, double c) noexcept;

    // PlayerListener
    void trackAboutToChange (Player* player) override;
    void trackModified (Player* player) override;
    void trackChanged (Player* player) override;
    void positionChanged (Player* player, double positionMs) override;
    void directionChanged (Player* player, bool forward) override;
    void playbackStateChanged (Player* player, int state, bool hasMedia) override;
    void pitchChanged (Player* player, double pitchValue, double speedRatio, bool atZero) override;
    void pitchModeChanged (Player* player, int mode) override;
    void pitchRangeChanged (Player* player, int rangeIndex) override;
    void vinylModeChanged (Player* player, int mode) override;
    void cueStateChanged (Player* player, int state) override;
    void cuePointChanged (Player* player, double positionMs, bool valid) override;
    void cueLoopChanged (Player* player, int locator, tracks::CueLoop cueLoop, bool exists) override;
    void loopActivated (Player* player) override;
    void loopDeactivated (Player* player) override;
    void activeLoopChanged (Player* player, Loop loop) override;
    void bpmChanged (Player* player, double bpm) override;
    void bendStateChanged (Player* player, bool up, bool down) override;
    void pitchStateChanged (Player* player, bool stepUp, bool stepDown, bool reset) override;
    void endOfTrackAlarmChanged (Player* player, bool on) override;
    void externallyControlledChanged (Player* player, bool on) override;
    void externalControlModesChanged (Player* player, int mode, bool outOfSync, bool withPositionTracking) override;
    void leadInOutChanged (Player* player, double leadInMs, double leadOutMs) override;
    void keylockChanged (Player* player, bool on) override;
    void gainChanged (Player* player, float gainDb) override;
    void playbackSettingsChanged (Player* player, double sampleRate, int blockSize) override;
    void smartSeekLengthChanged (Player* player, int index) override;
    void smartSeekStateChanged (Player* player, bool backward, bool forward) override;
    void slipStateChanged (Player* player, bool slipMode, bool slipRunning) override;

    // SamplePlayerListener
    void sampleAboutToChange (SamplePlayer* player) override;
    void playableRangeChanged (SamplePlayer* player, double leadMs, double tailMs) override;
    void loadingStateChanged (SamplePlayer* player, bool loading, bool hasMedia) override;
    void spareNotification (SamplePlayer* player) override;
    void sampleChanged (SamplePlayer* player) override;
    void positionChanged (SamplePlayer* player, double positionMs) override;
    void playbackStateChanged (SamplePlayer* player, int state, bool hasMedia) override;
    void pitchChanged (SamplePlayer* player, float resultantPitch, double speedRatio) override;
    void warpModeChanged (SamplePlayer* player, int mode) override;
    void loopActivated (SamplePlayer* player) override;
    void loopDeactivated (SamplePlayer* player) override;
    void activeLoopChanged (SamplePlayer* player, Loop loop) override;
    void bpmChanged (SamplePlayer* player, double bpm) override;
    void endOfSampleAlarmChanged (SamplePlayer* player, bool on) override;
    void sampleModified (SamplePlayer* player) override;
    void gainChanged (SamplePlayer* player, float db) override;
    void playbackSettingsChanged (SamplePlayer* player, double sampleRate, int blockSize) override;
    void volumeChanged (SamplePlayer* player, float volume) override;
    void muteChanged (SamplePlayer* player, bool muted) override;
    void syncChanged (SamplePlayer* player, bool synced) override;
    void keyerChanged (SamplePlayer* player, core::Ref<tracks_db::KeyerObject> keyer) override;

    // BeatClockListener
    void tempoChanged (BeatClock* clock, int ownerId) override;
    void positionChanged (BeatClock* clock, int ownerId, double a, double b) override;

    // RecorderListener
    void recorderStateChanged (const RecorderState& state) override;
    void recordPathChanged (const juce::String& folder) override;
    void namingPatternChanged (const juce::String& name) override;
    void recordingFilesChanged (const juce::String& files) override;

private:
    /** The loop as the plug-in takes it: in and out mapped, -1 for an end the loop lacks. */
    static void mapLoop (const Loop& loop, TimeMapping mapping, double& in, double& out);
    pluginsdk::PluginInterface* plugin() const { return getPlugin(); }

    std::function<pluginsdk::PluginInterface*()> getPlugin;
    Sources& sources;
    std::map<SamplePlayer*, juce::String> slotPaths;

    JUCE_DECLARE_NON_COPYABLE (PluginEventRelay)
};

/** The relay's view of the running program: the session's decks and sampler slots, the master
    device, and the decks' video time mappings (which need the plug-in's default sync mode).
    Message thread. */
class ProgramRelaySources : public PluginEventRelay::Sources
{
public:
    explicit ProgramRelaySources (std::function<int()> defaultSyncMode);

    int getDeckBit (Player* deck) override;
    PluginEventRelay::TimeMapping getTimeMapping (Player* deck) override;
    double getCueLoopOutOffset (Player* deck) override;
    Loop getLoop (Player* deck) override;
    bool hasLoadedTrack (int deckBit) override;
    bool isMasterDeck (int deckBit) override;
    PluginEventRelay::SlotAddress getSlotAddress (SamplePlayer* slot) override;
    PluginEventRelay::TimeMapping getSlotTimeMapping (SamplePlayer* slot) override;
    Loop getSlotLoop (SamplePlayer* slot) override;
    std::optional<juce::String> getSlotTrackFile (SamplePlayer* slot) override;
    juce::String getSlotOwnMediaFile (SamplePlayer* slot) override;

private:
    static Player* findDeck (int deckBit);

    std::function<int()> syncMode;
};

} // namespace velqa
