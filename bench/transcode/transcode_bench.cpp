// The transcoder against the programs a user would otherwise run, on the same generated mix:
// a 10-minute stereo WAV to Ogg Vorbis against oggenc at the same quality (-q 5, the middle of
// the writer's quality options), and a 60-minute WAV to WebM with 20 slides against ffmpeg's
// one-picture-per-second VP9 video. Times are CPU seconds (the transcoder runs on the calling
// thread; the peers' come from the kernel's account of finished children). The counters
// "x_peer" give our time over the peer's (targets: at most 1.3 and 1.5), and "max_rss_mb" the
// process's peak resident size after each job, which stays flat from 10 to 60 minutes since
// the audio is copied in blocks and never held whole.

#include "transcode/Manager.h"

#include "BenchSmoke.h"
#include "MusicGenerator.h"
#include "ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <map>

namespace
{
double cpuSeconds (int who)
{
    rusage usage {};
    getrusage (who, &usage);
    return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + (double) usage.ru_stime.tv_sec
           + usage.ru_stime.tv_usec / 1e6;
}

double peakResidentMegabytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_maxrss / 1024.0;
}

bool run (const juce::StringArray& arguments)
{
    juce::ChildProcess process;

    if (! process.start (arguments, juce::ChildProcess::wantStdErr))
        return false;

    process.readAllProcessOutput();
    return process.waitForProcessToFinish (-1) && process.getExitCode() == 0;
}

bool haveProgram (const juce::String& name)
{
    return run ({ "sh", "-c", "command -v " + name + " >/dev/null" });
}

struct Fixtures
{
    /** A mix of minutes length: one generated minute of house, written again and again. */
    juce::File mix (int minutes)
    {
        const auto found = files.find (minutes);

        if (found != files.end())
            return found->second;

        const auto target = folder.file ("mix" + juce::String (minutes) + ".wav");
        const auto minute = bench_music::makeTrack ("house", 124.0, 60.0, 9, true);
        const float* channels[] = { minute.left.data(), minute.right.data() };
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::FileOutputStream (target), 44100.0, 2, 16, {}, 0));

        for (int m = 0; m < minutes; ++m)
            writer->writeFromFloatArrays (channels, 2, (int) minute.left.size());

        writer.reset();
        files[minutes] = target;
        return target;
    }

    bench_support::ScratchFolder folder { "zindo-transcode-bench" };
    std::map<int, juce::File> files;
};

Fixtures& fixtures()
{
    static Fixtures made;
    return made;
}

juce::Array<transcode::Slide> twentySlides (int minutes)
{
    juce::Array<transcode::Slide> slides;

    for (int i = 0; i < 20; ++i)
    {
        juce::Image artwork (juce::Image::RGB, 500, 500, true);
        juce::Graphics g (artwork);
        g.setGradientFill (juce::ColourGradient (juce::Colour::fromHSV (i / 20.0f, 0.8f, 0.9f, 1.0f), 0, 0, juce::Colours::black,
                                                 500, 500, false));
        g.fillAll();
        slides.add ({ "Artist " + juce::String (i + 1), "A title long enough to need two lines, number " + juce::String (i + 1),
                      i * minutes * 60000 / 20, artwork });
    }

    return slides;
}

std::map<std::string, double> peerSeconds;

void transcodeWithJob (benchmark::State& state, const std::string& peer, int minutes, const juce::String& extension, bool slides)
{
    const auto source = fixtures().mix (minutes);
    const auto target = fixtures().folder.file ("out" + extension);
    transcode::Manager manager;
    double total = 0;

    for (auto _ : state)
    {
        target.deleteFile();
        auto job = manager.createJob (source.getFullPathName(), target.getFullPathName(), slides ? twentySlides (minutes) : juce::Array<transcode::Slide>());
        const auto start = cpuSeconds (RUSAGE_SELF);

        if (job == nullptr || ! job->run (nullptr, nullptr))
        {
            state.SkipWithError ("the transcode failed");
            return;
        }

        const auto spent = cpuSeconds (RUSAGE_SELF) - start;
        state.SetIterationTime (spent);
        total += spent;
    }

    const auto ours = total / (double) state.iterations();

    if (peerSeconds.count (peer) != 0 && peerSeconds[peer] > 0)
        state.counters["x_peer"] = ours / peerSeconds[peer];

    state.counters["max_rss_mb"] = peakResidentMegabytes();
    state.counters["audio_minutes"] = minutes;
}

void transcodeWithProgram (benchmark::State& state, const std::string& peer, int minutes, const std::function<juce::StringArray (const juce::File&, const juce::File&)>& command)
{
    const auto source = fixtures().mix (minutes);
    const auto args = command (source, fixtures().folder.file ("peer-" + juce::String (peer)));

    if (! haveProgram (args[0]))
    {
        state.SkipWithError ("the peer program is not installed");
        return;
    }

    double total = 0;

    for (auto _ : state)
    {
        const auto start = cpuSeconds (RUSAGE_CHILDREN);

        if (! run (args))
        {
            state.SkipWithError ("the peer program failed");
            return;
        }

        const auto spent = cpuSeconds (RUSAGE_CHILDREN) - start;
        state.SetIterationTime (spent);
        total += spent;
    }

    peerSeconds[peer] = total / (double) state.iterations();
}

int minutesOf (int full) { return bench_support::isSmokeRun() ? 1 : full; }

void BM_Ogg10Minutes_Oggenc (benchmark::State& s)
{
    transcodeWithProgram (s, "oggenc", minutesOf (10), [] (const juce::File& in, const juce::File& out) {
        return juce::StringArray { "oggenc", "-Q", "-q", "5", "-o", out.getFullPathName() + ".ogg", in.getFullPathName() };
    });
}

void BM_Ogg10Minutes_Transcoder (benchmark::State& s) { transcodeWithJob (s, "oggenc", minutesOf (10), ".ogg", false); }

void BM_Webm60Minutes20Slides_Ffmpeg (benchmark::State& s)
{
    transcodeWithProgram (s, "ffmpeg", minutesOf (60), [] (const juce::File& in, const juce::File& out) {
        return juce::StringArray { "ffmpeg", "-v", "error", "-y", "-i", in.getFullPathName(), "-f", "lavfi", "-i",
                                   "color=black:s=1920x1080:r=1", "-shortest", "-c:v", "libvpx-vp9", "-deadline", "realtime",
                                   "-c:a", "libvorbis", out.getFullPathName() + ".webm" };
    });
}

void BM_Webm60Minutes20Slides_Transcoder (benchmark::State& s) { transcodeWithJob (s, "ffmpeg", minutesOf (60), ".webm", true); }

BENCHMARK (BM_Ogg10Minutes_Oggenc)->UseManualTime()->Unit (benchmark::kSecond)->Iterations (bench_support::iterations (2));
BENCHMARK (BM_Ogg10Minutes_Transcoder)->UseManualTime()->Unit (benchmark::kSecond)->Iterations (bench_support::iterations (2));
BENCHMARK (BM_Webm60Minutes20Slides_Ffmpeg)->UseManualTime()->Unit (benchmark::kSecond)->Iterations (1);
BENCHMARK (BM_Webm60Minutes20Slides_Transcoder)->UseManualTime()->Unit (benchmark::kSecond)->Iterations (1);

} // namespace

BENCHMARK_MAIN();
