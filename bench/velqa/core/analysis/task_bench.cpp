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

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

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

        for (int start = 0; start < minute; start += velqa::AnalysisContext::chunkSamples)
        {
            const juce::AudioSourceChannelInfo info (&audio, start, std::min (velqa::AnalysisContext::chunkSamples, minute - start));
            tempo.process (info);
            gain.process (info);
            key.process (info);
            int count = 0;
            const float* left = gain.getWeighted (0, count);
            const float* right = gain.getWeighted (1, count);
            peaks.process (info, left, right);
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

/** One analyser alone over the decoded minute, to say where the full analysis spends its time:
    0 tempo, 1 gain (with the loudest sample), 2 key, 3 waveform overview. */
void analyserPerMinute (benchmark::State& state)
{
    vsp::initialise();
    velqa::setBpmDetectionRange (75, 150);
    velqa::buildSquareRootTable();
    auto& audio = const_cast<juce::AudioBuffer<float>&> (musicMinute());
    FiguresReader figures;
    const int stage = static_cast<int> (state.range (0));

    for (auto _ : state)
    {
        std::unique_ptr<velqa::OfflineAudioProcess> analyser;
        std::unique_ptr<velqa::GainAnalyser> samplePeak;
        velqa::BpmAnalyser* tempo = nullptr;
        velqa::KeyAnalyser* key = nullptr;
        velqa::PeakAnalyser* peaks = nullptr;
        if (stage == 0)
            analyser.reset (tempo = new velqa::BpmAnalyser (figures, 8192));
        else if (stage == 1)
        {
            analyser = std::make_unique<velqa::GainAnalyser> (1, rate, 2);
            samplePeak = std::make_unique<velqa::GainAnalyser> (0, rate, 2);
        }
        else if (stage == 2)
            analyser.reset (key = new velqa::KeyAnalyser (0, figures, 8192));
        else
            analyser.reset (peaks = new velqa::PeakAnalyser (minute, rate, 5.0));

        for (int start = 0; start < minute; start += velqa::AnalysisContext::chunkSamples)
        {
            const juce::AudioSourceChannelInfo info (&audio, start, std::min (velqa::AnalysisContext::chunkSamples, minute - start));
            analyser->process (info);
            if (samplePeak != nullptr)
                samplePeak->process (info);
        }
        if (tempo != nullptr)
            tempo->computeBpm();
        if (key != nullptr)
            key->computeKey();
        if (peaks != nullptr)
            peaks->finish();
    }
    static const char* const names[] = { "tempo", "gain", "key", "peaks" };
    state.SetLabel (names[stage]);
}
BENCHMARK (analyserPerMinute)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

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
BENCHMARK (analysisTaskPerMinute)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (5));

/** bpm-tools' tempo-only analysis of the same minute, as its manual has it (sox decodes to
    raw mono floats, bpm reads them): the CPU time of both programs, per minute, as the
    iteration time. Skipped when either is missing. */
double childSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_CHILDREN, &usage);
    return static_cast<double> (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double> (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1.0e6;
}

bool runSoxIntoBpm (const juce::String& path)
{
    int pipeEnds[2];
    if (pipe (pipeEnds) != 0)
        return false;
    const auto decoder = fork();
    if (decoder == 0)
    {
        dup2 (pipeEnds[1], STDOUT_FILENO);
        close (pipeEnds[0]);
        close (pipeEnds[1]);
        execlp ("sox", "sox", "-q", path.toRawUTF8(), "-r", "44100", "-e", "float", "-c", "1", "-t", "raw", "-", nullptr);
        _exit (127);
    }
    const auto tempo = fork();
    if (tempo == 0)
    {
        dup2 (pipeEnds[0], STDIN_FILENO);
        const int quiet = open ("/dev/null", O_WRONLY);
        dup2 (quiet, STDOUT_FILENO);
        close (pipeEnds[0]);
        close (pipeEnds[1]);
        execlp ("bpm", "bpm", nullptr);
        _exit (127);
    }
    close (pipeEnds[0]);
    close (pipeEnds[1]);
    int first = 0, second = 0;
    waitpid (decoder, &first, 0);
    waitpid (tempo, &second, 0);
    return WIFEXITED (first) && WEXITSTATUS (first) == 0 && WIFEXITED (second) && WEXITSTATUS (second) == 0;
}

void bpmToolsPerMinute (benchmark::State& state)
{
    if (! juce::File ("/usr/bin/bpm").existsAsFile() || ! juce::File ("/usr/bin/sox").existsAsFile())
    {
        state.SkipWithError ("bpm-tools or sox is not installed");
        return;
    }
    const juce::TemporaryFile temporary (".wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (temporary.getFile().createOutputStream().release(), rate, 2, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (musicMinute(), 0, minute);
    }
    for (auto _ : state)
    {
        const double before = childSeconds();
        if (! runSoxIntoBpm (temporary.getFile().getFullPathName()))
        {
            state.SkipWithError ("sox or bpm failed");
            return;
        }
        state.SetIterationTime (childSeconds() - before);
    }
}
// Beside analysisTaskPerMinute, on the same minute written the same way.
BENCHMARK (bpmToolsPerMinute)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (bench_support::iterations (5));

/** The waveform overview alone over a track of range(0) minutes: its cost per minute must not
    grow with the length (the overview used to be copied whole after every chunk). */
void peaksTaskByLength (benchmark::State& state)
{
    vsp::initialise();
    juce::MessageManager::getInstance();
    const int minutes = static_cast<int> (state.range (0));

    const juce::TemporaryFile temporary (".wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (temporary.getFile().createOutputStream().release(), rate, 2, 16, {}, 0));
        for (int m = 0; m < minutes; ++m)
            writer->writeFromAudioSampleBuffer (musicMinute(), 0, minute);
    }

    core::Ref<tracks_db::CollectionTrack> track (new tracks_db::CollectionTrack (lube::Id (1)));
    track->setValue (tracks::TrackPropertyIds::fullpath, lube::Value (temporary.getFile().getFullPathName()));

    for (auto _ : state)
    {
        velqa::AnalysisTask analysis (nullptr, track, velqa::AnalysisTask::lengthFlag | velqa::AnalysisTask::peaksFlag);
        analysis.start (nullptr);
        benchmark::DoNotOptimize (track->getAnalysisResult (false)->hasPeaks());
    }
}
BENCHMARK (peaksTaskByLength)->Arg (3)->Arg (30)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (1))->MeasureProcessCPUTime();

} // namespace
