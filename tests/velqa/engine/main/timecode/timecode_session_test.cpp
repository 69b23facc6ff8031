// Generated control vinyl fed into the Silent device's first input pair reaches deck A through
// the virtual input/output, the session's timecode exchange and the real control media, as a
// turntable on a sound card would.
#include "EngineSettings.h"
#include "../../player/deck/DeckTesting.h"

#include "support/AllocationCounter.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/engine/external_control/signals/TimecodeSignals.h"
#include "velqa/engine/main/ControlMediaManager.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/engine/main/VirtualAudioIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using velqa::SilentAudioIODevice;
using namespace velqa::signals;

namespace
{
constexpr double rate = 44100.0;
constexpr int deviceBlock = 512;

enum : unsigned int
{
    controlDeckLeft = 0xff020030,
    controlMediaLeft = 0xff020032,
    leftA = 0xff020045
};

juce::BigInteger channels (int count)
{
    juce::BigInteger set;
    set.setRange (0, count, true);
    return set;
}

/** The signal on inputs 1 and 2, silence on the others. */
struct SignalInput : SilentAudioIODevice::InputSource
{
    void fillInputs (float* const* data, int numChannels, int numSamples) override
    {
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::clear (data[c], numSamples);
        if (signal != nullptr && numChannels >= 2)
            signal->render (data[0], data[1], numSamples);
    }

    TimecodeSignal* signal = nullptr;
};

/** Deck A's own channel as the recorder takes it. */
struct DeckATap : velqa::RecorderTap
{
    void recordBlock (const float* const* data, int numSamples) ZINDO_REALTIME override
    {
        if (keep)
            for (int i = 0; i < numSamples && samples.size() < samples.capacity(); ++i)
                samples.push_back (data[0][i]);
    }

    bool keep = false;
    std::vector<float> samples;
};

double frequencyOf (const std::vector<float>& x)
{
    double first = -1, last = -1;
    int count = 0;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double at = static_cast<double> (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0)
                first = at;
            last = at;
            ++count;
        }
    return count > 1 ? (count - 1) * rate / (last - first) : 0.0;
}

/** The whole engine with real decks and the real control media on a Silent device in manual
    mode; a 1 kHz tone on deck A, key lock off; "Control Deck Left" and "Left Deck controls A". */
struct TimecodeSession : ::testing::Test
{
    TimecodeSession()
    {
        vsp::initialise();
        settings.set (velqa::SessionRoutingAudioProcessor::routingModeSetting, 1);
        settings.set (controlDeckLeft, true);
        settings.set (leftA, true);
        settings.set (controlMediaLeft, 0);

        velqa::ConcreteControlMediaManager::Services mediaServices;
        mediaServices.isPlayerIdle = [] (int) { return true; };
        mediaServices.availableInputs = [] { return 6; };
        media = std::make_unique<velqa::ConcreteControlMediaManager> (settings.store, mediaServices);

        velqa::SessionAudioProcessor::Services services;
        services.store = &settings.store;
        services.currentDevice = [this] { return front.getCurrentDevice(); };
        services.pauseAudio = [this] (const std::function<void()>& change) { front.callWithAudioPaused (change); };
        services.controlMedia = media.get();
        session = std::make_unique<velqa::SessionAudioProcessor> (4, 8, services);
        virtualIO = std::make_unique<velqa::VirtualAudioIO> (6, 12, &settings.store);
        virtualIO->setProcessor (session.get());
        front.setCallback (virtualIO.get());

        track = decktest::writeTone (temp.folder.getChildFile ("tone.wav"), 200.0, 1000.0);
        deck().setMedia (decktest::openInMemory (track));
        deck().setParameter (velqa::PlayerAudioProcessor::keylockParam, 0.0f);
        deck().setParameter (velqa::PlayerAudioProcessor::pitchModeParam, 0.0f);
        deck().setParameter (velqa::PlayerAudioProcessor::leadInParam, 5000.0f / 60000.0f);

        EXPECT_EQ (device.open (channels (6), channels (8), rate, deviceBlock), "");
        device.setInputSource (&input);
        tap.samples.reserve (static_cast<size_t> (2 * rate));
        session->setRecorderTap (&tap);
        device.start (&front);
    }

    ~TimecodeSession() override
    {
        device.stop();
        session->setRecorderTap (nullptr);
        front.setCallback (nullptr);
        virtualIO->setProcessor (nullptr);
        session.reset();
        media.reset();
    }

    velqa::PlayerAudioProcessor& deck() { return *session->getDeck (0); }

    void run (double seconds) { device.renderBlocks (static_cast<int> (std::ceil (seconds * rate / deviceBlock))); }

    juce::ScopedJuceInitialiser_GUI gui;
    decktest::TempFolder temp;
    juce::File track;
    zindo::test::EngineStore settings;
    std::vector<velqa::AudioDeviceValidator*> noValidators;
    velqa::ConcreteAudioIO front { std::make_unique<velqa::VelqaAudioDeviceManager> (
                                       [] (juce::OwnedArray<juce::AudioIODeviceType>&) {}, &noValidators),
                                   [] (const juce::String&) {} };
    std::unique_ptr<velqa::ConcreteControlMediaManager> media;
    std::unique_ptr<velqa::SessionAudioProcessor> session;
    std::unique_ptr<velqa::VirtualAudioIO> virtualIO;
    SilentAudioIODevice device { 6, 8, SilentAudioIODevice::Mode::manual };
    SignalInput input;
    DeckATap tap;
};
} // namespace

