#include "SessionTesting.h"
#include "../../sampler/SlotTesting.h"

#include "rec/RecorderThread.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"
#include "support/TestPlayerDeck.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/engine/main/Recorder.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/engine/main/VirtualAudioIO.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "vsp/RestPaths.h"
#include "velqa/engine/main/VirtualAudioIO.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using velqa::SilentAudioIODevice;

namespace
{
constexpr double rate = 44100.0;
constexpr int deviceBlock = 512;
constexpr int blocks = 12;
constexpr int total = blocks * deviceBlock;
constexpr float lsb = 1.0f / 32767.0f;
// The output limiter's ceiling: the level the master leaves at, recorded as it is played.
const double masterGain = std::pow (10.0, velqa::VirtualAudioIO::limiterCeilingDb / 20.0);

/** The recorder's view of the session: every channel of every sub-block, in order. */
struct RecordedChannels : velqa::RecorderTap
{
    void recordBlock (const float* const* channels, int numSamples) ZINDO_REALTIME override
    {
        for (int c = 0; c < channelCount; ++c)
            for (int i = 0; i < numSamples && written + i < total; ++i)
                data[static_cast<std::size_t> (c)][static_cast<std::size_t> (written + i)] = channels[c][i];
        written += numSamples;
    }

    int written = 0;
    std::array<std::array<float, total>, channelCount> data {};
};

/** The card's outputs as the device played them. */
struct PlayedOutputs : SilentAudioIODevice::CaptureSink
{
    void captureOutputs (const float* const* channels, int numChannels, int numSamples) override
    {
        for (int c = 0; c < numChannels && c < 8; ++c)
            for (int i = 0; i < numSamples && written + i < total; ++i)
                data[static_cast<std::size_t> (c)][static_cast<std::size_t> (written + i)] = channels[c][i];
        written += numSamples;
    }

    float peak (int channel, int from = 0) const
    {
        float p = 0.0f;
        for (int i = from; i < total; ++i)
            p = std::max (p, std::abs (data[static_cast<std::size_t> (channel)][static_cast<std::size_t> (i)]));
        return p;
    }

    int written = 0;
    std::array<std::array<float, total>, 8> data {};
};

juce::BigInteger channels (int count)
{
    juce::BigInteger set;
    set.setRange (0, count, true);
    return set;
}

/** The whole engine on a Silent device, in manual mode unless given (512-sample blocks unless
    given): front end, virtual input/output, session over test decks, in the order the program
    builds them. */
struct Engine
{
    explicit Engine (int block = deviceBlock, SilentAudioIODevice::Mode mode = SilentAudioIODevice::Mode::manual)
        : device (6, 8, mode)
    {
        settings.set (velqa::SessionRoutingAudioProcessor::routingModeSetting, 1); // "Dual Stereo"

        velqa::SessionAudioProcessor::Services services;
        services.store = &settings.store;
        services.currentDevice = [this] { return front.getCurrentDevice(); };
        services.pauseAudio = [this] (const std::function<void()>& change) { front.callWithAudioPaused (change); };
        services.makeDeck = [this] (int d)
        {
            auto deck = std::make_unique<zindo::test::TestPlayerDeck> (d);
            decks[static_cast<std::size_t> (d)] = deck.get();
            return deck;
        };
        session = std::make_unique<velqa::SessionAudioProcessor> (4, 8, services);
        virtualIO = std::make_unique<velqa::VirtualAudioIO> (6, 12, &settings.store);
        virtualIO->setProcessor (session.get());
        front.setCallback (virtualIO.get());

        EXPECT_EQ (device.open (channels (6), channels (8), rate, block), "");
        device.setCaptureSink (&played);
        device.start (&front);
    }

    ~Engine()
    {
        device.stop();
        front.setCallback (nullptr);
        virtualIO->setProcessor (nullptr);
    }

