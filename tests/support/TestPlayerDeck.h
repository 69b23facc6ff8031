#pragma once

// The test deck as the session drives it: a deck engine that plays a sine (in place of the
// real block processing) while "Playback State" reads playing, with a clock that records the
// sync it is asked for, and counts of the calls the session makes. Header only; the test
// program links zindo::velqa_player.

#include "velqa/engine/player/PlayerAudioProcessor.h"

#include <atomic>
#include <cmath>

namespace zindo::test
{

/** A clock at a fixed tempo that keeps the last syncTo it was given. */
class RecordingClock : public velqa::BeatClock
{
public:
    double getPreviousGridDistance (int, double) const ZINDO_REALTIME override { return 0.0; }
    double getNextGridDistance (int, double) const ZINDO_REALTIME override { return 0.0; }
    double getNearestGridDistance (int, double) const ZINDO_REALTIME override { return 0.0; }
    double getBpm (bool) const ZINDO_REALTIME override { return 120.0; }
    bool isRunning() const ZINDO_REALTIME override { return running.load(); }
    bool isSyncSource() const ZINDO_REALTIME override { return true; }
    bool syncTo (velqa::BeatClock* reference, bool tempoOnly, int unit, bool fromSession, bool withPhase) ZINDO_REALTIME override
    {
        ++syncCalls;
        lastReference = reference;
        lastTempoOnly = tempoOnly;
        lastUnit = unit;
        lastFromSession = fromSession;
        lastWithPhase = withPhase;
        return true;
    }

    std::atomic<bool> running { false };
    std::atomic<int> syncCalls { 0 };
    velqa::BeatClock* lastReference = nullptr;
    bool lastTempoOnly = false, lastFromSession = false, lastWithPhase = false;
    int lastUnit = -1;
};

class TestPlayerDeck : public velqa::PlayerAudioProcessor
{
public:
    explicit TestPlayerDeck (int deck) : PlayerAudioProcessor (deck) {}

    /** Plays a sine of this frequency and amplitude from position 0. */
    void play (double frequencyHz, float amplitudeValue)
    {
        frequency = frequencyHz;
        amplitude = amplitudeValue;
        trackLoaded.store (true);
        clock.running.store (true);
        VelqaAudioProcessor::setParameter (playbackStateParam, 0.0f);
    }

    /** Stops and takes the track out, as an eject does. */
    void eject()
    {
        clock.running.store (false);
        trackLoaded.store (false);
        VelqaAudioProcessor::setParameter (playbackStateParam, 0.5f);
    }

    velqa::BeatClock* getBeatClock() ZINDO_REALTIME override { return &clock; }

    void copyStateFrom (velqa::PlayerAudioProcessor& source) ZINDO_REALTIME override
    {
        ++copies;
        PlayerAudioProcessor::copyStateFrom (source);
    }

    void seekTo (double target, int mode, bool flag) ZINDO_REALTIME override
    {
        ++seeks;
        lastSeekMode = mode;
        PlayerAudioProcessor::seekTo (target, mode, flag);
    }

    void takeOverPendingBeatGrid() ZINDO_REALTIME override { ++gridTakes; }
    void idle() ZINDO_REALTIME override { ++idles; }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override
    {
        ++renders;
        juce::ignoreUnused (midi);
        // The real deck renders a loaded track; this one has none and plays its own sine.
        buffer.clear();
        if (! clock.running.load() || buffer.getNumChannels() < 2)
            return;
        double at = positionMs.load() * deckSampleRate / 1000.0;
        const double step = 2.0 * juce::MathConstants<double>::pi * frequency / deckSampleRate;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float value = amplitude * static_cast<float> (std::sin (step * (at + i)));
            buffer.setSample (0, i, value);
            buffer.setSample (1, i, value);
        }
        positionMs.store ((at + buffer.getNumSamples()) * 1000.0 / deckSampleRate);
    }

    RecordingClock clock;
    double frequency = 1000.0;
    float amplitude = 0.0f;
    std::atomic<int> copies { 0 }, seeks { 0 }, lastSeekMode { -1 }, gridTakes { 0 }, idles { 0 }, renders { 0 };
};

} // namespace zindo::test
