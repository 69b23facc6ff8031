// Full analysis (flags 111: length, peaks, tempo, gain, key) per minute of audio, decoding
// excluded: budget 2 s of CPU per minute, goal under 0.5 s.
//
// fullAnalysisPerMinute feeds one decoded minute to the four analysers in the task's order and
// chunk size. analysisTaskPerMinute runs the real analysis task on a 32-bit float WAV file (its
// decoding is a copy) through the media format manager; its pauses between chunks cost no CPU.
#include "tracks-db/CollectionTrack.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/core/audio/analysis/BpmAnalyser.h"
#include "velqa/core/audio/analysis/GainAnalyser.h"
#include "velqa/core/audio/analysis/KeyAnalyser.h"
#include "velqa/core/audio/analysis/PeakAnalyser.h"
#include "velqa/core/audio/analysis/SpectrumFft.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/player/AnalysisTask.h"
#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{

constexpr int rate = 44100;
constexpr int minute = rate * 60;

/** One stereo minute of a drum-like loop at 124 BPM (kick, hat) under a held chord. */
const juce::AudioBuffer<float>& musicMinute()
{
    static const juce::AudioBuffer<float> buffer = []
    {
        juce::AudioBuffer<float> b (2, minute);
        juce::Random random (11);
        const double beat = 60.0 / 124.0;
        const double pi2 = 2.0 * juce::MathConstants<double>::pi;
        for (int i = 0; i < minute; ++i)
        {
            const double t = i / static_cast<double> (rate);
            const double inBeat = std::fmod (t, beat);
            const double inHalf = std::fmod (t, beat / 2.0);
            double v = 0.15 * (std::sin (pi2 * 261.63 * t) + std::sin (pi2 * 329.63 * t) + std::sin (pi2 * 392.0 * t));
            v += 0.8 * std::exp (-inBeat / 0.05) * std::sin (pi2 * (50.0 + 80.0 * std::exp (-inBeat / 0.02)) * inBeat);
            v += 0.2 * std::exp (-inHalf / 0.01) * (random.nextFloat() * 2.0 - 1.0);
            b.setSample (0, i, static_cast<float> (v));
            b.setSample (1, i, static_cast<float> (v));
        }
        return b;
    }();
    return buffer;
}

/** A reader over nothing but the figures the analysers' constructors ask for. */
class FiguresReader : public juce::AudioFormatReader
{
public:
    FiguresReader() : juce::AudioFormatReader (nullptr, "figures")
    {
        sampleRate = rate;
        lengthInSamples = minute;
        numChannels = 2;
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const*, int, int, juce::int64, int) override { return false; }
};

void fullAnalysisPerMinute (benchmark::State& state)
{
    vsp::initialise();
    velqa::setBpmDetectionRange (75, 150);
    velqa::buildSquareRootTable();
    auto& audio = const_cast<juce::AudioBuffer<float>&> (musicMinute());
    FiguresReader figures;

    for (auto _ : state)
    {
        velqa::PeakAnalyser peaks (minute, rate, 5.0);
        velqa::BpmAnalyser tempo (figures, 8192);
        velqa::GainAnalyser gain (1, rate, 2);
        velqa::KeyAnalyser key (0, figures, 8192);

        for (int start = 0; start < minute; start += velqa::AnalysisWorker::chunkSamples)
        {
            const juce::AudioSourceChannelInfo info (&audio, start, std::min (velqa::AnalysisWorker::chunkSamples, minute - start));
            tempo.process (info);
            gain.process (info);
            key.process (info);
            peaks.process (info);
        }

        tempo.computeBpm();
        peaks.finish();
        key.computeKey();
        benchmark::DoNotOptimize (tempo.getBpm());
        benchmark::DoNotOptimize (gain.getGainDb());
        benchmark::DoNotOptimize (key.getKeyText());
    }
}
BENCHMARK (fullAnalysisPerMinute)->Unit (benchmark::kMillisecond);

void analysisTaskPerMinute (benchmark::State& state)
{
    vsp::initialise();
    velqa::setBpmDetectionRange (75, 150);
    velqa::buildSquareRootTable();
    juce::MessageManager::getInstance(); // kept to the end: the manager and the pool are made once

    const juce::TemporaryFile temporary (".wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (temporary.getFile().createOutputStream().release(), rate, 2, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (musicMinute(), 0, minute);
    }

    core::Ref<tracks_db::CollectionTrack> track (new tracks_db::CollectionTrack (lube::Id (1)));
    track->setValue (tracks::TrackPropertyIds::fullpath, lube::Value (temporary.getFile().getFullPathName()));

    for (auto _ : state)
    {
        velqa::AnalysisTask analysis (nullptr, track, 111);
        analysis.start (nullptr);
        benchmark::DoNotOptimize (track->getAnalysisResult (false)->getTempo());
    }

    state.counters["bpm"] = track->getAnalysisResult (false)->getTempo();
}
// Each run pauses 2 ms after each of its 81 chunks: a fixed count keeps the wall time short.
BENCHMARK (analysisTaskPerMinute)->Unit (benchmark::kMillisecond)->Iterations (5);

} // namespace