    zindo::test::EngineStore settings;
    std::vector<velqa::AudioDeviceValidator*> noValidators;
    velqa::ConcreteAudioIO front { std::make_unique<velqa::VelqaAudioDeviceManager> (
                                       [] (juce::OwnedArray<juce::AudioIODeviceType>&) {}, &noValidators),
                                   [] (const juce::String&) {} };
    std::array<zindo::test::TestPlayerDeck*, 4> decks {};
    std::unique_ptr<velqa::SessionAudioProcessor> session;
    std::unique_ptr<velqa::VirtualAudioIO> virtualIO;
    SilentAudioIODevice device;
    PlayedOutputs played;
};
} // namespace

TEST (EndToEnd, DeckAOnTheSilentDeviceReachesItsChannelTheMasterAndNotTheHeadphones)
{
    Engine engine;
    auto tap = std::make_unique<RecordedChannels>();
    engine.session->setRecorderTap (tap.get());
    engine.decks[0]->play (1000.0, 0.5f);

    engine.device.renderBlocks (blocks);
    ASSERT_EQ (tap->written, total);

    int channelMisses = 0, masterMisses = 0;
    for (int i = 0; i < total; ++i)
    {
        const double s = std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate);
        for (int side : { 0, 1 })
        {
            channelMisses += std::abs (tap->data[static_cast<std::size_t> (side)][static_cast<std::size_t> (i)] - 0.5 * s) > lsb;
            // The crossfader ramps from 1.0 to 0.5 over the first sub-block; the master reaches
            // the recorder as the output plays it: through the output's limiter, whose look-ahead
            // delays it 64 samples and whose ceiling sets its level.
            if (i >= 256 + 64)
            {
                const double delayed = std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (i - 64) / rate);
                masterMisses += std::abs (tap->data[static_cast<std::size_t> (4 + side)][static_cast<std::size_t> (i)] - masterGain * 0.25 * delayed) > lsb;
            }
        }
    }
    EXPECT_EQ (channelMisses, 0) << "\" Channel A\" = 0.5 sin";
    EXPECT_EQ (masterMisses, 0) << "\" Master Mix\" = 0.25 sin";
    // The cue mix starts from the master as the crossfader starts from 1.0, and ramps to its
    // setting (no master in the headphones) over the first sub-block; the limiter's look-ahead
    // delays the card's outputs by 64 samples.
    const int settled = 256 + 64;
    EXPECT_LT (engine.played.peak (2, settled), 1.0e-6f) << "headphones (virtual pair 2): nothing is cued";
    EXPECT_LT (engine.played.peak (3, settled), 1.0e-6f);
    EXPECT_GT (engine.played.peak (0), 0.2f) << "the master plays on the card's first pair";
    engine.session->setRecorderTap (nullptr);
}

/** Hands the session's recorder channels to the recorder's audio callback. */
struct RecorderCallbackTap : velqa::RecorderTap
{
    explicit RecorderCallbackTap (rec::RecorderCallback& callbackToFeed) : callback (callbackToFeed) {}
    void recordBlock (const float* const* channels, int numSamples) ZINDO_REALTIME override
    {
        callback.audioDeviceIOCallbackWithContext (channels, channelCount, nullptr, 0, numSamples, {});
    }
    rec::RecorderCallback& callback;
};

