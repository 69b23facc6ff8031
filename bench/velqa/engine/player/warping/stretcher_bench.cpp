// What key lock costs: the time-stretcher playing a generated minute of stereo 44.1 kHz dance
// music at the speeds and key shifts of a DJ set, for each kit engine, beside the rubberband
// command-line tool (rubberband-cli, when installed) on the same minute written to a WAV file.
//
// Times are CPU seconds of the processing alone (UseManualTime), so each row reads as CPU
// seconds per minute of stereo output played. The counters restate that as the load of one
// deck and of four decks on one core. The command-line tool runs offline (two passes over the
// file, with its WAV reading and writing), as it does by default.
#include "velqa/engine/player/ElastiqueAudioSource.h"
#include "velqa/engine/player/ReversibleAudioSourceAdapter.h"
#include "velqa/engine/player/WarpingAudioSource.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <string>

namespace
{
constexpr double rate = 44100.0;
// A smoke run plays two seconds instead of the minute: it only shows that every case still runs.
const int minute = static_cast<int> (bench_support::argument (60 * 44100, 2 * 44100));
constexpr int block = 512;

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

double childrenCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_CHILDREN, &usage);
    const auto seconds = [] (const timeval& t) { return static_cast<double> (t.tv_sec) + 1e-6 * static_cast<double> (t.tv_usec); };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

/** 128 BPM: a kick on every beat, hats on the off-beats leaning right, a bass line and a minor
    chord changing every bar. Deterministic. */
const juce::AudioBuffer<float>& music()
{
    static const juce::AudioBuffer<float> buffer = [] {
        juce::AudioBuffer<float> b (2, minute);
        const double beat = 60.0 / 128.0 * rate;
        const double roots[] = { 110.0, 87.31, 130.81, 98.0 }; // A, F, C, G
        juce::Random noise (128);
        const double twoPi = juce::MathConstants<double>::twoPi;
        for (int i = 0; i < minute; ++i)
        {
            const double t = i / rate;
            const double inBeat = std::fmod (static_cast<double> (i), beat) / rate;
            const double root = roots[static_cast<int> (i / (4 * beat)) % 4];
            const double kick = 0.5 * std::exp (-inBeat * 18.0)
                              * std::sin (twoPi * (50.0 * inBeat + 40.0 * (1.0 - std::exp (-inBeat * 30.0)) / 30.0));
            const double offBeat = std::fmod (i + beat / 2, beat) / rate;
            const double hat = 0.12 * std::exp (-offBeat * 60.0) * (noise.nextFloat() * 2.0 - 1.0);
            const double bass = 0.15 * std::sin (twoPi * root * t);
            const double chord = 0.05
                               * (std::sin (twoPi * root * 2.0 * t) + std::sin (twoPi * root * 2.0 * 1.1892 * t)
                                  + std::sin (twoPi * root * 3.0 * t));
            b.setSample (0, i, static_cast<float> (kick + bass + chord + 0.4 * hat));
            b.setSample (1, i, static_cast<float> (kick + bass + 0.8 * chord + hat));
        }
        return b;
    }();
    return buffer;
}

/** The generated minute as a 16-bit WAV file in a private temporary file, removed at exit;
    an empty file when it could not be written. */
const juce::File& musicFile()
{
    static const juce::TemporaryFile file (".wav");
    static const bool written = [] {
        std::unique_ptr<juce::OutputStream> stream (file.getFile().createOutputStream());
        if (stream == nullptr)
            return false;
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 16, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release(); // the writer owns it now
        return writer->writeFromAudioSampleBuffer (music(), 0, minute);
    }();
    juce::ignoreUnused (written);
    return file.getFile();
}

/** The minute, looped. */
class MusicSource : public juce::AudioSource
{
public:
    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        for (int done = 0; done < info.numSamples;)
        {
            const int n = std::min (info.numSamples - done, minute - position);
            for (int c = 0; c < 2; ++c)
                info.buffer->copyFrom (c, info.startSample + done, music(), c, position, n);
            done += n;
            position = (position + n) % minute;
        }
    }

private:
    int position = 0;
};

