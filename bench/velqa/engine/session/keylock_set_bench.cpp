// What a DJ set's audio thread costs, and where it goes: the whole engine (front end, virtual
// input/output with its limiters and meters, the session with the real decks, the mixer with its
// equalisers and effects, the recorder's tap) renders 60 s of two decks of generated music
// (bench/MusicGenerator.h: house at 124 BPM in A minor on deck A, pop at 126 BPM in D major on
// deck B), both key-locked ("Pitch Mode" 1), deck A at 0 %, deck B at +1.64 % of a +-6 % range,
// crossfader in the middle, the recorder writing, on a Silent device in manual mode at 44.1 kHz
// in 512-sample device blocks (two 256-sample sub-blocks each), on the benchmark's thread as fast
// as it goes.
//
// Argument: the decks' time-stretching engine (0 R2, 1 R3, 2 R3 with its short window).
// Counters, each as a share of one core (CPU or wall seconds per second of audio):
//   audio_thread_share  the rendering thread's CPU time: what a sound card's thread would take;
//   deck_a_share, deck_b_share  each deck's processBlock (its source chain, stretcher included);
//   session_rest_share  the session without the decks (mixer, equalisers, effects, samplers,
//                       meters, the recorder's tap);
//   outside_session_share  the front end and the virtual input/output (limiters, output meters);
//   deck_b_speed        deck B's position over deck A's: 1.0164 when the pitch holds.
//
//   velqa_keylock_set_bench [--benchmark_filter=keylockSet/kit:2]
#include "MusicGenerator.h"

#include "rec/RecorderThread.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/engine/main/VirtualAudioIO.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "vsp/Vsp.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int deviceBlock = 512;
constexpr int subBlock = 256;
// A smoke run renders two seconds instead of the minute.
const int audioSeconds = static_cast<int> (bench_support::argument (60, 2));
const int deviceBlocks = static_cast<int> (audioSeconds * sampleRate) / deviceBlock;
/** Deck B's pitch: +1.64 % on the +-6 % range (range index 1), the fader's fast end at 0. */
constexpr double pitchPercent = 1.64;
constexpr double rangePercent = 6.0;

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1.0e-9;
}

double wallSeconds()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

juce::BigInteger channels (int count)
{
    juce::BigInteger set;
    set.setRange (0, count, true);
    return set;
}

/** A generated track held as a float reader. */
class MusicReader : public juce::AudioFormatReader
{
public:
    explicit MusicReader (bench_music::Stereo music) : juce::AudioFormatReader (nullptr, "Music"), track (std::move (music))
    {
        sampleRate = ::sampleRate;
        bitsPerSample = 32;
        lengthInSamples = static_cast<juce::int64> (track.left.size());
        numChannels = 2;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destinations, int numDestinations, int offset, juce::int64 start, int count) override
    {
        const std::vector<float>* sides[2] = { &track.left, &track.right };
        for (int c = 0; c < numDestinations && c < 2; ++c)
            if (destinations[c] != nullptr)
                for (int i = 0; i < count; ++i)
                {
                    const auto at = start + i;
                    reinterpret_cast<float*> (destinations[c])[offset + i] =
                        at >= 0 && at < lengthInSamples ? (*sides[c])[static_cast<std::size_t> (at)] : 0.0f;
                }
        return true;
    }

private:
    bench_music::Stereo track;
};

std::unique_ptr<velqa::MediaSource> mediaOf (bench_music::Stereo music)
{
    auto* cached = new velqa::ExtendedCachedAudioFormatReader (new MusicReader (std::move (music)));
    for (bool complete = false; ! complete; juce::Thread::sleep (2))
        cached->getLoadedRange (complete);
    return std::make_unique<velqa::MediaSource> (cached);
}

/** Wall time of one stage, summed on the audio thread. */
struct StageClock
{
    double seconds = 0.0;
    bool on = false;
};

/** The real deck, its block timed. */
class TimedDeck : public velqa::PlayerAudioProcessor
{
public:
    explicit TimedDeck (int deck) : PlayerAudioProcessor (deck) {}

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override
    {
        const auto before = std::chrono::steady_clock::now();
        PlayerAudioProcessor::processBlock (buffer, midi);
        if (clock.on)
            clock.seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - before).count();
    }

    StageClock clock;
};

/** The session, its block timed. */
class TimedSession : public velqa::VelqaAudioProcessor
{
public:
    explicit TimedSession (juce::AudioProcessor& sessionToTime) : VelqaAudioProcessor ("Timed session", 12, 12), session (sessionToTime) {}

    void prepareToPlay (double rate, int block) override { session.prepareToPlay (rate, block); }
    void releaseResources() override { session.releaseResources(); }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override
    {
        const auto before = std::chrono::steady_clock::now();
        session.processBlock (buffer, midi);
        if (clock.on)
            clock.seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - before).count();
    }

    StageClock clock;

private:
    juce::AudioProcessor& session;
};

/** Hands the session's recorder channels to the recorder's audio callback. */
struct RecorderTapToCallback : velqa::RecorderTap
{
    explicit RecorderTapToCallback (rec::RecorderCallback& callbackToFeed) : callback (callbackToFeed) {}
    void recordBlock (const float* const* data, int numSamples) ZINDO_REALTIME override
    {
        callback.audioDeviceIOCallbackWithContext (data, channelCount, nullptr, 0, numSamples, {});
    }
    rec::RecorderCallback& callback;
};