// Every deck playing, deck C and sampler 2 in slots 3 and 4 with all its pads playing (sampler
// 1 idles with its pads playing), the recorder taking all twelve channels into its ring: after
// the first block, 10,000 device blocks of 256 samples (one sub-block each, 58 s of audio)
// allocate and free nothing. The ring is emptied between runs of 400 blocks, outside the count, as the
// recording thread would; no block is dropped. Under RealtimeSanitizer, which sees every heap
// call inside the marked audio-thread functions, the count only sees operator new and delete.
TEST (EndToEnd, OverTenThousandBlocksTheAudioThreadAllocatesNothing)
{
    constexpr int block = 256, countedBlocks = 10000, run = 400;

    Engine engine (block);
    for (auto* deck : engine.decks)
        deck->play (440.0, 0.25f);
    engine.settings.set (velqa::SessionAudioProcessor::deckModeSetting, 1);
    engine.settings.set (velqa::SessionAudioProcessor::playerCEnabledSetting, true);
    for (int s = 0; s < velqa::SessionAudioProcessor::samplerCount; ++s)
        for (int p = 0; p < velqa::SamplerAudioProcessor::padCount; ++p)
        {
            auto* pad = engine.session->getSampler (s)->getSamplePlayer (p);
            pad->setMediaSource (slottest::makeSource (slottest::sine (200.0 * (p + 1), 0.05f, 22050), 124.0f));
            pad->processIdle();
            pad->reset();
            // Resampling keeps the run short; one pad per sampler goes through the stretcher.
            pad->setParameter (velqa::SamplePlayerAudioProcessor::pitchModeParam, p == 0 ? 1.0f : 0.0f);
            pad->setLoopingWanted (true);
            pad->setParameter (velqa::SamplePlayerAudioProcessor::playbackStateParam, 0.0f);
        }

    rec::RecorderThread recorderThread;
    recorderThread.setRecordChannels (0xfff);
    recorderThread.beginTaking();
    rec::RecorderCallback recorderCallback (recorderThread);
    recorderCallback.prepare (rate);
    RecorderCallbackTap tap (recorderCallback);
    engine.session->setRecorderTap (&tap);

    engine.device.renderBlocks (1);
    recorderThread.drain();
    const auto recordedBefore = recorderCallback.getRecordedSamples();

    std::size_t allocations = 0;
    for (int done = 0; done < countedBlocks; done += run)
    {
        {
            zindo::test::ScopedAllocationCounter counter;
            engine.device.renderBlocks (run);
            allocations += counter.count();
        }
        recorderThread.drain();
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (recorderCallback.getRecordedSamples() - recordedBefore, juce::int64 { countedBlocks } * block);
    EXPECT_EQ (recorderThread.getDroppedBlocks(), 0);
    for (int s = 0; s < velqa::SessionAudioProcessor::samplerCount; ++s)
        EXPECT_TRUE (engine.session->getSampler (s)->anyPadPlaying()) << "sampler " << s + 1;
    engine.session->setRecorderTap (nullptr);
}

TEST (EndToEnd, TheRecorderWritesChannelAAndTheMasterMixAsTheyLeftTheSession)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto data = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("zindo-end-to-end-" + juce::Uuid().toString());
    ASSERT_TRUE (data.createDirectory());

    {
        Engine engine;
        velqa::SessionDecks desk;
        velqa::Recorder recorder (engine.settings.store, data);
        engine.settings.set (velqa::Recorder::recInput, 1 | 4); // channel A and the master mix
        recorder.setSampleRate (rate);
        recorder.getAudioCallback().prepare (rate);
        velqa::RecorderFeed feed (recorder);
        engine.session->setRecorderTap (&feed);
        engine.decks[0]->play (1000.0, 0.5f);

        ASSERT_TRUE (recorder.startRecording());
        engine.device.renderBlocks (blocks);
        recorder.stopRecording();
        recorder.waitUntilStopped();
        engine.session->setRecorderTap (nullptr);
    }

    const auto files = data.getChildFile ("Recordings").findChildFiles (juce::File::findFiles, false, "*.wav");
    ASSERT_EQ (files.size(), 2);

    for (const auto& file : files)
    {
        const bool master = file.getFileName().endsWith (" Master Mix.wav");
        ASSERT_TRUE (master || file.getFileName().endsWith (" Channel A.wav")) << file.getFileName();

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        ASSERT_EQ (reader->lengthInSamples, total) << file.getFileName();
        juce::AudioBuffer<float> audio (2, total);
        reader->read (&audio, 0, total, 0, true, true);

        int misses = 0;
        // The master mix is recorded as the output plays it: after the limiter's 64 samples of
        // look-ahead, at its ceiling's level.
        const int delay = master ? 64 : 0;
        for (int i = master ? 256 + delay : 0; i < total; ++i)
        {
            const double s = (master ? masterGain * 0.25 : 0.5) * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (i - delay) / rate);
            for (int side : { 0, 1 })
                misses += std::abs (audio.getSample (side, i) - s) > 1.5 * lsb; // the file's 16 bits
        }
        EXPECT_EQ (misses, 0) << file.getFileName();
    }

    data.deleteRecursively();
}