TEST_F (TimecodeSession, TheLeftInputDrivesDeckAAndATimecodeAtOnePointZeroFivePlaysTheToneAtTenFiftyHertz)
{
    ASSERT_TRUE (media->hasDecoder (0));
    VinylSignal signal (rate, Motion::constant (1.05, 4.0), {}, 20000.0);
    input.signal = &signal;
    run (1.5);
    EXPECT_EQ (deck().getParameter (velqa::PlayerAudioProcessor::externallyControlledParam), 1.0f);
    EXPECT_FALSE (session->getDeck (1)->getParameter (velqa::PlayerAudioProcessor::externallyControlledParam) > 0.5f)
        << "deck B has no side";

    tap.keep = true;
    run (1.0);
    EXPECT_NEAR (frequencyOf (tap.samples), 1050.0, 2.0);
}

TEST_F (TimecodeSession, ANeedleDropInAbsoluteModeMovesDeckAToTheSignalLessTheLeadIn)
{
    VinylSignal signal (rate, Motion::constant (1.0, 1.0).thenDrop (120000.0, 1.0, 2.0), {}, 20000.0);
    input.signal = &signal;
    run (0.5);
    ASSERT_EQ (deck().getExternalControlMode(), 1) << "control starts relative";
    deck().setParameter (velqa::PlayerAudioProcessor::externalControlModeParam, 0.0f);   // absolute
    run (0.3);
    ASSERT_EQ (deck().getExternalControlMode(), 0);

    run (1.0 - signal.getElapsedSeconds() + 1.0);
    const double sinceDropMs = (signal.getElapsedSeconds() - 1.0) * 1000.0;
    EXPECT_NEAR (deck().getPosition(), 115000.0 + sinceDropMs, 150.0);
}

TEST_F (TimecodeSession, WithoutTheAssignmentTheInputLeavesDeckAAlone)
{
    settings.set (leftA, false);
    settings.set (controlDeckLeft, false);
    VinylSignal signal (rate, Motion::constant (1.05, 2.0), {}, 20000.0);
    input.signal = &signal;
    run (1.0);
    EXPECT_LT (deck().getParameter (velqa::PlayerAudioProcessor::externallyControlledParam), 0.5f);
    EXPECT_EQ (deck().getPosition(), 0.0) << "a stopped deck stays where it is";
}

