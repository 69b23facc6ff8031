// The scrolling waveform: folding decoded blocks into waxels, filling a window from a file,
// painting a full view, and four decks' waveforms scrolling at 60 frames per second on the X
// display (xvfb-run), as the share of one core the message thread spends on them.

#include "NeedsDisplay.h"
#include "BenchSmoke.h"
#include "ShareOfCore.h"
#include "core/DisplaySession.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/ui/player/TimeLinePlayer.h"
#include "velqa/ui/player/WaxelPainters.h"
#include "velqa/ui/player/WaxelReader.h"
#include "vsp/Vsp.h"
#include "ScratchFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

namespace juce
{
// JUCE's own wait for the next message, as its dispatch loop runs it in the program (the loop
// of runDispatchLoopUntil sleeps a millisecond whenever nothing is queued).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using namespace velqa;

float toneAt (std::int64_t n)
{
    const float envelope = (n / 11025) % 2 == 0 ? 0.8f : 0.1f;
    return envelope * (float) std::sin (0.0627 * (double) n);
}

juce::AudioBuffer<float> toneBlock (std::int64_t start, int length)
{
    juce::AudioBuffer<float> block (2, length);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            block.setSample (ch, i, toneAt (start + i) * (ch == 0 ? 1.0f : 0.9f));
    return block;
}

/** A full window of waxels of 100 samples: 1920 pixels at 10 ms per pixel, three times over. */
WaxelBuffer fullBuffer()
{
    WaxelBuffer buffer;
    buffer.clear (100);
    std::int64_t start = 0;
    buffer.alignStartSample (start);
    int length = 3 * 1920 * 441;
    buffer.alignNumSamples (length);

    for (int done = 0; done < length; done += 32768)
    {
        const int n = std::min (32768, length - done);
        auto block = toneBlock (done, n);
        buffer.addSamples (block, 0, n, done);
    }
    return buffer;
}

ColourMap someColours()
{
    ColourMap map;
    for (int k = 0; k <= 3 * 1920 * 2; ++k)
        map.set (k * 5.0, juce::Colour ((juce::uint8) (k * 7), (juce::uint8) (255 - k % 200), (juce::uint8) 120));
    return map;
}

//==============================================================================
// Stereo blocks of 32768 samples (the asynchronous reader's parts) folded into waxels of 100.
void BM_WaxelBufferAddSamples (benchmark::State& state)
{
    vsp::initialise();
    const int blockLength = 32768;
    const auto source = toneBlock (0, blockLength);
    auto block = source;
    WaxelBuffer buffer;
    buffer.clear (100);
    std::int64_t start = 0;
    buffer.alignStartSample (start);
    int length = 64 * blockLength;
    buffer.alignNumSamples (length);
    std::int64_t position = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        block.makeCopyOf (source, true);
        if (position + blockLength > length)
        {
            buffer.clear (100);
            std::int64_t s = 0;
            buffer.alignStartSample (s);
            buffer.alignNumSamples (length);
            position = 0;
        }
        state.ResumeTiming();

        buffer.addSamples (block, 0, blockLength, position);
        position += blockLength;
    }

    state.SetItemsProcessed (state.iterations() * blockLength);
}
BENCHMARK (BM_WaxelBufferAddSamples)->Unit (benchmark::kMicrosecond);

//==============================================================================
/** Writes a 5-minute stereo WAV of the tone (16 bit, 44.1 kHz) once per run. */
juce::File fiveMinuteTrack()
{
    static const bench_support::ScratchFolder scratch ("waveforms-bench");
    static const juce::File file = [] {
        auto f = scratch.file ("tone.wav");
        juce::FileOutputStream* out = new juce::FileOutputStream (f);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (out, 44100.0, 2, 16, {}, 0));
        const std::int64_t total = 44100 * 300;
        for (std::int64_t done = 0; done < total; done += 32768)
        {
            const int n = (int) std::min<std::int64_t> (32768, total - done);
            auto block = toneBlock (done, n);
            writer->writeFromAudioSampleBuffer (block, 0, n);
        }
        return f;
    }();
    return file;
}

struct WindowListener : WaxelReaderListener
{
    void waxelsChanged (WaxelReader* reader, core::Segment range) override
    {
        if (range.isEmptyRange() && ! reader->isPending() && reader->getUnread().isEmpty())
            done = true;
    }
    bool done = false;
};

