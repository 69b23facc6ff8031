#pragma once

#include "velqa/engine/player/Loop.h"

#include "core/Ref.h"

#include <juce_core/juce_core.h>

namespace tracks_db
{
class KeyerObject;
}

namespace velqa
{

class SamplePlayer;

/** Hears a sampler slot's changes, on the message thread (playbackSettingsChanged excepted:
    it comes on the thread that changed the settings); every call names the slot first.

    addListener points the listener at its slot, removeListener clears that. */
class SamplePlayerListener
{
public:
    virtual ~SamplePlayerListener() = default;

    /** A new sample is about to replace the slot's media, or the slot was emptied. */
    virtual void sampleAboutToChange (SamplePlayer*) {}
    /** A sample was loaded or unloaded. */
    virtual void sampleChanged (SamplePlayer* player) = 0;
    virtual void positionChanged (SamplePlayer* player, double positionMs) = 0;
    /** state 0 playing, 1 stopped, 2 waiting to start. */
    virtual void playbackStateChanged (SamplePlayer* player, int state, bool hasMedia) = 0;
    virtual void pitchChanged (SamplePlayer* player, float resultantPitch, double speedRatio) = 0;
    virtual void keyChanged (SamplePlayer*, int /*semitones*/, bool /*exact*/) {}
    /** 0 resampling, 1 time-stretching. */
    virtual void warpModeChanged (SamplePlayer* player, int mode) = 0;
    virtual void loopActivated (SamplePlayer* player) = 0;
    virtual void loopDeactivated (SamplePlayer* player) = 0;
    virtual void activeLoopChanged (SamplePlayer* player, Loop loop) = 0;
    virtual void bpmChanged (SamplePlayer* player, double bpm) = 0;
    virtual void bendStateChanged (SamplePlayer*, bool /*forward*/, bool /*backward*/) {}
    virtual void endOfSampleAlarmChanged (SamplePlayer*, bool /*on*/) {}
    /** A property of the loaded track changed. */
    virtual void sampleModified (SamplePlayer*) {}
    virtual void playableRangeChanged (SamplePlayer*, double /*leadMs*/, double /*tailMs*/) {}
    virtual void gainChanged (SamplePlayer*, float /*db*/) {}
    virtual void availableRegionChanged (SamplePlayer*, juce::Range<double> /*region*/, bool /*complete*/) {}
    virtual void playbackSettingsChanged (SamplePlayer*, double /*sampleRate*/, int /*blockSize*/) {}
    virtual void loadingStateChanged (SamplePlayer*, bool /*loading*/, bool /*hasMedia*/) {}
    virtual void spareNotification (SamplePlayer*) {}
    virtual void volumeChanged (SamplePlayer*, float /*volume*/) {}
    virtual void muteChanged (SamplePlayer*, bool /*muted*/) {}
    /** 0 toggle, 1 trigger, 2 hold. */
    virtual void playbackModeChanged (SamplePlayer*, int /*mode*/) {}
    virtual void syncChanged (SamplePlayer*, bool /*synced*/) {}
    virtual void rollingFrequencyChanged (SamplePlayer*, int /*index*/) {}
    virtual void keyerChanged (SamplePlayer*, core::Ref<tracks_db::KeyerObject> /*keyer*/) {}

    /** The slot this listener was added to; null when none. */
    SamplePlayer* getListenedSlot() const noexcept { return samplePlayer; }

private:
    friend class SamplePlayer;
    SamplePlayer* samplePlayer = nullptr;
};

} // namespace velqa
