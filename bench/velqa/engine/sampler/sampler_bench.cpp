#include "velqa/engine/main/SamplerAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;

/** A sampler with all eight pads playing two-second loops, synchronised to a running master,
    in 256-sample blocks at 44.1 kHz. */
void samplerEightPads (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    velqa::SamplerAudioProcessor sampler;
    velqa::SamplerBeatClock master (1);
    sampler.prepareToPlay (sampleRate, blockSize);
    master.setSampleRate (sampleRate);
    master.setTempo (124.0, false);
    master.start (0.0);
    sampler.setMasterClock (&master);
    sampler.setSyncEnabled (true);

    juce::AudioBuffer<float> loop (2, 2 * static_cast<int> (sampleRate));
    for (int i = 0; i < loop.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            loop.setSample (ch, i, 0.1f * static_cast<float> (std::sin (0.01 * i + ch)));
    for (int p = 0; p < velqa::SamplerAudioProcessor::padCount; ++p)
    {
        sampler.getSamplePlayer (p)->setSample (loop, 124.0);
        sampler.getSamplePlayer (p)->play();
    }

    juce::AudioBuffer<float> output (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        sampler.processBlock (output, midi);
        master.advance (blockSize);
        benchmark::DoNotOptimize (output.getReadPointer (0));
    }

    // Seconds of rendering per second of audio: the fraction of real time the sampler takes.
    const double audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
    state.counters["time_per_audio_second"] =
        benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    sampler.releaseResources();
}

BENCHMARK (samplerEightPads);

} // namespace
