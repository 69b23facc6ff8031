#include "SessionTesting.h"

#include "support/TestPlayerDeck.h"
#include "velqa/engine/main/SessionAudioProcessor.h"

#include <gtest/gtest.h>

using velqa::SessionAudioProcessor;
using zindo::test::TestPlayerDeck;

namespace
{
constexpr double rate = 44100.0;
constexpr int block = 256;

/** Keeps the recorder's channels of the last block. */
struct TapCapture : velqa::RecorderTap
{
    void recordBlock (const float* const* channels, int numSamples) ZINDO_REALTIME override
    {
        samples = numSamples;
        for (int c = 0; c < channelCount; ++c)
            for (int i = 0; i < numSamples && i < 4096; ++i)
                data[static_cast<std::size_t> (c)][static_cast<std::size_t> (i)] = channels[c][i];
    }

    float peak (int channel) const
    {
        float p = 0.0f;
        for (int i = 0; i < samples; ++i)
            p = std::max (p, std::abs (data[static_cast<std::size_t> (channel)][static_cast<std::size_t> (i)]));
        return p;
    }

    int samples = 0;
    std::array<std::array<float, 4096>, channelCount> data {};
};

/** A session over test decks, following a store of its own, prepared for 256-sample blocks. */
struct Session
{
    Session()
    {
        SessionAudioProcessor::Services services;
        services.store = &settings.store;
        services.pauseAudio = [this] (const std::function<void()>& change)
        {
            ++pauses;
            change();
        };
        services.makeDeck = [this] (int d)
        {
            auto deck = std::make_unique<TestPlayerDeck> (d);
            decks[static_cast<std::size_t> (d)] = deck.get();
            return deck;
        };
        session = std::make_unique<SessionAudioProcessor> (4, 8, services);
        session->setRecorderTap (&tap);
        session->prepareToPlay (rate, block);
    }

    ~Session() { session->releaseResources(); }

    void run (int blocks = 1)
    {
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            buffer.setSize (12, block);
            buffer.clear();
            for (int c = 0; c < 6; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), inputs[static_cast<std::size_t> (c)], block);
            session->processBlock (buffer, midi);
        }
    }

    zindo::test::EngineStore settings;
    std::array<TestPlayerDeck*, 4> decks {};
    std::unique_ptr<SessionAudioProcessor> session;
    TapCapture tap;
    juce::AudioBuffer<float> buffer;
    std::array<float, 6> inputs {};
    int pauses = 0;
};
} // namespace