namespace
{
/** Every card output and every recorder channel of a run, in order. */
struct WholeRun : SilentAudioIODevice::CaptureSink, velqa::RecorderTap
{
    void captureOutputs (const float* const* outputs, int numChannels, int numSamples) override
    {
        for (int c = 0; c < numChannels && c < 8; ++c)
            played[static_cast<std::size_t> (c)].insert (played[static_cast<std::size_t> (c)].end(), outputs[c], outputs[c] + numSamples);
    }

    void recordBlock (const float* const* outputs, int numSamples) ZINDO_REALTIME override
    {
        for (int c = 0; c < channelCount; ++c)
            recorded[static_cast<std::size_t> (c)].insert (recorded[static_cast<std::size_t> (c)].end(), outputs[c], outputs[c] + numSamples);
    }

    /** Room for this many samples per channel, so that the audio thread never grows a list. */
    explicit WholeRun (std::size_t samples)
    {
        for (auto& channel : played)
            channel.reserve (samples);
        for (auto& channel : recorded)
            channel.reserve (samples);
    }

    std::array<std::vector<float>, 8> played;
    std::array<std::vector<float>, channelCount> recorded;
};

/** The engine idling 3 s (channel B's filter turned to a high-pass after 2.5 s), decks A and
    B playing for half a second (B starting later), then idling 4 s while the filters and the
    limiters ring out (channel A's filter turned to a high-pass and B's off after 2 s); blocks
    of `block`. */
std::unique_ptr<WholeRun> idleMusicIdle (int block)
{
    auto run = std::make_unique<WholeRun> (static_cast<std::size_t> (8.0 * rate));
    Engine engine (block);
    engine.device.setCaptureSink (run.get());
    engine.session->setRecorderTap (run.get());
    const auto seconds = [block] (double s) { return static_cast<int> (s * rate / block); };

    // The channel filters run under the dry signal all the time; a filter turned on brings in
    // the state it reached on the floor.
    auto& mixer = engine.session->getMixer();
    engine.device.renderBlocks (seconds (2.5));
    mixer.setFilter (0.8, 2);
    engine.device.renderBlocks (seconds (0.5));
    engine.decks[0]->play (440.0, 0.5f);
    engine.device.renderBlocks (seconds (0.2));
    engine.decks[1]->play (97.0, 0.9f);
    engine.device.renderBlocks (seconds (0.3));
    engine.decks[0]->clock.running.store (false);
    engine.device.renderBlocks (seconds (0.1));
    engine.decks[1]->clock.running.store (false);
    engine.device.renderBlocks (seconds (2.0));
    mixer.setFilter (0.9, 1);
    mixer.setFilter (0.5, 2);
    engine.device.renderBlocks (seconds (2.0));

    engine.session->setRecorderTap (nullptr);
    engine.device.setCaptureSink (nullptr);
    return run;
}

/** The first sample at which two signals differ in bits, or -1. */
std::ptrdiff_t firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return static_cast<std::ptrdiff_t> (std::min (a.size(), b.size()));
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return static_cast<std::ptrdiff_t> (i);
    return -1;
}
} // namespace

// The stages' short cuts on steady blocks (the mixer's silence is a steady floor behind its
// filters) change nothing that leaves the engine: idle, music on two decks and idle again,
// every card output and every recorder channel is the full processing's, to the bit, in the
// device's blocks of 512 and of 256.
TEST (EndToEnd, TheIdleEngineOnItsRestPathsPlaysWhatTheFullProcessingPlaysBitForBit)
{
    for (int block : { 512, 256 })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (block));
        const auto resting = idleMusicIdle (block);
        std::unique_ptr<WholeRun> full;
        {
            vsp::ScopedFullProcessing noRestPaths;
            full = idleMusicIdle (block);
        }

        ASSERT_GT (resting->played[0].size(), static_cast<std::size_t> (7 * rate));
        float loudest = 0.0f;
        for (float v : resting->played[0])
            loudest = std::max (loudest, std::abs (v));
        EXPECT_GT (loudest, 0.1f) << "the music reached the master";

        for (std::size_t c = 0; c < resting->played.size(); ++c)
            EXPECT_EQ (firstDifference (resting->played[c], full->played[c]), -1) << "card output " << c;
        for (std::size_t c = 0; c < resting->recorded.size(); ++c)
            EXPECT_EQ (firstDifference (resting->recorded[c], full->recorded[c]), -1) << "recorder channel " << c;
    }
}

