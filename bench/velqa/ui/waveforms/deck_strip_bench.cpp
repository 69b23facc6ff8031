// The deck's waveform strip with every layer and its tile cache: one tile render, one frame's
// paint from the cached tiles, and four 1920 x 120 strips scrolling at 60 frames per second on
// the X display (xvfb-run), as the share of one core the message thread spends on them.

#include "NeedsDisplay.h"
#include "BenchSmoke.h"
#include "ShareOfCore.h"
#include "core/DisplaySession.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/ui/player/WaveformView.h"
#include "vsp/Vsp.h"
#include "ScratchFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

namespace
{
using namespace velqa;

/** A 3-minute stereo WAV of tone bursts, written once per run. */
juce::File burstTrack()
{
    static const bench_support::ScratchFolder scratch ("deck-strip-bench");
    static const juce::File file = [] {
        auto f = scratch.file ("bursts.wav");
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (f), 44100.0, 2, 16, {}, 0));
        const std::int64_t total = 44100 * 180;
        juce::AudioBuffer<float> block (2, 32768);
        for (std::int64_t done = 0; done < total; done += 32768)
        {
            const int n = (int) std::min<std::int64_t> (32768, total - done);
            for (int i = 0; i < n; ++i)
            {
                const auto k = done + i;
                const float v = (k / 11025) % 2 == 0 ? 0.8f * (float) std::sin (0.0627 * (double) k) : 0.0f;
                block.setSample (0, i, v);
                block.setSample (1, i, v);
            }
            writer->writeFromAudioSampleBuffer (block, 0, n);
        }
        return f;
    }();
    return file;
}

/** JUCE's GUI side for the whole program: the refresh manager is deleted at JUCE's shutdown
    and never made again, so it must not end between benchmarks. */
void keepGuiUp()
{
    // Kept to the end of the process: ending it among the static destructors would run JUCE's
    // shutdown after parts of it are gone.
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (gui);
}

ColourMap someColours()
{
    ColourMap map;
    for (int k = 0; k <= 180 * 4; ++k)
        map.set (k * 250.0, k % 2 == 0 ? juce::Colour (240, 200, 48) : juce::Colour (240, 135, 48));
    return map;
}

/** One deck's strip without a deck: its waveform reads the file, with a loop, a cue point and
    three locators set. */
struct Strip
{
    Strip()
        : source (new ExtendedStreamedAudioFormatReader (juce::WavAudioFormat().createReaderFor (new juce::FileInputStream (burstTrack()), true))),
          view (juce::Colour (240, 200, 48), nullptr)
    {
        auto& timeLine = view.getTimeLine();
        timeLine.getWaveform().setMediaSource (&source);
        timeLine.getWaveform().setColourMap (someColours(), 0.0);
        timeLine.getLeads().setMediaSource (&source);
        Loop loop;
        loop.set (30000.0, 2000.0);
        loop.setActive (true);
        timeLine.getActiveLoop().activeLoopChanged (loop);
        for (int i = 1; i <= 3; ++i)
            timeLine.getLocator (i).getMarker().update (25000.0 + 3000.0 * i, false, true);
        timeLine.getCue().getMarker().update (20000.0, false, true);
    }

    bool isRead() { return ! view.getTimeLine().getWaveform().getReader().isPending(); }

    MediaSource source;
    WaveformView view;
};