/** The recorder writing the master pair (WAV) into a folder of its own, its thread running. */
struct RunningRecorder
{
    RunningRecorder()
    {
        folder.createDirectory();
        thread.setBaseFolder (folder);
        thread.setSampleRate (sampleRate);
        thread.setRecordChannels (0x3);
        thread.startWriting (std::make_unique<juce::WavAudioFormat>(), 63);
        thread.beginTaking();
        callback.prepare (sampleRate);
        thread.start();
    }

    ~RunningRecorder()
    {
        thread.stopAndDrain();
        thread.closeAllOutputs();
        folder.deleteRecursively();
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-keylock-bench-" + juce::Uuid().toString());
    rec::RecorderThread thread;
    rec::RecorderCallback callback { thread };
    RecorderTapToCallback tap { callback };
};

struct KeyLockedSet
{
    explicit KeyLockedSet (int kitMode)
    {
        vsp::initialise();
        juce::MessageManager::getInstance();

        velqa::SessionAudioProcessor::Services services;
        services.makeDeck = [this, kitMode] (int d) {
            auto deck = std::make_unique<TimedDeck> (d);
            deck->getWarpingSource().getStretchSource().setKitMode (kitMode);
            if (d < 2)
                decks[static_cast<std::size_t> (d)] = deck.get();
            return deck;
        };
        session = std::make_unique<velqa::SessionAudioProcessor> (6, 8, services);
        timed = std::make_unique<TimedSession> (*session);
        virtualIO.setProcessor (timed.get());
        front.setCallback (&virtualIO);

        device = std::make_unique<velqa::SilentAudioIODevice> (6, 8, velqa::SilentAudioIODevice::Mode::manual);
        device->open (channels (6), channels (8), sampleRate, deviceBlock);
        session->prepareToPlay (sampleRate, 2 * subBlock);

        const double seconds = audioSeconds + 30.0;
        decks[0]->setMedia (mediaOf (bench_music::makeTrack ("house", 124.0, seconds, 9, true)));
        decks[1]->setMedia (mediaOf (bench_music::makeTrack ("pop", 126.0, seconds, 2, false)));
        using Deck = velqa::PlayerAudioProcessor;
        for (auto* deck : decks)
        {
            deck->setParameter (Deck::pitchRangeParam, velqa::VelqaAudioProcessor::choiceToValue (1, Deck::pitchRangeCount));
            deck->setParameter (Deck::pitchModeParam, velqa::VelqaAudioProcessor::choiceToValue (1, Deck::pitchModeCount));
        }
        decks[0]->setPitchValue (0.5);
        decks[1]->setPitchValue (0.5 - pitchPercent / (2.0 * rangePercent));
        for (auto* deck : decks)
            deck->setParameter (Deck::playbackStateParam, 0.0f);
        session->setRecorderTap (&recorder.tap);
    }

    ~KeyLockedSet()
    {
        device->stop();
        session->setRecorderTap (nullptr);
        front.setCallback (nullptr);
        virtualIO.setProcessor (nullptr);
        timed.reset();
        session.reset();
    }

    void timing (bool on) noexcept
    {
        timed->clock.on = on;
        for (auto* deck : decks)
            deck->clock.on = on;
    }

    std::vector<velqa::AudioDeviceValidator*> noValidators;
    velqa::ConcreteAudioIO front { std::make_unique<velqa::VelqaAudioDeviceManager> (
                                       [] (juce::OwnedArray<juce::AudioIODeviceType>&) {}, &noValidators),
                                   [] (const juce::String&) {} };
    std::array<TimedDeck*, 2> decks {};
    std::unique_ptr<velqa::SessionAudioProcessor> session;
    std::unique_ptr<TimedSession> timed;
    velqa::VirtualAudioIO virtualIO { 6, 12 };
    std::unique_ptr<velqa::SilentAudioIODevice> device;
    RunningRecorder recorder;
};

void keylockSet (benchmark::State& state)
{
    KeyLockedSet set (static_cast<int> (state.range (0)));
    set.device->start (&set.front);
    // The decks come up to speed, the stretcher's bridge from the plain path among it.
    set.device->renderBlocks (64);
    const double startA = set.decks[0]->getPosition(), startB = set.decks[1]->getPosition();
    set.timing (true);

    std::int64_t blocks = 0;
    const double cpuBefore = threadCpuSeconds();
    const double wallBefore = wallSeconds();
    for (auto _ : state)
    {
        set.device->renderBlocks (1);
        ++blocks;
    }
    const double cpu = threadCpuSeconds() - cpuBefore;
    const double wall = wallSeconds() - wallBefore;
    set.timing (false);
    const double audio = static_cast<double> (blocks) * deviceBlock / sampleRate;

    const double a = set.decks[0]->clock.seconds, b = set.decks[1]->clock.seconds, sessionTime = set.timed->clock.seconds;
    state.counters["audio_thread_share"] = cpu / audio;
    state.counters["deck_a_share"] = a / audio;
    state.counters["deck_b_share"] = b / audio;
    state.counters["session_rest_share"] = (sessionTime - a - b) / audio;
    state.counters["outside_session_share"] = (wall - sessionTime) / audio;
    const double movedA = set.decks[0]->getPosition() - startA, movedB = set.decks[1]->getPosition() - startB;
    state.counters["deck_b_speed"] = movedA > 0.0 ? movedB / movedA : 0.0;
    state.counters["dropped_blocks"] = set.recorder.thread.getDroppedBlocks();
    static const char* names[] = { "R2", "R3", "R3 short window" };
    state.SetLabel (names[state.range (0) % 3]);
}

} // namespace

BENCHMARK (keylockSet)->ArgName ("kit")->Arg (1)->Arg (2)->Arg (0)->Iterations (bench_support::iterations (deviceBlocks))->Unit (benchmark::kMicrosecond);
