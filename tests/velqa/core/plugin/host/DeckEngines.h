#pragma once

// The session's decks A and B with real deck engines, rendered by a thread of the test's own as
// the sound card's thread would: a track put into a deck loads and plays; a stopped thread is a
// stalled sound card, under which a deck can neither take nor let go of media.

#include "support/MessageLoop.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "vsp/Vsp.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace zindo::test
{

class DeckEngines
{
public:
    DeckEngines()
    {
        vsp::initialise();
        velqa::MediaFormatManager::getInstance();
        for (int deck = 0; deck < 2; ++deck)
        {
            engines[(size_t) deck] = std::make_unique<velqa::PlayerAudioProcessor> (deck);
            engines[(size_t) deck]->prepareToPlay (44100.0, 512);
            decks.getPlayer (deck)->setAudioProcessor (engines[(size_t) deck].get());
        }
        start();
    }

    ~DeckEngines()
    {
        for (int deck = 0; deck < 2; ++deck)
            decks.getPlayer (deck)->unloadTrack();
        stop();
        for (int deck = 0; deck < 2; ++deck)
        {
            decks.getPlayer (deck)->setAudioProcessor (nullptr);
            engines[(size_t) deck]->collectRetiredMedia();
        }
    }

    velqa::Player& deck (int index) const { return *decks.getPlayer (index); }

    void start()
    {
        running = true;
        thread = std::thread ([this] {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            while (running.load())
            {
                for (auto& engine : engines)
                {
                    buffer.clear();
                    engine->processBlock (buffer, midi);
                }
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

    /** Puts the track into the deck's port and waits for the deck to hold it. */
    bool load (int index, const core::Ref<tracks::Track>& track)
    {
        deck (index).getTrackPort().setValue (track);
        return waitForTrack (index, track);
    }

    bool waitForTrack (int index, const core::Ref<tracks::Track>& track)
    {
        auto& player = deck (index);
        return runMessageLoopUntil ([&] { return player.getLoadedTrack() == track && ! player.isLoading(); }, 10000);
    }

private:
    velqa::SessionDecks decks;
    std::array<std::unique_ptr<velqa::PlayerAudioProcessor>, 2> engines;
    std::atomic<bool> running { false };
    std::thread thread;
};

/** A second of silence, 44.1 kHz stereo, in a WAV file. */
inline juce::File writeSilence (const juce::File& file)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
    juce::AudioBuffer<float> silence (2, 44100);
    silence.clear();
    writer->writeFromAudioSampleBuffer (silence, 0, silence.getNumSamples());
    return file;
}

} // namespace zindo::test
