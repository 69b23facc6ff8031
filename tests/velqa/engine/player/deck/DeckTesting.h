#pragma once

// A deck driven block by block with no audio device, over tracks written as WAV files in a
// temporary folder of this process and held in memory the way the program holds them.

#include "support/MessageLoop.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "vsp/Vsp.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace decktest
{

using Deck = velqa::PlayerAudioProcessor;

/** A folder of this process's own, removed with it. */
struct TempFolder
{
    TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-deck-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File folder;
};

/** Writes a stereo WAV of `seconds` whose sample n is value (n) in both channels. */
inline juce::File writeWav (const juce::File& file, double seconds, const std::function<float (juce::int64)>& value,
                            double rate = 44100.0, int bits = 16)
{
    juce::WavAudioFormat wav;
    auto stream = file.createOutputStream();
    EXPECT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, bits, {}, 0));
    EXPECT_NE (writer, nullptr);
    stream.release();

    const auto total = static_cast<juce::int64> (std::llround (seconds * rate));
    juce::AudioBuffer<float> chunk (2, 8192);
    for (juce::int64 at = 0; at < total; at += chunk.getNumSamples())
    {
        const int n = static_cast<int> (std::min<juce::int64> (chunk.getNumSamples(), total - at));
        for (int i = 0; i < n; ++i)
        {
            const float v = value (at + i);
            chunk.setSample (0, i, v);
            chunk.setSample (1, i, v);
        }
        writer->writeFromAudioSampleBuffer (chunk, 0, n);
    }
    return file;
}

/** A sine of that frequency and amplitude. */
inline juce::File writeTone (const juce::File& file, double seconds, double frequency, float amplitude = 0.5f, double rate = 44100.0)
{
    const double step = 2.0 * juce::MathConstants<double>::pi * frequency / rate;
    return writeWav (file, seconds, [=] (juce::int64 n) { return amplitude * static_cast<float> (std::sin (step * static_cast<double> (n))); }, rate);
}

/** The file's media source, held whole in memory and loaded. */
template <typename Source = velqa::MediaSource>
std::unique_ptr<Source> openInMemory (const juce::File& file)
{
    juce::WavAudioFormat wav;
    auto* reader = wav.createReaderFor (file.createInputStream().release(), true);
    EXPECT_NE (reader, nullptr);
    auto* extended = new velqa::ExtendedCachedAudioFormatReader (reader);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] {
        bool complete = false;
        extended->getLoadedRange (complete);
        return complete;
    }, 20000));
    return std::make_unique<Source> (extended);
}

/** A deck prepared at a rate and block size, with a buffer to render into. */
struct OfflineDeck
{
    explicit OfflineDeck (double rate = 44100.0, int blockSize = 512)
        : sampleRate (rate), block (blockSize), buffer (2, blockSize)
    {
        vsp::initialise();
        deck.prepareToPlay (rate, blockSize);
    }

    /** Hands the track over and lets one block take it. */
    void load (std::unique_ptr<velqa::MediaSource> media)
    {
        deck.setMedia (std::move (media));
        render();
    }

    void set (int parameter, float value) { deck.setParameter (parameter, value); }
    void play() { set (Deck::playbackStateParam, 0.0f); }
    float get (int parameter) { return deck.getParameter (parameter); }

    /** One block of n samples (the prepared size by default) into `buffer`. */
    void render (int n = -1)
    {
        buffer.setSize (2, n < 0 ? block : n, false, false, true);
        juce::MidiBuffer midi;
        deck.processBlock (buffer, midi);
    }

    /** Blocks adding up to at least `samples`, channel 0 appended to the answer. */
    std::vector<float> renderSamples (int samples)
    {
        std::vector<float> out;
        out.reserve (static_cast<size_t> (samples + block));
        while (static_cast<int> (out.size()) < samples)
        {
            render();
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }
        return out;
    }

    double sampleRate;
    int block;
    juce::AudioBuffer<float> buffer;
    Deck deck { 0 };
};

/** A running clock whose previous beat lies `sinceMs` back and whose next lies `toNextMs` ahead. */
class FixedClock final : public velqa::BeatClock
{
public:
    FixedClock (double since, double toNext) : sinceMs (since), toNextMs (toNext) {}
    double getPreviousGridDistance (int, double) const ZINDO_REALTIME override { return -sinceMs; }
    double getNextGridDistance (int, double) const ZINDO_REALTIME override { return toNextMs; }
    double getNearestGridDistance (int, double) const ZINDO_REALTIME override { return std::min (sinceMs, toNextMs); }
    double getBpm (bool) const ZINDO_REALTIME override { return 120.0; }
    bool isRunning() const ZINDO_REALTIME override { return true; }
    bool isSyncSource() const ZINDO_REALTIME override { return true; }

private:
    double sinceMs, toNextMs;
};

/** Counts the notifications of each parameter. */
struct SignalCount final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++counts[static_cast<size_t> (index)]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::array<int, Deck::parameterCount> counts {};
};

/** The frequency of a steady tone from its upward zero crossings (interpolated between
    samples), between the first and the last one. 0 when fewer than two. */
inline double zeroCrossingFrequency (const std::vector<float>& samples, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
    {
        const float a = samples[i - 1], b = samples[i];
        if (a < 0.0f && b >= 0.0f)
        {
            const double at = static_cast<double> (i - 1) + static_cast<double> (-a / (b - a));
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

} // namespace decktest