namespace
{
/** The card outputs of a run without a recording (a recording keeps the engine from resting),
    with what was seen while it rested. */
struct RestRun
{
    std::unique_ptr<WholeRun> run;
    std::int64_t restedAtFirst = 0, restedAfterMusic = 0, restedAtEnd = 0;
    int rendersWhileResting = -1;
    float loudestMeterWhileResting = -1.0f;
};

/** Idle 1.5 s; channel B's filter turned at rest; decks A and B playing 0.3 s and ejected;
    idle 8 s while the filters, limiters and meters ring out (the meters fall for about 7 s);
    the filter back to the middle and deck A playing again 0.3 s, ejected, idle 8 s. */
RestRun idleMusicAtRest (int block)
{
    RestRun result;
    result.run = std::make_unique<WholeRun> (static_cast<std::size_t> (19.0 * rate));
    Engine engine (block);
    engine.device.setCaptureSink (result.run.get());
    const auto seconds = [block] (double s) { return static_cast<int> (s * rate / block); };
    auto& mixer = engine.session->getMixer();

    engine.device.renderBlocks (seconds (1.5));
    result.restedAtFirst = engine.virtualIO->getRestedBlocks();
    {
        const int renders = engine.decks[0]->renders.load();
        engine.device.renderBlocks (4);
        result.rendersWhileResting = engine.decks[0]->renders.load() - renders;
        float loudest = 0.0f;
        for (int ch : { velqa::DJMixerAudioProcessor::masterChannel, 1, 2, 3, 4 })
            for (int side = 0; side < 2; ++side)
                loudest = std::max (loudest, mixer.getMeterLevel (ch, side));
        result.loudestMeterWhileResting = loudest;
    }

    mixer.setFilter (0.8, 2);
    engine.device.renderBlocks (seconds (0.3));
    engine.decks[0]->play (440.0, 0.5f);
    engine.decks[1]->play (97.0, 0.9f);
    engine.device.renderBlocks (seconds (0.3));
    engine.decks[0]->eject();
    engine.decks[1]->eject();
    engine.device.renderBlocks (seconds (8.0));
    result.restedAfterMusic = engine.virtualIO->getRestedBlocks();
    mixer.setFilter (0.5, 2);
    engine.decks[0]->play (1000.0, 0.7f);
    engine.device.renderBlocks (seconds (0.3));
    engine.decks[0]->eject();
    engine.device.renderBlocks (seconds (8.0));
    result.restedAtEnd = engine.virtualIO->getRestedBlocks();

    engine.device.setCaptureSink (nullptr);
    return result;
}
} // namespace

