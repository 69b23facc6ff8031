#include "velqa/engine/main/SamplerAudioProcessor.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaSource.h"
#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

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

/** A sampler with all eight pads playing two-second loops recorded at 124 BPM, synchronised to
    a running master at 126 BPM, in 256-sample blocks at 44.1 kHz. Argument: the pads' "Pitch
    Mode" (0 resampling, 1 time-stretching, the slot's default). */
void samplerEightPads (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    vsp::initialise();
    velqa::SamplerAudioProcessor sampler;
    velqa::SamplerBeatClock master (1);
    sampler.prepareToPlay (sampleRate, blockSize);
    master.setSampleRate (sampleRate);
    master.setTempo (126.0, false);
    master.start (0.0);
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
        pad->setParameter (velqa::SamplePlayerAudioProcessor::pitchModeParam, static_cast<float> (state.range (0)));
        pad->setLoopingWanted (true);
        pad->setParameter (velqa::SamplePlayerAudioProcessor::playbackStateParam, 0.0f);
    }
    sampler.setLeadingPad (sampler.getSamplePlayer (0));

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

BENCHMARK (samplerEightPads)->Arg (0)->Arg (1)->ArgName ("pitchMode");

} // namespace
