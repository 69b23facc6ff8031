#pragma once

#include "core/Realtime.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace audio
{

/** What a unit is prepared with. */
struct UnitSetup
{
    double sampleRate = 0.0;
    /** The largest number of samples per channel that process will be given. */
    int blockSize = 0;
};

/** The names of a unit's inputs and outputs, as describeBuses fills them. Holds at most 32 of
    each; further additions are ignored. */
class BusLayout
{
public:
    static constexpr int maxBuses = 32;

    struct Entry
    {
        juce::String name;
        /** True on the first entry of a stereo pair. */
        bool linkedToNext = false;
    };

    void addInput (const juce::String& name);
    void addOutput (const juce::String& name);
    void addInputPair (const juce::String& first, const juce::String& second);
    void addOutputPair (const juce::String& first, const juce::String& second);

    int inputCount = 0;
    int outputCount = 0;
    Entry inputs[maxBuses];
    Entry outputs[maxBuses];
};

/** A block of signal processing on the audio thread: prepared with a sample rate and maximum
    block size (allocating what it needs), then given blocks to process in place, one per call,
    and released (freeing what prepare made). prepare may be called again with a new setup.

    prepare and release run off the audio thread; process runs on the audio thread, between
    prepare and release, with at most blockSize samples and the unit's channel count, and never
    allocates, locks or changes the block's size. */
class Unit
{
public:
    virtual ~Unit() = default;

    /** Appends the unit's input and output names. */
    virtual void describeBuses (BusLayout& layout) = 0;

    virtual void prepare (const UnitSetup& setup) = 0;

    virtual void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME = 0;

    virtual void release() = 0;
};

/** A unit of a fixed channel count whose buses are one input and one output per channel,
    "Input0", "Input1", ... and "Output0", "Output1", ..., none linked. */
class BusUnit : public Unit
{
public:
    explicit BusUnit (int channels) : channelCount (channels) {}

    void describeBuses (BusLayout& layout) override;

    int getChannelCount() const noexcept { return channelCount; }

protected:
    const int channelCount;
};

} // namespace audio
