// The recording thread's encoding and writing alone: ten seconds of all six recorder channels
// (12 channels at 44.1 kHz, a sine on each) converted to 16 bits and written to six files in a
// temporary folder, the files completed at the end. The figure is "realtime", audio seconds
// per wall-clock second: the target is at least 20 for WAV and 5 for FLAC.

#include "rec/RecorderThread.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

constexpr double sampleRate = 44100.0;
constexpr int seconds = 10;
constexpr int deviceBlock = 512;

void record (benchmark::State& state, std::function<juce::AudioFormat*()> makeFormat)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-rec-bench-" + juce::Uuid().toString());
    folder.createDirectory();

    juce::AudioBuffer<float> block (12, deviceBlock);
    for (int ch = 0; ch < 12; ++ch)
        for (int i = 0; i < deviceBlock; ++i)
            block.setSample (ch, i, 0.5f * static_cast<float> (std::sin (0.0627 * (i + 7 * ch))));

    for (auto _ : state)
    {
        rec::RecorderThread thread;
        rec::RecorderCallback callback (thread);
        thread.setBaseFolder (folder);
        thread.setSampleRate (sampleRate);
        thread.startWriting (std::unique_ptr<juce::AudioFormat> (makeFormat()), 63);
        thread.beginTaking();
        callback.prepare (sampleRate);

        const int blocks = static_cast<int> (seconds * sampleRate) / deviceBlock;

        for (int b = 0; b < blocks; ++b)
        {
            callback.audioDeviceIOCallbackWithContext (block.getArrayOfReadPointers(), 12, nullptr, 0, deviceBlock, {});

            // The ring holds about three seconds: empty it as the thread would.
            if (thread.getAvailable() > rec::RecorderThread::blockSize * 4)
                thread.drain();
        }

        thread.stopAndDrain();
        thread.closeAllOutputs();
        state.PauseTiming();
        folder.deleteRecursively();
        folder.createDirectory();
        state.ResumeTiming();
    }

    state.counters["realtime"] = benchmark::Counter (static_cast<double> (seconds) * static_cast<double> (state.iterations()),
                                                     benchmark::Counter::kIsRate);
    folder.deleteRecursively();
}

void wav (benchmark::State& state) { record (state, [] { return new juce::WavAudioFormat(); }); }
void flac (benchmark::State& state) { record (state, [] { return new juce::FlacAudioFormat(); }); }

BENCHMARK (wav)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (bench_support::minTime (2.0));
BENCHMARK (flac)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (bench_support::minTime (2.0));

} // namespace

BENCHMARK_MAIN();