// With nothing playing and nothing audible the engine skips its blocks whole, and what leaves
// it is still the full processing's to the bit: idle, a control turned at rest, music, the
// stages ringing out, music again. While it rests no deck renders and every meter reads nothing.
TEST (EndToEnd, TheEngineRestsWhileNothingPlaysAndPlaysWhatTheFullProcessingPlaysBitForBit)
{
    for (int block : { 512, 256 })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (block));
        const auto resting = idleMusicAtRest (block);
        RestRun full;
        {
            vsp::ScopedFullProcessing noRestPaths;
            full = idleMusicAtRest (block);
        }

        const auto settleBlocks = static_cast<std::int64_t> (velqa::VirtualAudioIO::settleSeconds * rate / block);
        const auto idleBlocks = static_cast<std::int64_t> (1.5 * rate / block);
        const auto tenthOfASecond = static_cast<std::int64_t> (0.1 * rate / block);
        EXPECT_GE (resting.restedAtFirst, idleBlocks - settleBlocks - tenthOfASecond) << "rested from about a second on";
        EXPECT_LE (resting.restedAtFirst, idleBlocks - settleBlocks + 1) << "not before the engine settled";
        EXPECT_EQ (resting.rendersWhileResting, 0);
        EXPECT_EQ (resting.loudestMeterWhileResting, 0.0f);
        EXPECT_GT (resting.restedAfterMusic, resting.restedAtFirst + 4) << "rested again once the music had rung out";
        EXPECT_GT (resting.restedAtEnd, resting.restedAfterMusic + 4) << "and after the music that followed";
        EXPECT_EQ (full.restedAtEnd, 0);
        EXPECT_GT (full.rendersWhileResting, 0);

        float loudest = 0.0f;
        for (float v : resting.run->played[0])
            loudest = std::max (loudest, std::abs (v));
        EXPECT_GT (loudest, 0.1f) << "the music reached the master";
        for (std::size_t c = 0; c < resting.run->played.size(); ++c)
            EXPECT_EQ (firstDifference (resting.run->played[c], full.run->played[c]), -1) << "card output " << c;
    }
}

namespace
{
/** The loudest sample the device played since the last reset. */
struct LoudestOutput : SilentAudioIODevice::CaptureSink
{
    void captureOutputs (const float* const* channels, int numChannels, int numSamples) override
    {
        float p = loudest.load (std::memory_order_relaxed);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                p = std::max (p, std::abs (channels[c][i]));
        loudest.store (p, std::memory_order_relaxed);
    }

    std::atomic<float> loudest { 0.0f };
};

/** The times the process's thread of that name went to sleep so far; -1 without one. */
long sleepsOfThread (const juce::String& name)
{
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == name)
            for (const auto& line : juce::StringArray::fromLines (task.getChildFile ("status").loadFileAsString()))
                if (line.startsWith ("voluntary_ctxt_switches:"))
                    return static_cast<long> (line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue());
    return -1;
}

} // namespace

// On its own paced thread the Silent device sleeps while the engine rests: it wakes a few times
// for every 50 ms instead of once a block, its blocks still keep to the time, and a deck started
// at rest is heard.
TEST (EndToEnd, TheSilentDeviceSleepsWhileTheEngineRestsAndWakesForADeck)
{
    Engine engine (deviceBlock, SilentAudioIODevice::Mode::paced);
    LoudestOutput output;
    engine.device.setCaptureSink (&output);

    ASSERT_TRUE (zindo::test::waitUntil ([&] { return engine.virtualIO->getRestedBlocks() > 0; }, 20000)) << "the engine came to rest";
    const long sleepsBefore = sleepsOfThread ("Silent Device");
    const auto blocksBefore = engine.device.getBlocksRendered();
    const auto from = juce::Time::getMillisecondCounterHiRes();
    juce::Thread::sleep (1000);
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - from) / 1000.0;
    const long sleeps = sleepsOfThread ("Silent Device") - sleepsBefore;
    const auto blocks = engine.device.getBlocksRendered() - blocksBefore;

    ASSERT_GE (sleepsBefore, 0);
    const double blocksPerSecond = rate / deviceBlock;
    // Asleep once for each batch of four blocks (the thread's own start and stop aside).
    EXPECT_LT (sleeps / seconds, blocksPerSecond / 2.0) << sleeps << " sleeps in " << seconds << " s";
    EXPECT_GT (static_cast<double> (blocks), (seconds - 0.1) * blocksPerSecond) << "the blocks kept to the time";
    EXPECT_LT (output.loudest.load(), 1.0e-20f) << "silence, the stages' anti-denormal floor at most";

    engine.decks[0]->play (440.0, 0.5f);
    EXPECT_TRUE (zindo::test::waitUntil ([&] { return output.loudest.load() > 0.1f; }, 20000)) << "deck A played";
    engine.device.setCaptureSink (nullptr);
}
