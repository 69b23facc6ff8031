// The peer of the overview's recomputation (BM_OverviewRecompute in overview_bench.cpp, target at
// most 0.1 x this peer's time): ffmpeg drawing the whole file's waveform picture,
//   ffmpeg -i track.wav -filter_complex showwavespic=s=1000x60 -frames:v 1 ref.png
// on a generated 10-minute mono track (44.1 kHz) of quiet noise with loud bursts; the time is
// ffmpeg's whole run. Beside it, the overview of the same track, from the peaks our sampler
// writes while the track is decoded, is checked against ffmpeg's picture: every loud column of
// ours lies within 1 pixel of a loud column of ffmpeg's, and the other way round (counters
// "ourLoud", "ffmpegLoud", "unmatched"; a mismatch fails the run).

#include "BenchSmoke.h"
#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "velqa/core/audio/analysis/PeakSampleWriter.h"
#include "velqa/ui/player/NewPeakTimeLine.h"
#include "vsp/Vsp.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using namespace velqa;

constexpr double rate = 44100.0;
constexpr int columns = 1000;
constexpr int height = 60;
constexpr double grainMs = 5.0;

struct PeerTrack
{
    PeerTrack()
    {
        vsp::initialise();
        folder.createDirectory();
        const int seconds = (int) bench_support::argument (600, 20);
        samples.resize ((size_t) (seconds * rate));

        // Quiet noise, with a loud second every 37 s (every 3 s in a smoke run).
        juce::Random random (7);
        const double burstEvery = seconds >= 100 ? 37.0 : 3.0;
        for (size_t i = 0; i < samples.size(); ++i)
        {
            const double t = double (i) / rate;
            const bool loud = std::fmod (t, burstEvery) >= burstEvery - 1.0;
            samples[i] = (random.nextFloat() * 2.0f - 1.0f) * (loud ? 0.9f : 0.05f);
        }

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> out (wavFile().createOutputStream().release());
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), rate, 1, 16, {}, 0));
        if (writer == nullptr)
            std::abort();
        out.release();
        const float* channels[] = { samples.data() };
        writer->writeFromFloatArrays (channels, 1, (int) samples.size());
    }

    ~PeerTrack() { folder.deleteRecursively(); }

    juce::File wavFile() const { return folder.getChildFile ("track.wav"); }
    juce::File picture() const { return folder.getChildFile ("ref.png"); }

    /** ffmpeg's whole run; false when it is missing or failed. */
    bool runFfmpeg() const
    {
        picture().deleteFile();
        juce::ChildProcess ffmpeg;
        if (! ffmpeg.start (juce::StringArray { "ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", wavFile().getFullPathName(),
                                                "-filter_complex", "showwavespic=s=1000x60", "-frames:v", "1",
                                                picture().getFullPathName() },
                            0))
            return false;
        return ffmpeg.waitForProcessToFinish (120000) && ffmpeg.getExitCode() == 0 && picture().existsAsFile();
    }

    /** Our columns: the sampler's peaks as the analysis writes them, drawn by the overview. */
    std::vector<float> ourColumns() const
    {
        const int perPeak = (int) std::lround (grainMs * rate / 1000.0);
        const int count = (int) (samples.size() / (size_t) perPeak) + 1;
        auto buffer = std::make_unique<AudioPeakSampleBuffer> (2, count);
        PeakSampleWriter writer;
        writer.start (count, rate, buffer.get(), perPeak);
        writer.process (samples.data(), (int) samples.size());

        NewPeakTimeLine peaks;
        const double length = double (samples.size()) / rate * 1000.0;
        peaks.setTrackLength (length);
        peaks.setPeakGrain (length / count);
        peaks.setTimeScale (length / columns);
        peaks.setPeakBuffer (std::move (buffer), count);
        juce::Image target (juce::Image::ARGB, columns, height, true);
        juce::Graphics g (target);
        peaks.paintIfVisible (g, target.getBounds(), 0.0, length);
        return peaks.getColumns();
    }

    std::vector<float> samples;
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("overview-peer", "") };
};

/** Columns whose drawn extent passes half of the loudest. */
std::vector<bool> loudColumns (const std::vector<float>& extent)
{
    float largest = 0.0f;
    for (float v : extent)
        largest = std::max (largest, v);
    std::vector<bool> loud (extent.size());
    for (size_t x = 0; x < extent.size(); ++x)
        loud[x] = largest > 0.0f && extent[x] > 0.5f * largest;
    return loud;
}

/** ffmpeg's picture: per column, how many pixels it painted. */
std::vector<float> ffmpegColumns (const juce::File& png)
{
    const auto image = juce::ImageFileFormat::loadFrom (png);
    std::vector<float> extent ((size_t) image.getWidth(), 0.0f);
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 0 && image.getPixelAt (x, y).getBrightness() > 0.05f)
                extent[(size_t) x] += 1.0f;
    return extent;
}

int unmatched (const std::vector<bool>& from, const std::vector<bool>& to)
{
    int misses = 0;
    for (size_t x = 0; x < from.size(); ++x)
    {
        if (! from[x])
            continue;
        bool near = false;
        for (int d = -1; d <= 1; ++d)
        {
            const auto k = (long) x + d;
            near = near || (k >= 0 && k < (long) to.size() && to[(size_t) k]);
        }
        misses += near ? 0 : 1;
    }
    return misses;
}

void BM_OverviewPeerFfmpeg (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PeerTrack track;
    for (auto _ : state)
        if (! track.runFfmpeg())
        {
            state.SkipWithError ("ffmpeg did not draw the picture");
            return;
        }

    const auto ours = loudColumns (track.ourColumns());
    const auto theirs = loudColumns (ffmpegColumns (track.picture()));
    if (theirs.size() != ours.size())
    {
        state.SkipWithError ("ffmpeg's picture is not 1000 columns wide");
        return;
    }

    const int misses = unmatched (ours, theirs) + unmatched (theirs, ours);
    state.counters["ourLoud"] = (double) std::count (ours.begin(), ours.end(), true);
    state.counters["ffmpegLoud"] = (double) std::count (theirs.begin(), theirs.end(), true);
    state.counters["unmatched"] = misses;
    if (misses > 0)
        state.SkipWithError ("loud columns differ from ffmpeg's by more than a pixel");
}
BENCHMARK (BM_OverviewPeerFfmpeg)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));

} // namespace