TEST_F (TimecodeSession, DecodingAndFollowingTheSignalAllocatesNothing)
{
    VinylSignal signal (rate, Motion::constant (1.0, 3.0), {}, 20000.0);
    input.signal = &signal;
    run (0.5);
    std::size_t allocations = 0;
    {
        zindo::test::ScopedAllocationCounter counter;
        run (1.0);
        allocations = counter.count();
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (deck().getParameter (velqa::PlayerAudioProcessor::externallyControlledParam), 1.0f);
}

TEST_F (TimecodeSession, TheLeftInputDrivesDeckBWhenItsAssignmentSaysSo)
{
    constexpr unsigned int leftB = 0xff020046;
    auto& deckB = *session->getDeck (1);
    deckB.setMedia (decktest::openInMemory (track));
    deckB.setParameter (velqa::PlayerAudioProcessor::keylockParam, 0.0f);
    settings.set (leftA, false);
    settings.set (leftB, true);
    ASSERT_TRUE (media->areSidesSwapped());

    VinylSignal signal (rate, Motion::constant (1.0, 2.0), {}, 20000.0);
    input.signal = &signal;
    run (1.5);
    EXPECT_EQ (deckB.getParameter (velqa::PlayerAudioProcessor::externallyControlledParam), 1.0f);
    EXPECT_GT (deckB.getPosition(), 500.0) << "deck B follows the record";
    EXPECT_LT (deck().getParameter (velqa::PlayerAudioProcessor::externallyControlledParam), 0.5f);
    EXPECT_EQ (deck().getPosition(), 0.0);
}

// A quiet turntable calibrated from its input: the whole tens of the gain it needs go to the
// input's preamp, the rest stays with the side, and both are stored.
TEST_F (TimecodeSession, ACalibrationSplitsItsGainBetweenThePreampAndTheSide)
{
    constexpr unsigned int preampLeft = 0xff020006, gainLeft = 0xff020037;
    Impairments quiet;
    quiet.levelDb = -20.0;
    VinylSignal signal (rate, Motion::constant (1.0, 4.0), quiet, 20000.0);
    input.signal = &signal;
    run (0.5);
    media->startCalibration (0);
    run (2.1);
    // The analysis runs on a thread of its own; the blocks here come faster than a device's.
    for (int i = 0; i < 2000 && media->isCalibrating (0); ++i)
    {
        juce::Thread::sleep (1);
        run (0.01);
    }
    EXPECT_FALSE (media->isCalibrating (0));
    EXPECT_EQ (media->getCalibrationText (0), juce::String());
    const int correction = static_cast<int> (media->getGainCorrection (0, true));
    ASSERT_GE (correction, 11) << "a quiet input needs more than 10 dB";

    media->timerCallback (velqa::ConcreteControlMediaManager::pollTimer);
    media->timerCallback (velqa::ConcreteControlMediaManager::pollTimer);
    const int preamp = settings.store.getProperty (static_cast<int> (preampLeft)).getInt();
    const int trim = settings.store.getProperty (static_cast<int> (gainLeft)).getInt();
    EXPECT_EQ (preamp, correction - correction % 10);
    EXPECT_EQ (trim, correction % 10);
    EXPECT_NEAR (session->getInputGain (0), std::pow (10.0, preamp / 20.0), 1.0e-4) << "the preamp raises the input";
    EXPECT_EQ (media->getSideGain (0, true), trim);
}

// A deck in Master Tempo that comes under a control vinyl asks for the hybrid mode once; a CD
// leaves it alone, and under "Pioneer Restrictions" (no hybrid mode) it resamples.
TEST_F (TimecodeSession, AControlVinylMovesAMasterTempoDeckToTheHybridModeOnce)
{
    constexpr auto pitchMode = velqa::PlayerAudioProcessor::pitchModeParam;
    struct Case
    {
        const char* name;
        int mediaKind;
        float pitchModeBefore;
        bool restrictions;
        float pitchModeAfter;
    };
    const Case cases[] {
        { "vinyl, Master Tempo", 0, 0.5f, false, 1.0f },
        { "seven-inch vinyl, Master Tempo", 2, 0.5f, false, 1.0f },
        { "vinyl, restricted to resample and Master Tempo", 0, 0.5f, true, 0.0f },
        { "vinyl, resample", 0, 0.0f, false, 0.0f },
        { "vinyl, hybrid", 0, 1.0f, false, 1.0f },
        { "CD, Master Tempo", 1, 0.5f, false, 0.5f },
    };
    VinylSignal signal (rate, Motion::constant (1.0, 30.0), {}, 20000.0);
    input.signal = &signal;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settings.set (leftA, false);
        run (0.1);
        ASSERT_LT (deck().getParameter (velqa::PlayerAudioProcessor::externallyControlledParam), 0.5f);
        settings.set (controlMediaLeft, c.mediaKind);
        deck().setParameter (velqa::PlayerAudioProcessor::pioneerRestrictionsParam, c.restrictions ? 1.0f : 0.0f);
        deck().setParameter (pitchMode, c.pitchModeBefore);
        settings.set (leftA, true);
        run (0.2);
        ASSERT_EQ (deck().getParameter (velqa::PlayerAudioProcessor::externallyControlledParam), 1.0f);
        EXPECT_EQ (deck().getParameter (pitchMode), c.pitchModeAfter);

        // Chosen again under the record, Master Tempo stays.
        deck().setParameter (pitchMode, 0.5f);
        run (0.2);
        EXPECT_EQ (deck().getParameter (pitchMode), 0.5f);
    }
}

// In relative mode the deck carries its side's relative tracking state: what the deck holds
// goes into the side before it decodes, and the side's state comes back to the deck after.
// In absolute mode the deck's copy only receives.
TEST_F (TimecodeSession, TheDeckCarriesTheRelativeTrackingStateOfItsSide)
{
    VinylSignal signal (rate, Motion::constant (1.0, 30.0), {}, 20000.0);
    input.signal = &signal;
    run (1.0);
    ASSERT_EQ (deck().getExternalControlMode(), 1);
    ASSERT_TRUE (deck().hasTrack());
    EXPECT_EQ (deck().getTimecodeState(), media->getSideState (0));
    EXPECT_EQ (deck().getTimecodeState().readDouble (velqa::TimecodeState::scaleAt), 1.0);

    auto carried = deck().getTimecodeState();
    carried.writeDouble (velqa::TimecodeState::anchorAt, 4321.0);
    carried.writeDouble (velqa::TimecodeState::scaleAt, 1.25);
    deck().getTimecodeState() = carried;
    run (0.1);
    EXPECT_EQ (media->getSideState (0).readDouble (velqa::TimecodeState::anchorAt), 4321.0);
    EXPECT_EQ (media->getSideState (0).readDouble (velqa::TimecodeState::scaleAt), 1.25);
    EXPECT_EQ (deck().getTimecodeState(), media->getSideState (0));

    deck().setParameter (velqa::PlayerAudioProcessor::externalControlModeParam, 0.0f);   // absolute
    run (0.1);
    ASSERT_EQ (deck().getExternalControlMode(), 0);
    auto ignored = deck().getTimecodeState();
    ignored.writeDouble (velqa::TimecodeState::anchorAt, 99.0);
    deck().getTimecodeState() = ignored;
    run (0.1);
    EXPECT_EQ (media->getSideState (0).readDouble (velqa::TimecodeState::anchorAt), 4321.0);
    EXPECT_EQ (deck().getTimecodeState(), media->getSideState (0)) << "the deck's copy is overwritten";
}
