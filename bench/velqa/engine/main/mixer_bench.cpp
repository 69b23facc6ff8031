#include "velqa/engine/main/DJMixerAudioProcessor.h"

#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;

/** An effect slot that leaves the signal as it is. */
class PassThroughUnit : public audio::Unit
{
public:
    void describeBuses (audio::BusLayout& layout) override { layout.addInputPair ("In L", "In R"); }
    void prepare (const audio::UnitSetup&) override {}
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override { benchmark::DoNotOptimize (block.getReadPointer (0)); }
    void release() override {}
};

/** The mixer of a full four-deck set: every channel playing, "DJM" equalisers off the centre,
    every filter engaged, both effect slots holding a unit; 256-sample blocks at 44.1 kHz. */
void runMixer (benchmark::State& state, int mode)
{
    vsp::initialise();
    juce::MessageManager::getInstance();

    velqa::DJMixerAudioProcessor mixer;
    PassThroughUnit first, second;
    mixer.installFx (&first, 1);
    mixer.installFx (&second, 2);
    mixer.prepareToPlay (sampleRate, blockSize);
    mixer.setEqPreset (1);
    for (int ch = 1; ch <= 4; ++ch)
    {
        const int k = ch - 1;
        mixer.setInputMap (0, { 2 + 4 * k, 3 + 4 * k }, ch);
        mixer.setInputMode (0, ch);
        mixer.setBassGain (0.3f, ch);
        mixer.setMidGain (0.7f, ch);
        mixer.setTrebleGain (0.6f, ch);
        mixer.setFilter (ch % 2 == 0 ? 0.3 : 0.7, ch);
        mixer.getCueing (ch)->setEnabled (ch == 1);
    }
    mixer.setFxChannel (2, 2);
    mixer.setMixerMode (mode);

    juce::AudioBuffer<float> block (18, blockSize);
    juce::AudioBuffer<float> source (18, blockSize);
    for (int c = 0; c < 18; ++c)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (c, i, 0.25f * static_cast<float> (std::sin (0.05 * (c + 1) * i)));

    for (auto _ : state)
    {
        for (int c = 0; c < 18; ++c)
            block.copyFrom (c, 0, source, c, 0, blockSize);
        mixer.process (block);
        benchmark::DoNotOptimize (block.getReadPointer (2));
    }

    // Shown as the time per stereo frame, and as the processing time per second of audio (10 ms
    // would be 1% of one core).
    const double frames = static_cast<double> (state.iterations()) * blockSize;
    state.counters["time_per_frame"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["time_per_audio_second"] =
        benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed (static_cast<std::int64_t> (frames));
}

void BM_DJMixerFullMix (benchmark::State& state)
{
    runMixer (state, velqa::DJMixerAudioProcessor::fullMix);
}

void BM_DJMixerExternalMixer (benchmark::State& state)
{
    runMixer (state, velqa::DJMixerAudioProcessor::externalMixer);
}

BENCHMARK (BM_DJMixerFullMix);
BENCHMARK (BM_DJMixerExternalMixer);

} // namespace
