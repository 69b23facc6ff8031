// Decoding speed of the program's readers, side by side with the ffmpeg command line, and the
// time a whole-track copy takes to fill. Figures: seconds of audio per CPU-second.

#include "velqa/engine/media/CachedAudioReader.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "vsp/Vsp.h"
#include "ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cmath>

extern char** environ;

namespace
{

constexpr double sampleRate = 44100.0;

/** A 5-minute stereo tone with some noise (so that lossy and lossless coders have work),
    written once per format into a temporary folder. */
juce::File fixture (const juce::String& extension)
{
    static const bench_support::ScratchFolder scratch ("zindo-media-bench");
    const auto& folder = scratch.folder;

    const auto file = folder.getChildFile ("track" + extension);
    if (file.existsAsFile())
        return file;

    std::unique_ptr<juce::AudioFormat> format;
    if (extension == ".wav")
        format = std::make_unique<juce::WavAudioFormat>();
    else if (extension == ".flac")
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        format = std::make_unique<juce::OggVorbisAudioFormat>();

    auto stream = file.createOutputStream();
    const int quality = extension == ".ogg" ? 8 : 0;
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.release(), sampleRate, 2, 16, {}, quality));
    juce::Random random (1);
    juce::AudioBuffer<float> block (2, 44100);
    const int seconds = 300;
    for (int s = 0; s < seconds; ++s)
    {
        for (int i = 0; i < 44100; ++i)
        {
            const float t = static_cast<float> (s * 44100 + i) / 44100.0f;
            const float x = 0.4f * std::sin (2.0f * 3.14159265f * 220.0f * t) + 0.05f * (random.nextFloat() - 0.5f);
            block.setSample (0, i, x);
            block.setSample (1, i, -x);
        }
        writer->writeFromAudioSampleBuffer (block, 0, 44100);
    }
    return file;
}

void decodeWithOurReader (benchmark::State& state, const char* extension)
{
    vsp::initialise();
    juce::MessageManager::getInstance();
    const auto file = fixture (extension);
    auto* manager = velqa::MediaFormatManager::getInstance();
    double audioSeconds = 0.0;

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (manager->openFileReader (file, false));
        juce::AudioBuffer<float> buffer (2, 65536);
        for (juce::int64 done = 0; done < reader->lengthInSamples; done += 65536)
            reader->read (&buffer, 0, 65536, done, true, true);
        audioSeconds += static_cast<double> (reader->lengthInSamples) / reader->sampleRate;
    }
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

double childCpuSeconds (const rusage& usage)
{
    return static_cast<double> (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double> (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void decodeWithFfmpeg (benchmark::State& state, const char* extension)
{
    const auto file = fixture (extension);
    if (! juce::File ("/usr/bin/ffmpeg").existsAsFile())
    {
        state.SkipWithError ("ffmpeg is not installed");
        return;
    }

    const std::string path = file.getFullPathName().toStdString();
    double audioSeconds = 0.0, cpuSeconds = 0.0;
    for (auto _ : state)
    {
        const char* arguments[] = { "ffmpeg", "-v", "error", "-i", path.c_str(), "-f", "s16le", "-y", "/dev/null", nullptr };
        pid_t child = 0;
        if (posix_spawn (&child, "/usr/bin/ffmpeg", nullptr, nullptr, const_cast<char* const*> (arguments), environ) != 0)
        {
            state.SkipWithError ("ffmpeg did not start");
            return;
        }
        int status = 0;
        rusage usage {};
        wait4 (child, &status, 0, &usage);
        cpuSeconds += childCpuSeconds (usage);
        audioSeconds += 300.0;
    }
    // The work is done in the child: the rate is per child CPU-second.
    state.counters["audio_s_per_cpu_s"] = audioSeconds / std::max (cpuSeconds, 1e-9);
}

/** From the cached reader's creation until its copy holds the whole 5-minute track. */
void fillWholeTrackCopy (benchmark::State& state, const char* extension)
{
    vsp::initialise();
    juce::MessageManager::getInstance();
    const auto file = fixture (extension);
    auto* manager = velqa::MediaFormatManager::getInstance();
    for (auto _ : state)
    {
        velqa::CachedAudioReader cached (manager->openFileReader (file, false));
        while (cached.getLoadedCount() < cached.lengthInSamples)
            juce::Thread::sleep (1);
    }
    state.counters["track_s_per_s"] = benchmark::Counter (300.0 * static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE (decodeWithOurReader, flac, ".flac")->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE (decodeWithFfmpeg, flac, ".flac")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (decodeWithOurReader, ogg, ".ogg")->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE (decodeWithFfmpeg, ogg, ".ogg")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (decodeWithOurReader, wav, ".wav")->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE (fillWholeTrackCopy, wav, ".wav")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (fillWholeTrackCopy, flac, ".flac")->Unit (benchmark::kMillisecond)->UseRealTime();
