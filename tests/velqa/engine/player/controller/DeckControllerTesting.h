#pragma once

// A deck controller with its engine, tracks written as WAV files in a folder of the test's own,
// a device thread that renders the engine's blocks the way the sound card's thread would, and a
// listener that writes down what the deck tells.

#include "core/Realtime.h"
#include "core/StandInLog.h"
#include "settings/IntPairPropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "support/MessageLoop.h"
#include "support/TestTrack.h"
#include "tracks/CueLoops.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks-db/AnalysisResult.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "vsp/Vsp.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cmath>
#include <map>
#include <memory>
#include <thread>

namespace decktest
{

namespace Ids = tracks::TrackPropertyIds;
using P = velqa::PlayerAudioProcessor;

/** A folder of this process's own, removed with it. */
struct Folder
{
    Folder() : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-deckctl-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }
    ~Folder() { folder.deleteRecursively(); }
    juce::File folder;
};

/** A stereo 16-bit WAV of a 440 Hz sine. */
inline juce::File writeTone (const juce::File& file, double seconds, double rate = 44100.0)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 2, 16, {}, 0));
    const int total = static_cast<int> (seconds * rate);
    juce::AudioBuffer<float> buffer (2, total);

    for (int i = 0; i < total; ++i)
    {
        const float v = 0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, v);
    }

    writer->writeFromAudioSampleBuffer (buffer, 0, total);
    return file;
}

/** A track whose properties are held in memory, with cue points and an analysis result: what
    the collection's tracks answer, without a database. */
class MemoryTrack : public zindo::test::TestTrack
{
public:
    MemoryTrack (std::uint64_t trackId, const juce::String& location) : TestTrack (trackId)
    {
        setValue (Ids::fullpath, lube::Value (location));
    }

    core::Ref<tracks::CueLoops> getCueLoops() const override { return core::Ref<tracks::CueLoops> (new tracks::CueLoops (cues)); }
    void setCueLoops (const tracks::CueLoops& newCues) override
    {
        for (int i = 0; i < 32; ++i)
        {
            tracks::CueLoops::Entry entry;
            cues.remove (i);

            if (newCues.get (i, entry))
            {
                cues.set (i, entry.inMs, entry.outMs);
                cues.setName (i, entry.name);
            }
        }
    }
    core::Ref<tracks_db::AnalysisResult> getAnalysisResult (bool) override { return result; }

    tracks::CueLoops cues;
    core::Ref<tracks_db::AnalysisResult> result;
};

/** The engine with a record of the parameters set on it, in order. */
class RecordingDeck : public velqa::PlayerAudioProcessor
{
public:
    explicit RecordingDeck (int deck) : PlayerAudioProcessor (deck) {}

    void setParameter (int index, float value) ZINDO_REALTIME override
    {
        if (recording)
        {
            const core::NotRealtimeScope recordingOnly;
            sets.push_back ({ index, value });
        }
        PlayerAudioProcessor::setParameter (index, value);
    }

    bool recording = false;
    std::vector<std::pair<int, float>> sets;
};

/** The sound card's thread: renders a block of the engine every millisecond or so and keeps
    the level of the last block. */
class DeviceThread
{
public:
    explicit DeviceThread (velqa::PlayerAudioProcessor& e) : engine (e) {}
    ~DeviceThread() { stop(); }

    void start()
    {
        running = true;
        thread = std::thread ([this] {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;

            while (running.load())
            {
                buffer.clear();
                engine.processBlock (buffer, midi);
                level.store (buffer.getMagnitude (0, 0, buffer.getNumSamples()));
                ++blocks;
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        });
    }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    std::atomic<float> level { 0.0f };
    std::atomic<int> blocks { 0 };

private:
    velqa::PlayerAudioProcessor& engine;
    std::atomic<bool> running { false };
    std::thread thread;
};

/** What the deck tells, as lines of text. */
struct Events : velqa::PlayerListener
{
    void add (const juce::String& line) { lines.add (line); }

    void trackChanged (velqa::Player*) override { add ("track"); }
    void positionChanged (velqa::Player*, double ms) override { positions.push_back (ms); }
    void directionChanged (velqa::Player*, bool) override {}
    void playbackStateChanged (velqa::Player*, int state, bool) override { add ("state " + juce::String (state)); }
    void pitchChanged (velqa::Player*, double, double, bool) override {}
    void pitchModeChanged (velqa::Player*, int) override {}
    void vinylModeChanged (velqa::Player*, int) override {}
    void loopActivated (velqa::Player*) override {}
    void loopDeactivated (velqa::Player*) override {}
    void activeLoopChanged (velqa::Player*, velqa::Loop) override {}
    void bpmChanged (velqa::Player*, double) override {}
    void bendStateChanged (velqa::Player*, bool up, bool down) override
    {
        add ("bend " + juce::String (up ? 1 : 0) + juce::String (down ? 1 : 0));
    }
    void pitchStateChanged (velqa::Player*, bool up, bool down, bool) override
    {
        add ("pitch state " + juce::String (up ? 1 : 0) + juce::String (down ? 1 : 0));
    }
    void loadingStateChanged (velqa::Player*, bool loading, bool) override { add ("loading " + juce::String (loading ? 1 : 0)); }
    void externalControlModesChanged (velqa::Player*, int mode, bool, bool) override { add ("external " + juce::String (mode)); }
    void cueLoopChanged (velqa::Player*, int index, tracks::CueLoop, bool) override { cueLoops.push_back (index); }

