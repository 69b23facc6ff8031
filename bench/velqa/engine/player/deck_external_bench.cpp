// What following a timecode record and running a slip add to a deck's block: one whole deck
// (media source held in memory, warping source, transport) rendering 256-sample stereo blocks at
// 44.1 kHz, with no audio device.
//
// externalBlock: the deck on its own (the reference), in relative external control with the
// block cut into 1 and 8 segments of jittering speed, in absolute mode with 8 segments, and on
// its own with a reverse slip turning the deck round every 40 blocks. Pitch mode 1 (the
// stretcher), as decks play by default.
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

/** A minute of two tones in a WAV file of this process, removed at exit. */
struct ToneFile
{
    ToneFile()
        : file (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-deck-external-bench-" + juce::Uuid().toString() + ".wav"))
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 2, 16, {}, 0));
        juce::AudioBuffer<float> chunk (2, 4410);
        for (int at = 0; at < 60 * 44100; at += chunk.getNumSamples())
        {
            for (int i = 0; i < chunk.getNumSamples(); ++i)
            {
                const double t = (at + i) / rate;
                const auto v = static_cast<float> (0.3 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t)
                                                   + 0.2 * std::sin (juce::MathConstants<double>::twoPi * 331.0 * t));
                chunk.setSample (0, i, v);
                chunk.setSample (1, i, v);
            }
            writer->writeFromAudioSampleBuffer (chunk, 0, chunk.getNumSamples());
        }
    }
    ~ToneFile() { file.deleteFile(); }

    juce::File file;
};

std::unique_ptr<velqa::MediaSource> openTrack()
{
    static const ToneFile tone;
    juce::MessageManager::getInstance();
    juce::WavAudioFormat wav;
    auto* extended = new velqa::ExtendedCachedAudioFormatReader (wav.createReaderFor (tone.file.createInputStream().release(), true));
    for (bool complete = false; ! complete;)
    {
        extended->getLoadedRange (complete);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return std::make_unique<velqa::MediaSource> (extended);
}

enum class Style
{
    own,
    relativeOneSegment,
    relativeEightSegments,
    absoluteEightSegments,
    reverseSlip
};

struct BenchDeck
{
    explicit BenchDeck (Style s) : style (s)
    {
        vsp::initialise();
        deck.prepareToPlay (rate, block);
        deck.setMedia (openTrack());
        render();
        deck.seekTo (20000.0, 8, false);
        deck.setParameter (Deck::playbackStateParam, 0.0f);
        if (style == Style::absoluteEightSegments)
        {
            for (int i = 0; i < 4; ++i)
                step();
            deck.setParameter (Deck::externalControlModeParam, 0.0f);
        }
        for (int i = 0; i < 100; ++i)
            step();
    }

    void render()
    {
        juce::MidiBuffer midi;
        deck.processBlock (buffer, midi);
    }

    void step()
    {
        ++count;
        const int segments = style == Style::relativeOneSegment ? 1 : 8;
        if (style != Style::own && style != Style::reverseSlip)
        {
            for (int i = 0; i < segments; ++i)
            {
                auto& s = list[static_cast<size_t> (i)];
                // A record at about normal speed, with the decoder's jitter.
                s.speed = 1.0 + 0.003 * std::sin (count * 1.3 + i);
                s.secondSpeed = s.speed;
                s.positionMs = signalMs;
                s.state = 1;
                s.sampleCount = block / segments;
                signalMs += s.speed * s.sampleCount * 1000.0 / rate;
            }
            deck.setExternalControlSegments (list.data(), segments, true);
        }
        else if (style == Style::reverseSlip && count % 40 == 0)
        {
            deck.setParameter (Deck::reverseModeParam, (count / 40) % 2 == 0 ? 1.0f : 0.0f);
        }
        render();
        if (signalMs > 50000.0)
            signalMs = 20000.0;
        if (deck.getPosition() > 50000.0 || deck.getPosition() < 1000.0)
            deck.seekTo (20000.0, 8, false);
    }

    Style style;
    juce::AudioBuffer<float> buffer { 2, block };
    Deck deck { 0 };
    std::array<velqa::ExternalControlSegment, 8> list {};
    double signalMs = 20000.0;
    long count = 0;
};

void externalBlock (benchmark::State& state)
{
    static const Style styles[] = { Style::own, Style::relativeOneSegment, Style::relativeEightSegments,
                                    Style::absoluteEightSegments, Style::reverseSlip };
    static const char* names[] = { "own control", "relative, 1 segment", "relative, 8 segments", "absolute, 8 segments",
                                   "reverse slip" };
    BenchDeck d (styles[state.range (0)]);
    for (auto _ : state)
        d.step();
    state.SetLabel (names[state.range (0)]);
    state.counters["cpu_per_audio_s"] = benchmark::Counter (block / rate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK (externalBlock)->DenseRange (0, 4)->Unit (benchmark::kMicrosecond);

} // namespace
