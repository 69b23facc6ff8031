// The time from putting a track into a deck's port to the deck telling loadingStateChanged
// (false): the reader opening on the pool, the media source, the engine taking it over at its
// next block (a device thread renders every 0.5 ms here) and the deck's reset and cue points.
// Each iteration unloads first, so that every load opens its reader again.

#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/engine/media/MP3AudioFormatMPG123.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "vsp/Vsp.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include "BenchSmoke.h"
#include "ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace
{

class BenchTrack : public tracks::Track
{
public:
    explicit BenchTrack (const juce::String& location) : Track (nullptr) { path = lube::Value (location); }
    lube::Id getId() const override { return 42; }
    void getDisplayText (juce::String& text) const override { text = "Bench"; }
    bool isPropertyEditable (lube::Id) const override { return false; }
    const lube::Value& getValue (lube::Id property) const override
    {
        return property == tracks::TrackPropertyIds::fullpath ? path : none;
    }
    bool doSetValue (lube::Id, const lube::Value&) override { return false; }

private:
    lube::Value path, none;
};

struct Loaded : velqa::PlayerListener
{
    void trackChanged (velqa::Player*) override {}
    void positionChanged (velqa::Player*, double) override {}
    void directionChanged (velqa::Player*, bool) override {}
    void playbackStateChanged (velqa::Player*, int, bool) override {}
    void pitchChanged (velqa::Player*, double, double, bool) override {}
    void pitchModeChanged (velqa::Player*, int) override {}
    void vinylModeChanged (velqa::Player*, int) override {}
    void loopActivated (velqa::Player*) override {}
    void loopDeactivated (velqa::Player*) override {}
    void activeLoopChanged (velqa::Player*, velqa::Loop) override {}
    void bpmChanged (velqa::Player*, double) override {}
    void loadingStateChanged (velqa::Player*, bool loading, bool hasMedia) override
    {
        if (! loading && hasMedia)
            done = true;
    }
    bool done = false;
};

juce::File tempFile (const juce::String& name)
{
    // Made before the files' own statics, so removed after them at exit.
    static const bench_support::ScratchFolder scratch ("zindo-load-bench");
    return scratch.file (name);
}

juce::File makeWav()
{
    static const auto file = [] {
        auto f = tempFile ("tone.wav");
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (f.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
        juce::AudioBuffer<float> buffer (2, 44100 * 30);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, 0.3f * std::sin (0.06f * static_cast<float> (i))), buffer.setSample (1, i, buffer.getSample (0, i));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        return f;
    }();
    return file;
}

juce::File makeMp3()
{
    static const auto file = [] {
        auto f = tempFile ("ten-minutes.mp3");
        juce::ChildProcess ffmpeg;
        juce::StringArray args { "ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "sine=frequency=440:duration=600", "-ac", "2", "-ar", "44100", "-b:a", "320k",
                                 f.getFullPathName() };
        if (ffmpeg.start (args))
            ffmpeg.waitForProcessToFinish (300000);
        return f;
    }();
    return file;
}

void load (benchmark::State& state, const juce::File& file)
{
    juce::MessageManager::getInstance();
    vsp::initialise();
    static const bool formats = [] {
        velqa::MediaFormatManager::FormatPlugIns plugIns;
        plugIns.createMp3Format = [] { return std::make_unique<velqa::MP3AudioFormatMPG123>(); };
        velqa::MediaFormatManager::setFormatPlugIns (std::move (plugIns));
        return true;
    }();
    juce::ignoreUnused (formats);

    if (! file.existsAsFile())
    {
        state.SkipWithError ("no track (is ffmpeg installed?)");
        return;
    }

    velqa::PlayerAudioProcessor engine (0);
    engine.prepareToPlay (44100.0, 512);
    velqa::Player deck (0);
    deck.setAudioProcessor (&engine);
    Loaded loaded;
    deck.addListener (&loaded);

    std::atomic<bool> running { true };
    std::thread device ([&] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        while (running.load())
        {
            engine.processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    for (auto _ : state)
    {
        // Each load a new track object, so that none is a reload of the one on the deck.
        core::Ref<tracks::Track> track (new BenchTrack (file.getFullPathName()));
        loaded.done = false;
        const auto start = std::chrono::steady_clock::now();
        deck.getTrackPort().setValue (track);

        while (! loaded.done)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());

        state.PauseTiming();
        deck.unloadTrack (nullptr, true, false, false, true, true);
        state.ResumeTiming();
    }

    running = false;
    device.join();
    deck.removeListener (&loaded);
    deck.setAudioProcessor (nullptr);
    engine.collectRetiredMedia();
}

void loadWavHeldInMemory (benchmark::State& state) { load (state, makeWav()); }
void loadTenMinuteMp3 (benchmark::State& state) { load (state, makeMp3()); }

} // namespace

BENCHMARK (loadWavHeldInMemory)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (20));
BENCHMARK (loadTenMinuteMp3)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (5));
