#pragma once

#include "core/Realtime.h"
#include "velqa/engine/player/ScratchMethod.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace velqa
{

/** The last stage of a deck's warping source: plays its input at any speed from 0 to 20 times
    normal through the scratch resampler, into the first two channels of each block.

    It has two inputs: the time-stretcher (key lock on) and the direct input (the reversible
    connector, key lock off); the warping source picks one per block with setUseDirect. Changing
    inputs between blocks keeps the resampler's history, so the switch does not click.

    prepareToPlay, releaseResources and the input setters run on the message thread while the
    source does not play; getNextAudioBlock and the speed and gain operations on the audio
    thread. An input handed over with ownership is deleted when replaced or when this source
    goes. Not copyable. */
class ScratchAudioSource : public juce::AudioSource
{
public:
    ScratchAudioSource();
    ~ScratchAudioSource() override;

    ScratchAudioSource (const ScratchAudioSource&) = delete;
    ScratchAudioSource& operator= (const ScratchAudioSource&) = delete;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    /** Releases the stretcher only: the direct input is the stretcher's own input and is
        released through it. */
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override;

    /** The time-stretcher; a different one resets the resampler. */
    void setInputStretched (juce::AudioSource* source, bool owns);
    void setInputDirect (juce::AudioSource* source, bool owns);
    void setUseDirect (bool direct) noexcept { useDirect = direct; }
    bool isUsingDirect() const noexcept { return useDirect; }

    void reset() noexcept ZINDO_REALTIME { method.reset(); }

    float getSpeed() const noexcept { return method.getSpeed(); }
    void setSpeed (float target, float rampMs) noexcept ZINDO_REALTIME { method.setSpeed (target, rampMs); }
    void setSpeedDefaultRamp (float target) noexcept ZINDO_REALTIME { method.setSpeedDefaultRamp (target); }
    void setDefaultRampMs (float ms) noexcept { method.setDefaultRampMs (ms); }
    float getDefaultRampMs() const noexcept { return method.getDefaultRampMs(); }

    void setGainSpeed (float speed) noexcept { method.setGainSpeed (speed); }
    void clearGainSpeed() noexcept { method.clearGainSpeed(); }
    /** Speed-to-gain curve 0 to 4. */
    void setGainCurve (int curve) noexcept { method.setGainCurve (curve); }

    /** The resampler, for the warping source's input accounting. */
    ScratchMethod& getMethod() noexcept { return method; }

    int getCapacity() const noexcept { return capacity; }
    /** The block its inputs are prepared with by a prepareToPlay with this block. */
    int getCapacityFor (int block) const noexcept { return std::max (capacity, 4 * block); }

private:
    ScratchMethod method { 2 };
    juce::HeapBlock<float> interleaved;
    int capacity = 0;

    juce::AudioSource* inputStretched = nullptr;
    bool ownsStretched = false;
    juce::AudioSource* inputDirect = nullptr;
    bool ownsDirect = false;
    bool useDirect = false;
};

} // namespace velqa
