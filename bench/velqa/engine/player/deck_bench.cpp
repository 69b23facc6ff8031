// What the decks cost: whole deck engines (media source held in memory, warping source with its
// stretcher and scratch resampler, transport) rendering 256-sample stereo blocks at 44.1 kHz, as
// the session runs them, with no audio device.
//
// fourDecks renders four decks per iteration: all plain (resampling at +4 %), all key-locked
// (+4 %), all "scratching" (the pitch fader swung over the +-100 % range every block, the
// direction flipped every 20 blocks), and a mix (plain, key-locked, scratching, hybrid at 1.5).
// deckBlock is one deck per iteration in pitch modes 0, 1 and 2 and during motor starts and
// brakes (a 50 ms glide, repeated). chainAtTopSpeed is the warping source below a deck
// scratching at 20 times normal speed, back and forth, the widest filter of the resampler.
//
// The counter cpu_per_audio_s is CPU seconds per second of audio rendered: the load of one core.
// A block lasts 5.8 ms.
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <cmath>
#include <memory>

namespace
{
constexpr double rate = 44100.0;
constexpr int block = 256;
using Deck = velqa::PlayerAudioProcessor;

/** A minute of a chord with a beat, written once to a WAV file of this process and removed at
    exit. */
struct TrackFile
{
    TrackFile()
        : file (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-deck-bench-" + juce::Uuid().toString() + ".wav"))
    {
        juce::WavAudioFormat wav;
        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.release(), rate, 2, 16, {}, 0));
        juce::AudioBuffer<float> chunk (2, 4410);
        const double twoPi = juce::MathConstants<double>::twoPi;
        for (int at = 0; at < 60 * 44100; at += chunk.getNumSamples())
        {
            for (int i = 0; i < chunk.getNumSamples(); ++i)
            {
                const double t = (at + i) / rate;
                const double inBeat = std::fmod (t, 60.0 / 128.0);
                const double v = 0.2 * std::sin (twoPi * 110.0 * t) + 0.15 * std::sin (twoPi * 164.8 * t)
                               + 0.1 * std::sin (twoPi * 220.0 * t) + 0.4 * std::exp (-inBeat * 20.0) * std::sin (twoPi * 55.0 * inBeat);
                chunk.setSample (0, i, static_cast<float> (v));
                chunk.setSample (1, i, static_cast<float> (v * 0.9));
            }
            writer->writeFromAudioSampleBuffer (chunk, 0, chunk.getNumSamples());
        }
    }
    ~TrackFile() { file.deleteFile(); }

    juce::File file;
};

const juce::File& trackFile()
{
    static const TrackFile track;
    return track.file;
}

