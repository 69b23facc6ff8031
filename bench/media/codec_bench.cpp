// Decoding speed of the program's readers against the reference programs, in seconds of audio
// decoded per CPU-second ("audio_s_per_cpu_s"), and the opening time of a long MP3, which the
// exact scan of every frame dominates. The reference programs run as child processes; their
// CPU time (user + system, from the kernel's account of finished children) is the
// benchmark's time.

#include "CodecFixtures.h"

#include "media/FfmpegAudioFormat.h"
#include "media/SeekableUMCAudioFormat.h"
#include "velqa/engine/media/MP3AudioFormatMPG123.h"
#include "vsp/Vsp.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <map>

namespace
{
using namespace media::test;

constexpr double decodeSeconds = 60.0;

struct Fixtures
{
    Fixtures()
    {
        vsp::initialise();

        if (! haveProgram ("ffmpeg"))
            return;

        files["mp3"] = ffmpegTone (folder.file ("a.mp3"), 2, decodeSeconds, { "-c:a", "libmp3lame", "-b:a", "320k" });
        files["aac"] = ffmpegTone (folder.file ("a.m4a"), 2, decodeSeconds, { "-c:a", "aac", "-b:a", "256k" });
        files["ogg"] = ffmpegTone (folder.file ("a.ogg"), 2, decodeSeconds, { "-c:a", "libvorbis", "-q:a", "6" });
        files["flac"] = ffmpegTone (folder.file ("a.flac"), 2, decodeSeconds, { "-c:a", "flac" });
        files["mp3-10min"] = ffmpegTone (folder.file ("long.mp3"), 2, 600.0, { "-c:a", "libmp3lame", "-b:a", "320k" });
    }

    juce::File get (const std::string& name) const
    {
        const auto found = files.find (name);
        return found != files.end() ? found->second : juce::File();
    }

    TempFolder folder;
    std::map<std::string, juce::File> files;
};

const Fixtures& fixtures()
{
    static const Fixtures made;
    return made;
}

std::unique_ptr<juce::AudioFormatReader> openReader (const std::string& kind, const juce::File& file)
{
    std::unique_ptr<juce::AudioFormat> format;

    if (kind == "mpg123")
        format = std::make_unique<velqa::MP3AudioFormatMPG123>();
    else if (kind == "ffmpeg")
        format = std::make_unique<ffmpegutils::FfmpegAudioFormat>();
    else if (kind == "umc")
        format = std::make_unique<media::SeekableUMCAudioFormat>();
    else if (kind == "ogg")
        format = std::make_unique<juce::OggVorbisAudioFormat>();
    else
        format = std::make_unique<juce::FlacAudioFormat>();

    return std::unique_ptr<juce::AudioFormatReader> (format->createReaderFor (file.createInputStream().release(), true));
}

/** Our reader: the whole file in reads of 32768 samples, as the loading threads read. */
void decodeWithReader (benchmark::State& state, const std::string& fixture, const std::string& kind)
{
    const auto file = fixtures().get (fixture);

    if (! file.existsAsFile())
    {
        state.SkipWithError ("the ffmpeg program is needed to make the fixtures");
        return;
    }

    double audioSeconds = 0;
    juce::AudioBuffer<float> buffer (2, 32768);

    for (auto _ : state)
    {
        auto reader = openReader (kind, file);

        if (reader == nullptr)
        {
            state.SkipWithError ("the reader did not open the fixture");
            return;
        }

        for (juce::int64 start = 0; start < reader->lengthInSamples; start += 32768)
            reader->read (&buffer, 0, 32768, start, true, true);

        audioSeconds += (double) reader->lengthInSamples / reader->sampleRate;
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[100]);
    }

    state.counters["audio_s_per_cpu_s"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

double childCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_CHILDREN, &usage);
    return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + (double) usage.ru_stime.tv_sec
           + usage.ru_stime.tv_usec / 1e6;
}

/** A reference program decoding the whole file; the time is its CPU time. */
void decodeWithProgram (benchmark::State& state, const std::string& fixture, const juce::StringArray& before,
                        const juce::StringArray& after)
{
    const auto file = fixtures().get (fixture);

    if (! file.existsAsFile() || ! haveProgram (before[0]))
    {
        state.SkipWithError ("the reference program or the fixture is missing");
        return;
    }

    double audioSeconds = 0;

    for (auto _ : state)
    {
        juce::StringArray args (before);
        args.add (file.getFullPathName());
        args.addArray (after);
        const auto startCpu = childCpuSeconds();

        if (! run (args))
        {
            state.SkipWithError ("the reference program failed");
            return;
        }

        state.SetIterationTime (childCpuSeconds() - startCpu);
        audioSeconds += decodeSeconds;
    }

    state.counters["audio_s_per_cpu_s"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

const juce::StringArray ffmpegBefore { "ffmpeg", "-v", "error", "-i" };
const juce::StringArray ffmpegAfter { "-f", "s16le", "-y", "/dev/null" };

void BM_Mp3_Mpg123Reader (benchmark::State& s) { decodeWithReader (s, "mp3", "mpg123"); }
void BM_Mp3_FfmpegProgram (benchmark::State& s) { decodeWithProgram (s, "mp3", ffmpegBefore, ffmpegAfter); }
void BM_Mp3_Mpg123Program (benchmark::State& s) { decodeWithProgram (s, "mp3", { "mpg123", "-q", "-t" }, {}); }
void BM_Aac_FfmpegFormatReader (benchmark::State& s) { decodeWithReader (s, "aac", "ffmpeg"); }
void BM_Aac_SeekableUMCReader (benchmark::State& s) { decodeWithReader (s, "aac", "umc"); }
void BM_Aac_FfmpegProgram (benchmark::State& s) { decodeWithProgram (s, "aac", ffmpegBefore, ffmpegAfter); }
void BM_Ogg_JuceReader (benchmark::State& s) { decodeWithReader (s, "ogg", "ogg"); }
void BM_Ogg_FfmpegFormatReader (benchmark::State& s) { decodeWithReader (s, "ogg", "ffmpeg"); }
void BM_Ogg_FfmpegProgram (benchmark::State& s) { decodeWithProgram (s, "ogg", ffmpegBefore, ffmpegAfter); }
void BM_Flac_JuceReader (benchmark::State& s) { decodeWithReader (s, "flac", "flac"); }
void BM_Flac_FfmpegProgram (benchmark::State& s) { decodeWithProgram (s, "flac", ffmpegBefore, ffmpegAfter); }

/** Opening a 10-minute 320 kbps MP3: the exact scan reads every frame header. */
void BM_Mp3_Open10Minutes320kbps (benchmark::State& state)
{
    const auto file = fixtures().get ("mp3-10min");

    if (! file.existsAsFile())
    {
        state.SkipWithError ("the ffmpeg program is needed to make the fixture");
        return;
    }

    for (auto _ : state)
    {
        auto reader = openReader ("mpg123", file);
        benchmark::DoNotOptimize (reader->lengthInSamples);
    }
}

BENCHMARK (BM_Mp3_Mpg123Reader)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Mp3_FfmpegProgram)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_Mp3_Mpg123Program)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_Aac_FfmpegFormatReader)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Aac_SeekableUMCReader)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Aac_FfmpegProgram)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_Ogg_JuceReader)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Ogg_FfmpegFormatReader)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Ogg_FfmpegProgram)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_Flac_JuceReader)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Flac_FfmpegProgram)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_Mp3_Open10Minutes320kbps)->Unit (benchmark::kMillisecond);

} // namespace
