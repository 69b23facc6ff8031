#include "velqa/engine/main/SamplerAudioProcessor.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaSource.h"
#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;

/** A float reader of a generated two-second stereo loop. */
class LoopReader : public juce::AudioFormatReader
{
public:
    LoopReader() : juce::AudioFormatReader (nullptr, "Loop")
    {
        sampleRate = ::sampleRate;
        bitsPerSample = 32;
        lengthInSamples = 2 * static_cast<int> (::sampleRate);
        numChannels = 2;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destinations, int numDestinations, int offset, juce::int64 start, int count) override
    {
        for (int c = 0; c < numDestinations; ++c)
            if (destinations[c] != nullptr)
                for (int i = 0; i < count; ++i)
                    reinterpret_cast<float*> (destinations[c])[offset + i] =
                        0.1f * static_cast<float> (std::sin (0.01 * static_cast<double> (start + i) + c));
        return true;
    }
};

/** One sampler (eight pads) or both (sixteen), every pad playing a two-second loop recorded at
    124 BPM, synchronised to a running master at 126 BPM, in 256-sample blocks at 44.1 kHz.
    Arguments: the samplers, the pads' "Pitch Mode" (0 resampling, 1 time-stretching, the
    slot's default) and the stretching engine (0 Rubber Band R2, 1 R3). */
void samplerPads (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    vsp::initialise();
    velqa::SamplerBeatClock master (1);
    master.setSampleRate (sampleRate);
    master.setTempo (126.0, false);
    master.start (0.0);

    std::vector<std::unique_ptr<velqa::SamplerAudioProcessor>> samplers;
    for (int s = 0; s < state.range (0); ++s)
    {
        auto& sampler = *samplers.emplace_back (std::make_unique<velqa::SamplerAudioProcessor> (
            s == 0 ? velqa::BeatClock::firstSamplerOwner : velqa::BeatClock::secondSamplerOwner));
        for (int p = 0; p < velqa::SamplerAudioProcessor::padCount; ++p)
            sampler.getSamplePlayer (p)->setStretcherMode (static_cast<int> (state.range (2)));
        sampler.prepareToPlay (sampleRate, blockSize);
        sampler.setMasterClock (&master);
        sampler.setSyncEnabled (true);

        for (int p = 0; p < velqa::SamplerAudioProcessor::padCount; ++p)
        {
            auto* reader = new velqa::ExtendedCachedAudioFormatReader (new LoopReader());
            for (bool complete = false; ! complete; juce::Thread::sleep (5))
                reader->getLoadedRange (complete);
            auto source = std::make_unique<velqa::MediaSource> (reader);
            source->setTempo (124.0f);
            auto* pad = sampler.getSamplePlayer (p);
            pad->setMediaSource (std::move (source));
            pad->processIdle();
            pad->reset();
            pad->setParameter (velqa::SamplePlayerAudioProcessor::pitchModeParam, static_cast<float> (state.range (1)));
            pad->setLoopingWanted (true);
            pad->setParameter (velqa::SamplePlayerAudioProcessor::playbackStateParam, 0.0f);
        }
        sampler.setLeadingPad (sampler.getSamplePlayer (0));
    }

    juce::AudioBuffer<float> output (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        for (auto& sampler : samplers)
            sampler->processBlock (output, midi);
        master.advance (blockSize);
        benchmark::DoNotOptimize (output.getReadPointer (0));
    }

    // Seconds of rendering per second of audio: the fraction of real time the samplers take.
    const double audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
    state.counters["time_per_audio_second"] =
        benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (auto& sampler : samplers)
        sampler->releaseResources();
}

BENCHMARK (samplerPads)
    ->ArgNames ({ "samplers", "pitchMode", "engine" })
    ->Args ({ 1, 0, 0 })
    ->Args ({ 1, 1, 0 })
    ->Args ({ 2, 1, 0 })
    ->Args ({ 2, 1, 1 });

} // namespace
