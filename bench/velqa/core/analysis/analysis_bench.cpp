#include "velqa/core/audio/analysis/GainAnalyser.h"
#include "velqa/core/audio/analysis/KeyAnalyser.h"
#include "velqa/core/audio/analysis/PeakAnalyser.h"
#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

constexpr double rate = 44100.0;
constexpr int minute = 44100 * 60;

// One minute of stereo music-like audio: a chord over noise.
const juce::AudioBuffer<float>& oneMinute()
{
    static const juce::AudioBuffer<float> buffer = []
    {
        juce::AudioBuffer<float> b (2, minute);
        juce::Random random (5);
        for (int i = 0; i < minute; ++i)
        {
            const double t = i / rate;
            const auto v = static_cast<float> (0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                                               + 0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 329.6 * t))
                + 0.05f * (random.nextFloat() - 0.5f);
            b.setSample (0, i, v);
            b.setSample (1, i, v);
        }
        return b;
    }();
    return buffer;
}

template <typename Analyser>
void feed (Analyser& analyser)
{
    auto& buffer = const_cast<juce::AudioBuffer<float>&> (oneMinute());
    for (int start = 0; start < minute; start += 32768)
    {
        juce::AudioSourceChannelInfo info (&buffer, start, std::min (32768, minute - start));
        analyser.process (info);
    }
}

// Each figure is the CPU time for one minute of stereo 44.1 kHz audio, decoding excluded.
void replayGainPerMinute (benchmark::State& state)
{
    oneMinute();
    for (auto _ : state)
    {
        velqa::GainAnalyser analyser (1, rate, 2);
        feed (analyser);
        benchmark::DoNotOptimize (analyser.getGainDb());
    }
}
BENCHMARK (replayGainPerMinute)->Unit (benchmark::kMillisecond);

void peaksPerMinute (benchmark::State& state)
{
    vsp::initialise();
    oneMinute();
    for (auto _ : state)
    {
        velqa::PeakAnalyser analyser (minute, rate, 5.0);
        feed (analyser);
        analyser.finish();
        benchmark::DoNotOptimize (analyser.getPeaks().getChannel (0)[0]);
    }
}
BENCHMARK (peaksPerMinute)->Unit (benchmark::kMillisecond);

void keyPerMinute (benchmark::State& state)
{
    oneMinute();
    for (auto _ : state)
    {
        velqa::KeyAnalyser analyser (0, minute, 2, rate, 8192);
        feed (analyser);
        analyser.computeKey();
        benchmark::DoNotOptimize (analyser.getKeyText());
    }
}
BENCHMARK (keyPerMinute)->Unit (benchmark::kMillisecond);

} // namespace