// The whole 5-minute track as the reader's window at 10 ms per pixel, from the file: decoding
// (through the block cache and the shared reading thread) and waxels. The peer is sox's own
// statistics pass over the same file (decoding, minimum, maximum and RMS).
void BM_FillWindowFromAFiveMinuteWav (benchmark::State& state)
{
    vsp::initialise();
    juce::ScopedJuceInitialiser_GUI gui;
    const auto file = fiveMinuteTrack();

    double soxMs = 0.0;
    {
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        juce::ChildProcess sox;
        if (sox.start (juce::StringArray { "sox", file.getFullPathName(), "-n", "stats" }, 0))
            sox.waitForProcessToFinish (60000);
        soxMs = juce::Time::getMillisecondCounterHiRes() - t0;
    }

    double totalMs = 0.0;

    for (auto _ : state)
    {
        auto* wav = juce::WavAudioFormat().createReaderFor (new juce::FileInputStream (file), true);
        MediaSource source (new ExtendedStreamedAudioFormatReader (wav));
        WaxelReader reader;
        WindowListener listener;
        reader.addListener (&listener);
        reader.setTimeScale (10.0);

        const double t0 = juce::Time::getMillisecondCounterHiRes();
        reader.setSource (&source, source.getLengthMs());
        while (! listener.done)
            juce::dispatchNextMessageOnSystemQueue (false);
        const double elapsed = juce::Time::getMillisecondCounterHiRes() - t0;
        totalMs += elapsed;
        state.SetIterationTime (elapsed / 1000.0);
        reader.removeListener (&listener);
        reader.setSource (nullptr, 0.0);
    }

    state.counters["sox_stats_ms"] = soxMs;
    state.counters["ratio_to_sox"] = totalMs / (double) state.iterations() / soxMs;
}
BENCHMARK (BM_FillWindowFromAFiveMinuteWav)
    ->Iterations (bench_support::iterations (5))
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);

//==============================================================================
// One 1920 x 100 view painted from a full buffer: straight into the pixels of an image, and
// through a juce::Graphics of JUCE's software renderer (the painter's image, then one blit).
void BM_PaintFullView (benchmark::State& state)
{
    vsp::initialise();
    const bool throughGraphics = state.range (0) != 0;
    const auto buffer = fullBuffer();
    ShadingWaxelPainter painter;
    painter.setSampleRate (44100.0);
    painter.setColourMap (someColours(), 0.0);

    juce::Image image (juce::Image::ARGB, 1920, 100, true, juce::SoftwareImageType());
    double start = 19200.0;

    for (auto _ : state)
    {
        if (throughGraphics)
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (21, 21, 21));
            painter.paint (g, { 0, 0, 1920, 100 }, buffer, start, 19200.0, 10.0);
        }
        else
        {
            juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
            WaxelCanvas canvas (data, {});
            canvas.clear();
            painter.paint (canvas, { 0, 0, 1920, 100 }, buffer, start, 19200.0, 10.0);
        }

        start += 10.0;
        if (start > 30000.0)
            start = 19200.0;
    }
}
BENCHMARK (BM_PaintFullView)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

//==============================================================================
/** One deck's scrolling waveform: a layer that paints a full buffer, in a time-line player. */
struct DeckWaveform : TimeLine
{
    DeckWaveform() : buffer (fullBuffer())
    {
        painter.setSampleRate (44100.0);
        painter.setColourMap (someColours(), 0.0);
    }

    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override
    {
        painter.paint (g, area, buffer, start, length, getTimeScale());
    }

    WaxelBuffer buffer;
    ShadingWaxelPainter painter;
};

struct FourDecks : juce::Component, juce::Timer
{
    FourDecks()
    {
        for (int d = 0; d < 4; ++d)
        {
            auto& deck = decks[static_cast<std::size_t> (d)];
            deck.player = std::make_unique<TimeLinePlayer> (true);
            deck.player->setTimeLine (&deck.waveform);
            addAndMakeVisible (*deck.player);
            deck.player->setBounds (0, d * 110, 1920, 100);
        }

        setBounds (0, 0, 1920, 440);
        setOpaque (true);
        addToDesktop (0);
        setVisible (true);
    }

    ~FourDecks() override { stopTimer(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (21, 21, 21)); }

    // One frame: every deck moves on by a frame's playing time, then the refresh pass.
    void timerCallback() override
    {
        ++frames;

        if (! idle)
            for (int d = 0; d < 4; ++d)
                decks[static_cast<std::size_t> (d)].player->setCurrentTime (20000.0 + d * 500.0 + frames * 1000.0 / 60.0);

        RefreshManager::getClock()->timerCallback();
    }

    struct Deck
    {
        DeckWaveform waveform;
        std::unique_ptr<TimeLinePlayer> player;
    };

    std::array<Deck, 4> decks;
    int frames = 0;
    bool idle = false;
};

void BM_FourScrollingWaveformsAt60Hz (benchmark::State& state)
{
    if (! core::openDisplaySession())
    {
        bench_support::skipWantingADisplay (state, "no X display: run under xvfb-run");
        return;
    }

    vsp::initialise();
    juce::ScopedJuceInitialiser_GUI gui;
    const int seconds = static_cast<int> (bench_support::argument (state.range (0), 1));

    // The manager's own timer is stopped: the benchmark's 60 Hz timer drives the frames.
    RefreshManager::getClock()->juce::Timer::stopTimer();


    for (auto _ : state)
    {
        FourDecks desk;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        const double loopOnly = waveform_bench::shareOfCoreAt60Hz (desk, true, seconds);
        const double scrolling = waveform_bench::shareOfCoreAt60Hz (desk, false, seconds);

        state.counters["frames"] = desk.frames;
        state.counters["loop_only_cpu_pct_of_core"] = loopOnly;
        state.counters["scrolling_cpu_pct_of_core"] = scrolling;
        state.counters["waveforms_cpu_pct_of_core"] = scrolling - loopOnly;
    }
}
BENCHMARK (BM_FourScrollingWaveformsAt60Hz)->Arg (5)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

} // namespace
