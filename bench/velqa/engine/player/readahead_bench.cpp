// The read-ahead of four decks streaming MP3 files: how fast the shared thread decodes into the
// windows, and how long the audio side's block takes meanwhile (its worst cases above all).
//
// Each deck plays a generated 3-minute stereo 44.1 kHz MP3 (320 kbit/s, made with ffmpeg) at
// four times real time, and every second it jumps somewhere else, so the thread keeps decoding
// both after jumps and while following. Counters:
//   decoded_x_realtime  samples decoded per second by the thread / (4 decks x 44100)
//   silent_fraction     share of the played samples the window did not hold yet
//   block_p50_us, block_p999_us, block_max_us  the audio side's block time, four decks a block
#include "velqa/engine/media/MP3AudioFormatMPG123.h"
#include "velqa/engine/player/BidirectionalBufferingAudioSource.h"
#include "velqa/engine/player/SmoothingAudioFormatReaderSource.h"
#include "vsp/Vsp.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr int decks = 4;
constexpr int blockSize = 512;
constexpr double rate = 44100.0;

/** Passes a source through, counting the samples read from it. */
class CountingSource : public juce::PositionableAudioSource
{
public:
    explicit CountingSource (juce::PositionableAudioSource* s) : source (s) {}
    void prepareToPlay (int n, double r) override { source->prepareToPlay (n, r); }
    void releaseResources() override { source->releaseResources(); }
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        source->getNextAudioBlock (info);
        read.fetch_add (info.numSamples, std::memory_order_relaxed);
    }
    void setNextReadPosition (juce::int64 p) override { source->setNextReadPosition (p); }
    juce::int64 getNextReadPosition() const override { return source->getNextReadPosition(); }
    juce::int64 getTotalLength() const override { return source->getTotalLength(); }
    bool isLooping() const override { return false; }
    void setLooping (bool) override {}

    std::unique_ptr<juce::PositionableAudioSource> source;
    static inline std::atomic<std::int64_t> read { 0 };
};

juce::File makeMp3()
{
    static const auto file = [] {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("zindo-readahead-bench-" + juce::String (juce::Time::currentTimeMillis()) + ".mp3");
        juce::ChildProcess ffmpeg;
        juce::StringArray args { "ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "sine=frequency=440:duration=180", "-f", "lavfi", "-i", "anoisesrc=d=180:a=0.1",
                                 "-filter_complex", "amix=inputs=2", "-ac", "2", "-ar", "44100", "-b:a", "320k",
                                 f.getFullPathName() };
        if (ffmpeg.start (args))
            ffmpeg.waitForProcessToFinish (120000);
        return f;
    }();
    return file;
}

void fourDecksStreamingMp3 (benchmark::State& state)
{
    vsp::initialise();   // the program's start-up does this: the decoder converts through it
    const auto file = makeMp3();
    velqa::MP3AudioFormatMPG123 format;

    std::vector<std::unique_ptr<juce::AudioFormatReader>> readers;
    std::vector<std::unique_ptr<velqa::BidirectionalBufferingAudioSource>> sources;
    for (int d = 0; d < decks; ++d)
    {
        readers.emplace_back (format.createReaderFor (new juce::FileInputStream (file), true));
        if (readers.back() == nullptr)
        {
            state.SkipWithError ("no MP3 file (is ffmpeg installed?)");
            return;
        }
        auto* counting = new CountingSource (new velqa::SmoothingAudioFormatReaderSource (readers.back().get(), false));
        sources.push_back (std::make_unique<velqa::BidirectionalBufferingAudioSource> (counting, true, 2, 65536));
        sources.back()->prepareToPlay (blockSize, rate);
    }

    const auto length = sources.front()->getTotalLength();
    std::mt19937 random (7);
    std::uniform_int_distribution<std::int64_t> anywhere (0, length - 10 * static_cast<std::int64_t> (rate));
    std::vector<double> blockMicros;
    std::int64_t played = 0, silent = 0;
    double seconds = 0.0;

    for (auto _ : state)
    {
        CountingSource::read.store (0);
        blockMicros.clear();
        blockMicros.reserve (20000);
        juce::AudioBuffer<float> out (2, blockSize);
        const auto start = std::chrono::steady_clock::now();
        auto next = start;

        // Four times real time: a block every 2.9 ms, each deck jumping once a second.
        for (int block = 0; block < 1380; ++block)
        {
            if (block % 86 == 0)
                for (auto& s : sources)
                    s->setNextReadPosition (anywhere (random));

            const auto t0 = std::chrono::steady_clock::now();
            for (auto& s : sources)
                s->getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, blockSize));
            const auto t1 = std::chrono::steady_clock::now();
            blockMicros.push_back (std::chrono::duration<double, std::micro> (t1 - t0).count());

            for (int i = 0; i < blockSize; ++i)
                silent += out.getSample (0, i) == 0.0f && out.getSample (1, i) == 0.0f ? 1 : 0;
            played += blockSize;

            next += std::chrono::microseconds (2902);
            std::this_thread::sleep_until (next);
        }
        seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    std::sort (blockMicros.begin(), blockMicros.end());
    auto percentile = [&] (double p) {
        return blockMicros[std::min (blockMicros.size() - 1, static_cast<size_t> (p * static_cast<double> (blockMicros.size())))];
    };
    state.counters["decoded_x_realtime"] = static_cast<double> (CountingSource::read.load()) / seconds / (decks * rate);
    state.counters["silent_fraction"] = static_cast<double> (silent) / static_cast<double> (played);
    state.counters["block_p50_us"] = percentile (0.5);
    state.counters["block_p999_us"] = percentile (0.999);
    state.counters["block_max_us"] = blockMicros.back();

    sources.clear();
    readers.clear();

    // The program deletes the shared read-ahead thread at shutdown; here, before the statics go.
    juce::DeletedAtShutdown::deleteAll();
    file.deleteFile();
}

BENCHMARK (fourDecksStreamingMp3)->Iterations (bench_support::iterations (1))->Unit (benchmark::kMillisecond)->UseRealTime();

} // namespace