    int count (const juce::String& line) const
    {
        int n = 0;
        for (const auto& l : lines)
            n += l == line ? 1 : 0;
        return n;
    }

    juce::StringArray lines;
    std::vector<double> positions;
    std::vector<int> cueLoops;
};

/** The settings the deck follows, declared in a store of the test's own. */
struct DeckSettings
{
    DeckSettings()
    {
        declare ("Security Mode", settings::PropertyValue (true));
        declare ("Bend Value", settings::PropertyValue (1));
        declare ("snapActive", settings::PropertyValue (true));
        declare ("snapMode", settings::PropertyValue (3));
        declare ("Played Time", settings::PropertyValue (10));
        declare ("Lead In", settings::PropertyValue (2000.0));
        declare ("Lead Out", settings::PropertyValue (5000.0));
        declare ("Smart Seek Length A", settings::PropertyValue (9));
        declare ("Smart Seek Length C", settings::PropertyValue (9));
        declare ("Start Time C", settings::PropertyValue (0.0));
        declare ("Start Time A", settings::PropertyValue (0.0));
    }

    void declare (const juce::String& name, const settings::PropertyValue& value)
    {
        settings::SettingDescriptor descriptor (nextKey);
        descriptor.declareSimple (name, value);
        store.addDescriptor (descriptor);
        keys[name] = nextKey++;
    }

    void set (const juce::String& name, const settings::PropertyValue& value) { store.setProperty (keys.at (name), value); }
    int key (const juce::String& name) const { return keys.at (name); }

    settings::SettingsManager store;
    std::map<juce::String, int> keys;
    int nextKey = 0x7e000001;
};

/** Deck A with its engine prepared at 44.1 kHz, following a settings store. */
struct DeckFixture : ::testing::Test
{
    DeckFixture()
    {
        juce::MessageManager::getInstance();
        vsp::initialise();
        velqa::MediaFormatManager::getInstance();
        engine.prepareToPlay (44100.0, 512);
        deck = std::make_unique<velqa::Player> (0);
        deck->followSettings (settingsStore.store);
        deck->setAudioProcessor (&engine);
        deck->addListener (&events);
    }

    ~DeckFixture() override
    {
        device.stop();
        deck->removeListener (&events);
        deck->setAudioProcessor (nullptr);
        deck.reset();
        engine.collectRetiredMedia();
        velqa::Player::setAlertPresenter ({});
    }

    core::Ref<MemoryTrack> track (const juce::String& name, double seconds = 4.0, std::uint64_t id = 0)
    {
        auto file = folder.folder.getChildFile (name);

        if (! file.existsAsFile() && seconds > 0.0)
            writeTone (file, seconds);

        return core::Ref<MemoryTrack> (new MemoryTrack (id != 0 ? id : static_cast<std::uint64_t> (++nextId), file.getFullPathName()));
    }

    /** Puts the track into the port with the device thread running and waits for the load. */
    bool loadThroughPort (const core::Ref<MemoryTrack>& t, int timeoutMs = 5000)
    {
        const bool wasRunning = deviceRunning;

        if (! wasRunning)
            startDevice();

        deck->getTrackPort().setValue (core::Ref<tracks::Track> (t.get()));
        const bool done = zindo::test::runMessageLoopUntil ([&] { return deck->getLoadedTrack() == t && ! deck->isLoading(); }, timeoutMs);

        // Two more blocks carry out what the load asked of the engine (its reset).
        const int seen = device.blocks.load();
        zindo::test::runMessageLoopUntil ([&] { return device.blocks.load() >= seen + 2; }, timeoutMs);

        if (! wasRunning)
            stopDevice();

        return done;
    }

    void startDevice()
    {
        device.start();
        deviceRunning = true;
    }

    void stopDevice()
    {
        device.stop();
        deviceRunning = false;
    }

    /** Renders n blocks (no device thread running) on a thread of their own, as a sound card
        would: the deck's notifications then take the audio thread's way (queued, checked by
        the real-time sanitizer) and are delivered here afterwards. */
    void render (int n = 1)
    {
        std::thread audio ([this, n] {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;

            for (int i = 0; i < n; ++i)
                engine.processBlock (buffer, midi);
        });
        audio.join();
        deck->deliverPendingCalls();
    }

    /** Runs the message loop and the deck's refresh (the refresh manager's frames, pumped by the
        test) until the condition holds. */
    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        return zindo::test::runMessageLoopUntil ([&] {
            deck->refresh (juce::Time::getMillisecondCounterHiRes());
            return condition();
        }, timeoutMs);
    }

    /** Renders blocks until the condition holds (the read-ahead thread may need a moment). */
    bool renderUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        return zindo::test::waitUntil ([&] {
            if (condition())
                return true;
            render();
            return false;
        }, timeoutMs, 1);
    }

    /** First of all: the engine and the settings start timers, and JUCE's timers stop for the
        whole process when one starts before the message manager exists. */
    struct MessageThread
    {
        MessageThread() { juce::MessageManager::getInstance(); }
    } messageThread;

    Folder folder;
    DeckSettings settingsStore;
    RecordingDeck engine { 0 };
    std::unique_ptr<velqa::Player> deck;
    Events events;
    DeviceThread device { engine };
    bool deviceRunning = false;
    int nextId = 100;
};

} // namespace decktest
