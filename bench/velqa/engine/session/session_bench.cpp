#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/engine/main/VirtualAudioIO.h"

#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

namespace
{

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;

/** A deck that plays a sine of its own, as a deck with a decoded source would fill its buffer. */
class SineDeck : public velqa::PlayerAudioProcessor
{
public:
    SineDeck (int deck, double frequencyHz) : PlayerAudioProcessor (deck), frequency (frequencyHz)
    {
        setParameter (playbackStateParam, 0.0f);
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME override
    {
        const double step = 2.0 * juce::MathConstants<double>::pi * frequency / deckSampleRate;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float value = 0.3f * static_cast<float> (std::sin (phase));
            buffer.setSample (0, i, value);
            buffer.setSample (1, i, value);
            phase += step;
        }
        phase = std::fmod (phase, 2.0 * juce::MathConstants<double>::pi);
    }

private:
    double frequency;
    double phase = 0.0;
};

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1.0e-9;
}

juce::BigInteger channels (int count)
{
    juce::BigInteger set;
    set.setRange (0, count, true);
    return set;
}

/** The whole engine on the Silent device: front end, virtual input/output with its four
    limiters, the session with four sine decks, the mixer in full-mix mode ("Dual Stereo") with
    "DJM" equalisers off the centre, every filter engaged and both mini effects in their slots.
    Device blocks of 256 samples at 44.1 kHz, rendered one per iteration. The counter
    "cpu_per_audio_second" is the share of one core the engine takes. */
void wholeEngine (benchmark::State& state)
{
    vsp::initialise();
    juce::MessageManager::getInstance();

    std::vector<velqa::AudioDeviceValidator*> noValidators;
    velqa::ConcreteAudioIO front (std::make_unique<velqa::VelqaAudioDeviceManager> (
                                      [] (juce::OwnedArray<juce::AudioIODeviceType>&) {}, &noValidators),
                                  [] (const juce::String&) {});

    velqa::SessionAudioProcessor::Services services;
    services.makeDeck = [] (int d) { return std::make_unique<SineDeck> (d, 220.0 * (d + 1)); };
    auto session = std::make_unique<velqa::SessionAudioProcessor> (4, 8, services);
    auto& routing = session->getSessionRouting();
    routing.setParameter (routing.getPresetParameterIndex(), velqa::VelqaAudioProcessor::choiceToValue (velqa::dualStereoPreset, 8));

    auto& mixer = session->getMixer();
    mixer.setEqPreset (1);
    for (int ch = 1; ch <= 4; ++ch)
    {
        mixer.setBassGain (0.3f, ch);
        mixer.setMidGain (0.7f, ch);
        mixer.setTrebleGain (0.6f, ch);
        mixer.setFilter (ch % 2 == 0 ? 0.3 : 0.7, ch);
        mixer.setFilterOn (true, ch);
    }
    mixer.setFxChannel (0, 1);
    mixer.setFxChannel (2, 2);

    velqa::VirtualAudioIO virtualIO (6, 12);
    virtualIO.setProcessor (session.get());
    front.setCallback (&virtualIO);

    velqa::SilentAudioIODevice device (6, 8, velqa::SilentAudioIODevice::Mode::manual);
    device.open (channels (6), channels (8), sampleRate, blockSize);
    device.start (&front);
    device.renderBlocks (8);

    std::int64_t blocks = 0;
    const double cpuBefore = threadCpuSeconds();
    for (auto _ : state)
    {
        device.renderBlocks (1);
        ++blocks;
    }
    const double cpuSeconds = threadCpuSeconds() - cpuBefore;
    const double audioSeconds = static_cast<double> (blocks) * blockSize / sampleRate;

    state.counters["cpu_per_audio_second"] = cpuSeconds / audioSeconds;
    state.SetItemsProcessed (blocks * blockSize);

    device.stop();
    front.setCallback (nullptr);
    virtualIO.setProcessor (nullptr);
    session.reset();
}

} // namespace

BENCHMARK (wholeEngine)->MinTime (3.0)->Unit (benchmark::kMicrosecond);