void setLoadCounters (benchmark::State& state, double cpuSecondsPerOutputMinute)
{
    state.counters["deck_load_pct"] = 100.0 * cpuSecondsPerOutputMinute / 60.0;
    state.counters["four_decks_pct"] = 4.0 * 100.0 * cpuSecondsPerOutputMinute / 60.0;
}

void stretcher (benchmark::State& state, int mode, double speed, int semitones)
{
    music();
    for (auto _ : state)
    {
        MusicSource input;
        velqa::ElastiqueAudioSource source;
        source.setKitMode (mode);
        source.setInput (&input, false);
        source.prepareToPlay (block, rate);
        source.setSpeed (static_cast<float> (speed));
        source.getStretcher().setPitchSemitones (semitones);
        source.setPitch (source.getStretcher().getRequestedPitch());
        juce::AudioBuffer<float> out (2, block);

        const double start = threadCpuSeconds();
        for (int done = 0; done < minute; done += block)
        {
            source.beginCount();
            source.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, block));
            source.endCount();
            benchmark::DoNotOptimize (source.takeConsumed());
        }
        const double cpu = threadCpuSeconds() - start;
        state.SetIterationTime (cpu);
        setLoadCounters (state, cpu);
    }
}

bool cliInstalled()
{
    return access ("/usr/bin/rubberband", X_OK) == 0 || access ("/usr/local/bin/rubberband", X_OK) == 0;
}

void commandLine (benchmark::State& state, int engine, double speed, int semitones)
{
    if (! cliInstalled())
    {
        state.SkipWithError ("the rubberband command-line tool (rubberband-cli) is not installed");
        return;
    }
    const auto& in = musicFile();
    const juce::TemporaryFile out (".wav");

    for (auto _ : state)
    {
        // An argument vector, no shell.
        const juce::StringArray args { "rubberband",
                                       "-q",
                                       engine == 3 ? "-3" : "-2",
                                       "-t",
                                       juce::String (1.0 / speed, 6),
                                       "-p",
                                       juce::String (semitones),
                                       in.getFullPathName(),
                                       out.getFile().getFullPathName() };
        const double start = childrenCpuSeconds();
        juce::ChildProcess process;
        if (! process.start (args, 0) || ! process.waitForProcessToFinish (600000) || process.getExitCode() != 0)
        {
            state.SkipWithError ("rubberband failed");
            return;
        }
        // The tool writes a minute / speed of output.
        const double perOutputMinute = (childrenCpuSeconds() - start) * speed;
        state.SetIterationTime (perOutputMinute);
        setLoadCounters (state, perOutputMinute);
    }
}

/** The burst a deck's audio thread pays when the stretcher starts within one block (a start from
    standstill, a turn, a key shift: what the warping source does not bridge; a take-over and a
    seek are measured by the worst-block cases below): the stretcher reset, or reset and primed
    with the audio before it, then the first block, which feeds the kit's look-ahead on top.
    Measured per start, against the period of one 256-frame block at 44.1 kHz (5.8 ms). */
void takeOver (benchmark::State& state, int mode, bool primed)
{
    music();
    MusicSource input;
    velqa::ElastiqueAudioSource source;
    source.setKitMode (mode);
    source.setInput (&input, false);
    source.prepareToPlay (256, rate);
    juce::AudioBuffer<float> out (2, 256);
    for (auto _ : state)
    {
        source.setSpeed (1.001f);
        const double start = threadCpuSeconds();
        if (primed)
            source.resetFromInput (source.getPreferredLead());
        else
            source.reset();
        source.beginCount();
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 256));
        source.endCount();
        const double cpu = threadCpuSeconds() - start;
        benchmark::DoNotOptimize (source.takeConsumed());
        state.SetIterationTime (cpu);
        state.counters["block_periods"] = cpu / (256.0 / rate);
        state.counters["lead_frames"] = primed ? source.getPreferredLead() : 0;
    }
}

/** What a deck's audio thread pays per block when key lock takes over from the plain path (the
    speed leaving 1) or a seek lands while the stretcher plays (at 1.06): the deck's warping
    source, its key-locked warp mode and 256-frame blocks, each of the 24 blocks after the action
    timed on its own. The worst of them is the figure, against the 5.8 ms of one block. */
