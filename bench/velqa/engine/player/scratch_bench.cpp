// The scratch source's cost per device block: one 256-sample stereo block at 44.1 kHz through the
// band-limited resampler at normal speed, slowed down, at the top speed of 20 (the widest filter,
// 20 input frames per output frame) and during a 50 ms brake glide. Block time is 5.8 ms.
#include "velqa/engine/player/ScratchAudioSource.h"

#include <benchmark/benchmark.h>

namespace
{
/** A cheap ramp: the cost measured is the resampler's. */
class RampSource final : public juce::AudioSource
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

private:
    long long position = 0;
};

void scratchBlock (benchmark::State& state)
{
    const float speed = static_cast<float> (state.range (0)) / 100.0f;
    RampSource input;
    velqa::ScratchAudioSource source;
    source.setInputDirect (&input, false);
    source.setUseDirect (true);
    source.prepareToPlay (256, 44100.0);
    source.setSpeed (speed, 0.0f);
    juce::AudioBuffer<float> block (2, 256);
    const juce::AudioSourceChannelInfo info (block);

    for (auto _ : state)
    {
        source.getNextAudioBlock (info);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * 256);
}
BENCHMARK (scratchBlock)->Arg (100)->Arg (50)->Arg (2000);

// A brake from 1 to 0 over 50 ms (9 blocks), started again every 10 blocks.
void scratchBrakeGlide (benchmark::State& state)
{
    RampSource input;
    velqa::ScratchAudioSource source;
    source.setInputDirect (&input, false);
    source.setUseDirect (true);
    source.prepareToPlay (256, 44100.0);
    juce::AudioBuffer<float> block (2, 256);
    const juce::AudioSourceChannelInfo info (block);
    int n = 0;

    for (auto _ : state)
    {
        if (n++ % 10 == 0)
        {
            source.setSpeed (1.0f, 0.0f);
            source.setSpeed (0.0f, 50.0f);
        }
        source.getNextAudioBlock (info);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * 256);
}
BENCHMARK (scratchBrakeGlide);

} // namespace
