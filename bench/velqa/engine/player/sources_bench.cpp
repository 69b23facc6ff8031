// The read-ahead ring's throughput against real time: stereo audio filled from a source and
// copied out in device blocks, and the range edge fades of a block at a loop's edge.
#include "velqa/engine/player/BidirectionalAudioRing.h"
#include "velqa/engine/player/RegionEdgeFader.h"

#include <benchmark/benchmark.h>

namespace
{
/** A source that renders a cheap ramp: the cost measured is the ring's, not a decoder's. */
class RampSource : public juce::PositionableAudioSource
{
public:
    void prepareToPlay (int, double) override {}
    void releaseResources() override {}

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        for (int c = 0; c < info.buffer->getNumChannels(); ++c)
        {
            auto* out = info.buffer->getWritePointer (c, info.startSample);
            for (int i = 0; i < info.numSamples; ++i)
                out[i] = static_cast<float> ((position + i) & 0xffff) * (1.0f / 65536.0f);
        }
        position += info.numSamples;
    }

    void setNextReadPosition (juce::int64 p) override { position = p; }
    juce::int64 getNextReadPosition() const override { return position; }
    juce::int64 getTotalLength() const override { return std::numeric_limits<juce::int64>::max(); }
    bool isLooping() const override { return false; }

private:
    juce::int64 position = 0;
};

// One iteration: 4096 samples made room for, filled and published, then read out in 16
// blocks of 256, as a deck playing forwards does. Samples per second / 44100 = times real time.
void fillAndCopy (benchmark::State& state)
{
    velqa::BidirectionalAudioRing ring;
    ring.create (2, 65536);
    RampSource source;
    juce::AudioBuffer<float> block (2, 256);
    std::int64_t end = 0;

    for (auto _ : state)
    {
        ring.makeRoomForward (4096);
        end += ring.fillForward (source, end, 4096);
        ring.publish();

        const int base = ring.readableCount() - 4096;
        for (int b = 0; b < 16; ++b)
            ring.copyReadable (base + b * 256, 256, block, 0);

        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * 4096);
    state.counters["realtime_x"] = benchmark::Counter (static_cast<double> (state.iterations()) * 4096 / 44100.0,
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK (fillAndCopy);

// A 256-sample stereo block at the start of a loop (the whole block inside the fade).
void fadeAtEdge (benchmark::State& state)
{
    velqa::RegionEdgeFader fader (256);
    fader.setRangeStart (0);
    fader.setRangeEnd (44100);
    juce::AudioBuffer<float> block (2, 256);
    float* channels[] = { block.getWritePointer (0), block.getWritePointer (1), nullptr };

    for (auto _ : state)
    {
        block.clear();
        fader.smoothBlock (0, 256, channels);
        benchmark::DoNotOptimize (channels[0][100]);
    }

    state.SetItemsProcessed (state.iterations() * 256);
}
BENCHMARK (fadeAtEdge);
} // namespace