void worstBlock (benchmark::State& state, int mode, bool seek)
{
    music();
    juce::MemoryAudioSource memory (const_cast<juce::AudioBuffer<float>&> (music()), false, true);
    velqa::ReversibleAudioSourceAdapter track (&memory, false);
    velqa::WarpingAudioSource warp;
    warp.setWarpMode (1);
    warp.getStretchSource().setKitMode (mode);
    warp.prepareToPlay (256, rate);
    warp.setSource (&track, false);
    warp.setPlaying (true);
    juce::AudioBuffer<float> out (2, 256);
    const auto render = [&] { warp.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 256)); };

    warp.setSpeed (seek ? 1.06 : 1.0);
    for (int i = 0; i < 64; ++i)
        render();
    juce::int64 target = 4410;
    double worstOverAll = 0.0;
    for (auto _ : state)
    {
        if (seek)
        {
            warp.setNextReadPosition (target);
            target = 4410 + (target + 100003) % (minute / 2);
        }
        else
            warp.setSpeed (1.001);
        double worst = 0.0;
        for (int i = 0; i < 24; ++i)
        {
            const double start = threadCpuSeconds();
            render();
            worst = std::max (worst, threadCpuSeconds() - start);
        }
        state.SetIterationTime (worst);
        worstOverAll = std::max (worstOverAll, worst);
        if (! seek)
        {
            // Back on the plain path, ready for the next take-over.
            warp.setSpeed (1.0);
            for (int i = 0; i < 24; ++i)
                render();
        }
    }
    warp.setSource (nullptr, false);
    state.counters["block_periods"] = worstOverAll / (256.0 / rate);
}

struct Case
{
    const char* name;
    double speed;
    int semitones;
};

const Case cases[] = { { "speed_0.92", 0.92, 0 }, { "speed_0.94", 0.94, 0 }, { "speed_1.00", 1.0, 0 },
                       { "speed_1.06", 1.06, 0 }, { "speed_1.08", 1.08, 0 }, { "speed_1.50", 1.5, 0 },
                       { "pitch_+2", 1.0, 2 },    { "pitch_-2", 1.0, -2 } };

struct Mode
{
    const char* name;
    int mode;
};

const Mode modes[] = { { "R2", velqa::RubberBandKit::faster },
                       { "R3", velqa::RubberBandKit::finer },
                       { "R3_short_window", velqa::RubberBandKit::finerShort } };

const bool registered = [] {
    for (const auto& m : modes)
        for (const auto& c : cases)
            benchmark::RegisterBenchmark ((std::string ("stretcher/") + m.name + "/" + c.name).c_str(),
                                          [m, c] (benchmark::State& s) { stretcher (s, m.mode, c.speed, c.semitones); })
                ->UseManualTime()
                ->Iterations (bench_support::iterations (1))
                ->Unit (benchmark::kMillisecond);

    for (const auto& m : modes)
        for (const bool primed : { false, true })
            benchmark::RegisterBenchmark ((std::string ("take_over/") + m.name + (primed ? "/primed" : "/cold")).c_str(),
                                          [m, primed] (benchmark::State& s) { takeOver (s, m.mode, primed); })
                ->UseManualTime()
                ->Iterations (bench_support::iterations (20))
                ->Unit (benchmark::kMillisecond);

    for (const auto& m : modes)
        for (const bool seek : { false, true })
            benchmark::RegisterBenchmark ((std::string ("take_over/") + m.name + (seek ? "/seek" : "/bridged") + "_worst_block").c_str(),
                                          [m, seek] (benchmark::State& s) { worstBlock (s, m.mode, seek); })
                ->UseManualTime()
                ->Iterations (bench_support::iterations (20))
                ->Unit (benchmark::kMillisecond);

    for (const int engine : { 2, 3 })
        for (const auto& c : cases)
            benchmark::RegisterBenchmark ((std::string ("rubberband_cli/R") + std::to_string (engine) + "/" + c.name).c_str(),
                                          [engine, c] (benchmark::State& s) { commandLine (s, engine, c.speed, c.semitones); })
                ->UseManualTime()
                ->Iterations (bench_support::iterations (1))
                ->Unit (benchmark::kMillisecond);
    return true;
}();

} // namespace