std::unique_ptr<velqa::MediaSource> openTrack()
{
    juce::MessageManager::getInstance();
    juce::WavAudioFormat wav;
    auto* extended = new velqa::ExtendedCachedAudioFormatReader (wav.createReaderFor (trackFile().createInputStream().release(), true));
    for (bool complete = false; ! complete;)
    {
        extended->getLoadedRange (complete);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return std::make_unique<velqa::MediaSource> (extended);
}

enum class Style
{
    plain,
    keyLocked,
    scratching,
    hybrid,
    glide
};

struct BenchDeck
{
    explicit BenchDeck (Style s) : style (s)
    {
        vsp::initialise();
        deck.prepareToPlay (rate, block);
        deck.setMedia (openTrack());
        render();
        const auto range = [&] (int index) { deck.setParameter (Deck::pitchRangeParam, velqa::VelqaAudioProcessor::choiceToValue (index, Deck::pitchRangeCount)); };
        const auto mode = [&] (int m) { deck.setParameter (Deck::pitchModeParam, velqa::VelqaAudioProcessor::choiceToValue (m, Deck::pitchModeCount)); };
        switch (style)
        {
            case Style::plain: range (2); deck.setPitchValue (0.25); mode (0); break;
            case Style::keyLocked: range (2); deck.setPitchValue (0.25); mode (1); break;
            case Style::scratching: range (6); mode (0); break;
            case Style::hybrid: range (6); deck.setPitchValue (0.25); mode (2); break;
            case Style::glide: range (6); mode (0); break;
        }
        deck.setParameter (Deck::playbackStateParam, 0.0f);
        for (int i = 0; i < 100; ++i)
            step();
    }

    void render()
    {
        juce::MidiBuffer midi;
        deck.processBlock (buffer, midi);
    }

    /** What the user does between blocks, then one block. */
    void step()
    {
        ++count;
        if (style == Style::scratching)
        {
            deck.setPitchValue (0.5 + 0.5 * std::sin (count * 0.7));
            if (count % 20 == 0)
                deck.setParameter (Deck::reverseModeParam, (count / 20) % 2 == 0 ? 1.0f : 0.0f);
        }
        else if (style == Style::glide && count % 40 == 0)
        {
            // Alternately brake to a halt and start again, each over the 50 ms ramp.
            deck.getWarpingSource().startGlide (true, false);
            deck.setPitchValue ((count / 40) % 2 == 0 ? 1.0 : 0.5);
        }
        render();
        if (deck.getPosition() > 50000.0 || deck.getPosition() < 1000.0)
            deck.seekTo (20000.0, 8, false);
    }

    Style style;
    juce::AudioBuffer<float> buffer { 2, block };
    Deck deck { 0 };
    long count = 0;
};

void setLoad (benchmark::State& state, int blocksPerIteration)
{
    state.counters["cpu_per_audio_s"] = benchmark::Counter (blocksPerIteration * block / rate,
                                                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void fourDecks (benchmark::State& state)
{
    static const std::array<std::array<Style, 4>, 4> sets { {
        { Style::plain, Style::plain, Style::plain, Style::plain },
        { Style::keyLocked, Style::keyLocked, Style::keyLocked, Style::keyLocked },
        { Style::scratching, Style::scratching, Style::scratching, Style::scratching },
        { Style::plain, Style::keyLocked, Style::scratching, Style::hybrid },
    } };
    static const char* names[] = { "plain", "key-locked", "scratching", "mixed" };
    const auto& set = sets[static_cast<size_t> (state.range (0))];
    std::array<std::unique_ptr<BenchDeck>, 4> decks;
    for (size_t d = 0; d < 4; ++d)
        decks[d] = std::make_unique<BenchDeck> (set[d]);

    for (auto _ : state)
        for (auto& d : decks)
            d->step();
    state.SetLabel (names[state.range (0)]);
    setLoad (state, 1);
}
BENCHMARK (fourDecks)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);

void deckBlock (benchmark::State& state)
{
    static const Style styles[] = { Style::plain, Style::keyLocked, Style::hybrid, Style::glide };
    static const char* names[] = { "pitch mode 0", "pitch mode 1", "pitch mode 2 at 1.5", "glides in mode 0" };
    BenchDeck d (styles[state.range (0)]);
    for (auto _ : state)
        d.step();
    state.SetLabel (names[state.range (0)]);
    setLoad (state, 1);
}
BENCHMARK (deckBlock)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);

void chainAtTopSpeed (benchmark::State& state)
{
    vsp::initialise();
    auto media = openTrack();
    media->prepareToPlay (block, rate);
    velqa::WarpingAudioSource warping;
    warping.setWarpMode (0);
    warping.prepareToPlay (block, rate);
    warping.setSource (media.get(), false);
    warping.setPlaying (true);
    warping.setNextReadPosition (static_cast<juce::int64> (30 * rate));
    juce::AudioBuffer<float> buffer (2, block);
    long count = 0;
    for (auto _ : state)
    {
        // 20 times normal speed, turning every 8 blocks around the middle of the track.
        warping.setSpeed ((count++ / 8) % 2 == 0 ? 20.0 : -20.0);
        warping.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, block));
    }
    warping.setSource (nullptr, false);
    setLoad (state, 1);
}
BENCHMARK (chainAtTopSpeed)->Unit (benchmark::kMicrosecond);

} // namespace