void waitUntilRead (Strip& strip)
{
    for (int i = 0; i < 20000 && ! strip.isRead(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

/** A 1920 x 120 strip at 30 s, its window read. */
std::unique_ptr<Strip> readStrip()
{
    vsp::initialise();
    keepGuiUp();
    auto strip = std::make_unique<Strip>();
    strip->view.setSize (1920, 120);
    strip->view.positionChanged (nullptr, 30000.0);
    strip->view.getPlayer().refresh (0.0);
    waitUntilRead (*strip);
    return strip;
}

//==============================================================================
// One tile of a 1920 x 120 strip at 10 ms per pixel, every layer drawn.
void BM_OneTileRender (benchmark::State& state)
{
    auto strip = readStrip();

    auto& timeLine = strip->view.getTimeLine();
    juce::Image frame (juce::Image::ARGB, 1920, 120, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        state.PauseTiming();
        timeLine.getCue().getMarker().notifyRangeChanged ({});   // a layer's change drops the tiles
        state.ResumeTiming();

        // The view starts on a tile: one render.
        juce::Graphics g (frame);
        timeLine.paintIfVisible (g, { 0, 0, 1920, 120 }, 20000.0, 19200.0);
    }

    state.counters["tile_renders_per_paint"] = benchmark::Counter ((double) timeLine.getNumTileRenders() / (double) state.iterations());
}
BENCHMARK (BM_OneTileRender)->Unit (benchmark::kMillisecond);

// A frame of a scrolling strip once its tiles are cached: two blits.
void BM_FrameFromCachedTiles (benchmark::State& state)
{
    auto strip = readStrip();

    auto& timeLine = strip->view.getTimeLine();
    juce::Image frame (juce::Image::ARGB, 1920, 120, true, juce::SoftwareImageType());
    double start = 20000.0;

    {
        juce::Graphics g (frame);
        timeLine.paintIfVisible (g, { 0, 0, 1920, 120 }, start + 9600.0, 19200.0);
    }
    const int renders = timeLine.getNumTileRenders();

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        g.fillAll (juce::Colour (21, 21, 21));
        timeLine.paintIfVisible (g, { 0, 0, 1920, 120 }, start + std::fmod (state.iterations() * 10.0, 9600.0), 19200.0);
    }

    state.counters["tile_renders"] = timeLine.getNumTileRenders() - renders;
}
BENCHMARK (BM_FrameFromCachedTiles)->Unit (benchmark::kMicrosecond);

//==============================================================================
struct FourStrips : juce::Component, juce::Timer
{
    FourStrips()
    {
        for (int d = 0; d < 4; ++d)
        {
            strips[(size_t) d] = std::make_unique<Strip>();
            auto& view = strips[(size_t) d]->view;
            addAndMakeVisible (view);
            view.setBounds (0, d * 130, 1920, 120);
            view.positionChanged (nullptr, 30000.0 + d * 500.0);
        }

        setBounds (0, 0, 1920, 520);
        setOpaque (true);
        addToDesktop (0);
        setVisible (true);
    }

    ~FourStrips() override { stopTimer(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (21, 21, 21)); }

    void timerCallback() override
    {
        ++frames;

        if (! idle)
            for (int d = 0; d < 4; ++d)
                strips[(size_t) d]->view.positionChanged (nullptr, 30000.0 + d * 500.0 + frames * 1000.0 / 60.0);

        RefreshManager::getClock()->timerCallback();
    }

    std::array<std::unique_ptr<Strip>, 4> strips;
    int frames = 0;
    bool idle = false;
};

void BM_FourDeckStripsAt60Hz (benchmark::State& state)
{
    if (! core::openDisplaySession())
    {
        bench_support::skipWantingADisplay (state, "no X display: run under xvfb-run");
        return;
    }

    vsp::initialise();
    keepGuiUp();
    const int seconds = static_cast<int> (bench_support::argument (state.range (0), 1));
    RefreshManager::getClock()->juce::Timer::stopTimer();


    for (auto _ : state)
    {
        FourStrips desk;
        for (auto& strip : desk.strips)
            waitUntilRead (*strip);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        const double loopOnly = waveform_bench::shareOfCoreAt60Hz (desk, true, seconds);
        const double scrolling = waveform_bench::shareOfCoreAt60Hz (desk, false, seconds);

        int renders = 0;
        for (auto& strip : desk.strips)
            renders += strip->view.getTimeLine().getNumTileRenders();

        state.counters["frames"] = desk.frames;
        state.counters["tile_renders"] = renders;
        state.counters["loop_only_cpu_pct_of_core"] = loopOnly;
        state.counters["scrolling_cpu_pct_of_core"] = scrolling;
        state.counters["strips_cpu_pct_of_core"] = scrolling - loopOnly;
    }
}
BENCHMARK (BM_FourDeckStripsAt60Hz)->Arg (5)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

} // namespace
