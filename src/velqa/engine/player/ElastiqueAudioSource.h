#pragma once

#include "core/Realtime.h"
#include "velqa/engine/player/ElastiqueStretcher.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace velqa
{

/** Key lock and key shifting: changes the tempo of its input without its pitch, or the pitch
    without the tempo, through a stereo ElastiqueStretcher.

    prepareToPlay, releaseResources and setInput run on the message thread while the source is
    not being played; getNextAudioBlock on the audio thread, between the stretcher's
    beginCount and endCount (which the reader of this source calls). setSpeed and setPitch may
    be called from any thread; the values reach the stretcher at the next block. Not copyable. */
class ElastiqueAudioSource : public juce::AudioSource
{
public:
    ElastiqueAudioSource();
    ~ElastiqueAudioSource() override;
    ElastiqueAudioSource (const ElastiqueAudioSource&) = delete;
    ElastiqueAudioSource& operator= (const ElastiqueAudioSource&) = delete;

    /** A different source replaces the current one (deleted when owned) and resets the
        stretcher; the same source only takes the new ownership flag. */
    void setInput (juce::AudioSource* source, bool owns);
    juce::AudioSource* getInput() const noexcept { return input; }

    /** Tempo factor wanted (the warping parameters' stretch ratio). */
    void setSpeed (float speed) noexcept ZINDO_REALTIME { wantedSpeed.store (speed, std::memory_order_relaxed); }
    /** Pitch factor wanted (the deck's key ratio). */
    void setPitch (float pitch) noexcept ZINDO_REALTIME { wantedPitch.store (pitch, std::memory_order_relaxed); }
    float getAppliedPitch() const noexcept { return stretcher.getAppliedPitch(); }

    void reset() noexcept ZINDO_REALTIME { stretcher.reset(); }
    /** Resets the stretcher primed with the next leadFrames of the input (at most
        getPreferredLead()), which the caller has placed just before where the stretched audio is
        to start: the stretcher's output then starts at full level, as if it had been playing.
        The lead is read outside any count of consumed input. */
    void resetFromInput (int leadFrames) noexcept ZINDO_REALTIME;
    int getPreferredLead() const noexcept { return prepared ? stretcher.getPreferredLead() : 0; }
    /** After resetFromInput: reads the next frames of the input (at most getMaxInputFrames())
        and feeds them to the stretcher without output or count, a slice of the take-over
        prepared while another path plays. */
    void feedAheadFromInput (int frames) noexcept ZINDO_REALTIME;
    /** Output frames the stretcher holds ready. */
    int getWaitingFrames() const noexcept ZINDO_REALTIME { return stretcher.getWaitingFrames(); }
    /** Drops the first frames of the output fed ahead. */
    void skipAhead (int frames) noexcept ZINDO_REALTIME { stretcher.skipAhead (frames); }
    int takeConsumed() noexcept ZINDO_REALTIME { return stretcher.takeConsumed(); }
    void beginCount() noexcept ZINDO_REALTIME { stretcher.beginCount(); }
    void endCount() noexcept ZINDO_REALTIME { stretcher.endCount(); }

    /** The kit engine (a RubberBandKit::Mode); at the next prepare. */
    void setKitMode (int mode) { stretcher.setKitMode (mode); }

    ElastiqueStretcher& getStretcher() noexcept { return stretcher; }

    /** With defer on, a preparation only takes the stretcher's rate and block size, and
        makeStretcher() makes its instance when something is to be stretched: a source never
        played holds none. Set before the first preparation. */
    void setDeferStretcher (bool defer) noexcept { deferStretcher = defer; }
    /** Makes the stretcher's instance now when it is deferred and none was made (any thread but
        the audio thread, which may be running); the audio thread uses it from its next block. */
    void makeStretcher() { stretcher.makeInstance(); }
    /** Prepares the stretcher alone for this rate and block size, or takes them for later when
        deferred. */
    void prepareStretcher (double sampleRate, int blockSize);

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    /** Stereo blocks; a buffer of fewer channels is cleared. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override;

private:
    std::atomic<float> wantedSpeed { 1.0f };
    std::atomic<float> wantedPitch { 1.0f };
    juce::AudioSource* input = nullptr;
    bool ownsInput = false;
    bool prepared = false;
    bool deferStretcher = false;
    ElastiqueStretcher stretcher { 2 };
    juce::AudioBuffer<float> inputBuffer { 2, 2048 };
};

} // namespace velqa