TEST (Session, SlotsThreeAndFourFollowTheDeckSettings)
{
    struct Case
    {
        int deckMode;
        bool deckC;
        bool slotRenders;     // the device in slot 3 renders
        bool deckCRenders;    // deck C's sine reaches mixer channel C
    };
    const Case cases[] { { 1, false, true, false }, { 0, false, false, false }, { 1, true, true, true }, { 0, true, false, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("Deck Mode " + juce::String (c.deckMode) + ", playerCEnabled " + (c.deckC ? "true" : "false"));
        Session s;
        s.settings.set (SessionAudioProcessor::deckModeSetting, c.deckMode);
        s.settings.set (SessionAudioProcessor::playerCEnabledSetting, c.deckC);
        s.decks[2]->play (1000.0, 0.5f);
        s.run (4);

        auto* slot3 = s.session->getActiveDevice (2);
        EXPECT_EQ (slot3, c.deckC ? static_cast<velqa::BeatDeviceAudioProcessor*> (s.decks[2])
                                  : static_cast<velqa::BeatDeviceAudioProcessor*> (s.session->getSampler (0)));
        EXPECT_EQ (slot3->isSecondary(), ! c.slotRenders);
        EXPECT_EQ (s.decks[2]->renders.load() > 0, c.deckCRenders);
        EXPECT_EQ (s.decks[2]->idles.load() > 0, ! c.deckCRenders) << "deck C idles whenever it does not render";
        EXPECT_EQ (s.decks[3]->renders.load(), 0);
        EXPECT_EQ (s.tap.peak (6) > 0.1f, c.deckCRenders) << "direct output of channel C";
        EXPECT_LT (s.tap.peak (8), 1.0e-6f) << "channel D";
    }
}

TEST (Session, SyncRequestsForOnePairMergeIntoOne)
{
    Session s;
    zindo::test::RecordingClock reference;
    auto* target = s.decks[1]->getBeatClock();
    s.session->postSyncRequest (target, &reference, true, 3, 7);
    s.session->postSyncRequest (target, &reference, false, 5, 9);
    s.session->postSyncRequest (s.session->getSampler (0)->getBeatClock(), &reference, true, 2, 0);
    s.run();

    EXPECT_EQ (s.decks[1]->clock.syncCalls.load(), 1);
    EXPECT_FALSE (s.decks[1]->clock.lastTempoOnly) << "tempo-only flags are and-ed";
    EXPECT_EQ (s.decks[1]->clock.lastUnit, 5) << "the later unit";
    EXPECT_TRUE (s.decks[1]->clock.lastWithPhase);
    EXPECT_TRUE (s.decks[1]->clock.lastFromSession);
    EXPECT_EQ (s.decks[1]->gridTakes.load(), 1) << "a deck takes its pending grid first";
    EXPECT_EQ (s.decks[0]->gridTakes.load(), 0) << "only the deck that syncs";

    s.run (2);
    EXPECT_EQ (s.decks[1]->clock.syncCalls.load(), 1) << "carried out once";

    // A queue that is full drops what does not fit, and says so.
    int taken = 0;
    std::vector<zindo::test::RecordingClock> references (SessionAudioProcessor::syncQueueCapacity + 1);
    for (auto& r : references)
        taken += s.session->postSyncRequest (target, &r, true, 3, 0) ? 1 : 0;
    EXPECT_EQ (taken, SessionAudioProcessor::syncQueueCapacity);
    s.run();
    EXPECT_EQ (s.decks[1]->clock.syncCalls.load(), 1 + SessionAudioProcessor::syncQueueCapacity);
}

TEST (Session, ADeckCopyTakesTheNextTwoBlocksCopyThenSeek)
{
    Session s;
    s.decks[0]->play (1000.0, 0.5f);
    s.session->getMixer().setChannelVolume (0.3f, 1);
    s.run (3);
    s.session->requestDeckCopy (true, 0, 1);

    s.run();
    EXPECT_EQ (s.decks[1]->copies.load(), 1);
    EXPECT_FLOAT_EQ (s.session->getMixer().getChannelFader (2)->getLevel (false),
                     s.session->getMixer().getChannelFader (1)->getLevel (false)) << "the mixer channel's settings come along";
    EXPECT_NE (s.session->getMixer().getChannelFader (3)->getLevel (false), s.session->getMixer().getChannelFader (1)->getLevel (false));
    EXPECT_EQ (s.decks[1]->seeks.load(), 0);
    s.run();
    EXPECT_EQ (s.decks[1]->seeks.load(), 1);
    EXPECT_EQ (s.decks[1]->lastSeekMode.load(), 8);
    EXPECT_NEAR (s.decks[1]->getPosition(), 4.0 * block * 1000.0 / rate, 1.0e-9) << "the source's position (ms) at the start of the second block";
    s.run (2);
    EXPECT_EQ (s.decks[1]->copies.load(), 1);
    EXPECT_EQ (s.decks[1]->seeks.load(), 1);
}

TEST (Session, DeckControlSettingsDecideWhichChannelsTheInputsReach)
{
    struct Case
    {
        bool leftA, leftB, rightA, rightB;
        int input1Channel; // mixer channel (1 to 4) whose line input carries input 1
    };
    const Case cases[] { { false, true, true, false, 2 }, { true, false, false, true, 1 }, { true, false, false, false, 1 },
                         { false, false, false, false, 2 } };

    for (const auto& c : cases)
    {
        Session s;
        s.settings.set (SessionAudioProcessor::leftDeckControlsASetting, c.leftA);
        s.settings.set (SessionAudioProcessor::leftDeckControlsBSetting, c.leftB);
        s.settings.set (SessionAudioProcessor::rightDeckControlsASetting, c.rightA);
        s.settings.set (SessionAudioProcessor::rightDeckControlsBSetting, c.rightB);
        s.session->getMixer().setInputMode (1, 1);
        s.session->getMixer().setInputMode (1, 2);
        s.inputs = { 0.2f, 0.2f, 0.4f, 0.4f, 0.0f, 0.0f };
        s.run (8);

        const int a = c.input1Channel == 1 ? 0 : 2, b = c.input1Channel == 1 ? 2 : 0; // recorder pairs of A and B
        EXPECT_NEAR (s.tap.data[static_cast<std::size_t> (a)][200], 0.2f, 0.02f) << "input 1";
        EXPECT_NEAR (s.tap.data[static_cast<std::size_t> (b)][200], 0.4f, 0.04f) << "input 2";
    }
}

TEST (Session, TheInputRoutingAndThePhonoSettingShapeTheLineInputs)
{
    Session s;
    s.settings.set (SessionAudioProcessor::leftDeckControlsASetting, true); // not swapped
    s.settings.set (0xff020001u, 3);                                        // card pair 1 -> right, 3 -> left
    s.session->getMixer().setInputMode (1, 1);
    s.session->getMixer().setInputMode (1, 2);
    s.inputs = { 0.1f, 0.1f, 0.0f, 0.0f, 0.3f, 0.3f };
    s.run (8);
    EXPECT_NEAR (s.tap.data[0][200], 0.3f, 0.03f) << "channel A plays the card's third pair";
    EXPECT_NEAR (s.tap.data[2][200], 0.1f, 0.01f) << "channel B plays the card's first pair";

    // "Phono" on the left input runs its RIAA stage; "Line" leaves it.
    s.settings.set (SessionAudioProcessor::inputLevelLeftSetting, 1);
    s.run (8);
    EXPECT_GT (std::abs (s.tap.data[0][200] - 0.3f), 0.1f);
    EXPECT_NEAR (s.tap.data[2][200], 0.1f, 0.01f);
}

TEST (Session, TheRoutingPresetSetsTheMixersModeEveryBlock)
{
    Session s;
    s.decks[0]->play (1000.0, 0.5f);
    s.settings.set (0xff020000u, 4); // "External Mixer": the channels go out directly
    s.run (4);
    EXPECT_LT (s.tap.peak (4), 1.0e-6f) << "no master";
    EXPECT_GT (s.tap.peak (0), 0.4f) << "channel A's direct output";

    s.settings.set (0xff020000u, 1);
    s.run (4);
    EXPECT_GT (s.tap.peak (4), 0.2f) << "the master plays again";
}

TEST (Session, TheMiniEffectsSitInTheMixersSlotsAndTheDeckFlagsFollowTheSettings)
{
    Session s;
    s.decks[0]->play (1000.0, 0.5f);
    s.session->getMixer().setFxChannel (0, 1);
    s.run (4);
    EXPECT_GT (s.session->getMixer().getFxInputLevel (1), 0.1f) << "slot 1 holds an effect and hears channel A";
    EXPECT_EQ (velqa::getNumMiniFx(), 2);
    EXPECT_EQ (velqa::getMiniFx (0), &s.session->getMiniFx (0));
    EXPECT_EQ (velqa::getMiniFx (2), nullptr);
    EXPECT_EQ (velqa::getPlayerAudioProcessor (1), s.decks[1]);
    EXPECT_EQ (velqa::getSessionAudioProcessor(), s.session.get());

    s.settings.set (SessionAudioProcessor::automaticModeSwitchingSetting, true);
    s.settings.set (SessionAudioProcessor::scratchInMasterTempoSetting, false);
    EXPECT_TRUE (velqa::isAutomaticModeSwitching());
    EXPECT_FALSE (velqa::isScratchInMasterTempo());
    s.settings.set (SessionAudioProcessor::automaticModeSwitchingSetting, false);
    s.settings.set (SessionAudioProcessor::scratchInMasterTempoSetting, true);
    EXPECT_FALSE (velqa::isAutomaticModeSwitching());
}

TEST (Session, ChangingTheTweakDepthReloadsTheMiniEffectsSwitchedOffWhileAudioIsPaused)
{
    Session s;
    auto& mini = s.session->getMiniFx (0);
    EXPECT_EQ (mini.getEffect (0).valueCount, 2) << "Low-Pass, deep";
    mini.setActive (true);
    const int pausesBefore = s.pauses;
    s.settings.set (SessionAudioProcessor::fxTweakDepthSetting, false);
    EXPECT_EQ (s.pauses, pausesBefore + 1) << "the lists change only while no block runs";
    EXPECT_EQ (&s.session->getMiniFx (0), &mini);
    EXPECT_EQ (mini.getEffect (0).valueCount, 1) << "Low-Pass, shallow";
    EXPECT_FALSE (mini.isActive());

    s.decks[0]->play (1000.0, 0.5f);
    s.session->getMixer().setFxChannel (0, 1);
    s.run (4);
    EXPECT_GT (s.session->getMixer().getFxInputLevel (1), 0.1f) << "the new effect sits in the slot";
}

TEST (Session, AGainCorrectionMovesWholeTensToThePreamp)
{
    struct Case
    {
        int correction, preamp, newPreamp, trim;
    };
    const Case cases[] { { 25, 0, 20, 5 }, { -8, 0, 0, -8 }, { 10, 3, 3, 10 }, { -25, 0, -20, -5 }, { 58, 10, 60, 8 } };
    for (const auto& c : cases)
    {
        const auto split = SessionAudioProcessor::splitGainCorrection (c.correction, c.preamp);
        EXPECT_EQ (split.preampDb, c.newPreamp) << c.correction << " dB on " << c.preamp;
        EXPECT_EQ (split.trimDb, c.trim) << c.correction << " dB on " << c.preamp;
    }
}

TEST (Session, TheRoutingPresetChoosesTheMixerMode)
{
    using Mixer = velqa::DJMixerAudioProcessor;
    EXPECT_EQ (SessionAudioProcessor::mixerModeFor (0, false), Mixer::masterOnly);
    EXPECT_EQ (SessionAudioProcessor::mixerModeFor (1, false), Mixer::fullMix);
    EXPECT_EQ (SessionAudioProcessor::mixerModeFor (2, false), Mixer::fullMix);
    EXPECT_EQ (SessionAudioProcessor::mixerModeFor (3, true), Mixer::externalMixerWithFaders);
    EXPECT_EQ (SessionAudioProcessor::mixerModeFor (4, true), Mixer::externalMixer);
    EXPECT_EQ (SessionAudioProcessor::mixerModeFor (4, false), Mixer::externalMixerWithFaders);
    EXPECT_EQ (SessionAudioProcessor::mixerModeFor (7, false), Mixer::fullMix);
}
