#include "velqa/engine/player/PlayerAudioProcessor.h"

#include "velqa/core/audio/MasterDeviceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <thread>

namespace
{

using velqa::PlayerAudioProcessor;
using Deck = PlayerAudioProcessor;

/** Keeps what the deck notified, in fixed storage: it is called inside real-time code. */
struct NotificationLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (count < entries.size())
            entries[count++] = { index, value };
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int countOf (int index) const
    {
        int n = 0;
        for (std::size_t i = 0; i < count; ++i)
            n += entries[i].first == index ? 1 : 0;
        return n;
    }
    float lastValueOf (int index) const
    {
        for (std::size_t i = count; i-- > 0;)
            if (entries[i].first == index)
                return entries[i].second;
        return -1.0f;
    }
    void clear() { count = 0; }

    std::array<std::pair<int, float>, 64> entries {};
    std::size_t count = 0;
};

/** A deck whose position and track length a test can place. */
struct PlacedDeck : PlayerAudioProcessor
{
    PlacedDeck() : PlayerAudioProcessor (0) {}
    void place (double ms, double lengthMs)
    {
        positionMs.store (ms);
        trackLengthMs.store (lengthMs);
    }
    void setStutter (bool on, double ms)
    {
        stuttering.store (on);
        stutterPositionMs.store (ms);
    }
};

struct DeckCommands : ::testing::Test
{
    DeckCommands() { deck.addListener (&log); }
    ~DeckCommands() override
    {
        deck.removeListener (&log);
        velqa::setAutomaticModeSwitching (false);
    }

    float value (int index) { return deck.getParameter (index); }

    PlacedDeck deck;
    NotificationLog log;
};

TEST_F (DeckCommands, ParametersAreDeclaredInTheirPublishedOrderWithTheirDefaults)
{
    struct Case
    {
        const char* name;
        float defaultValue;
    };
    const Case cases[] = {
        { "Pitch Mode", 0.5f }, { "Pitch Range", 0.0f }, { "Pitch Value", 0.5f }, { "Vinyl Mode", 0.0f },
        { "Slip Mode", 1.0f }, { "Slip Is Running", 0.0f }, { "BPM", 0.0f }, { "Cue State", 0.0f },
        { "Playback State", 0.5f }, { "Bend State", 0.0f }, { "Cue Point", 0.0f }, { "Pitch State", 0.0f },
        { "Pitch Bend", 0.5f }, { "Resultant Pitch", 0.5f }, { "Reverse Mode", 0.0f },
        { "External Control Mode", 1.0f / 3.0f }, { "Relative Mode Out Of Sync", 0.0f }, { "Keylock", 0.0f },
        { "Lead In", 0.0f }, { "Lead Out", 0.0f }, { "Looping Mode", 0.0f }, { "Externally Controlled", 0.0f },
        { "Key Value", 0.5f }, { "Gain", 0.12f }, { "Audio Playback Settings", 0.0f },
        { "Relative Mode With Pos Tracking", 0.0f }, { "Loop Changed", 0.0f }, { "Wait Quantize", 0.0f },
        { "Loop Adjust Mode", 0.0f }, { "Pioneer Restrictions", 0.0f }, { "Loop In Is Cue Point", 0.0f },
        { "Loop Adjusting", 0.0f }, { "Key Exact", 0.0f },
    };
    ASSERT_EQ (deck.getNumParameters(), static_cast<int> (std::size (cases)));
    for (int i = 0; i < deck.getNumParameters(); ++i)
    {
        EXPECT_EQ (deck.getParameterName (i), cases[i].name) << i;
        EXPECT_FLOAT_EQ (value (i), cases[i].defaultValue) << cases[i].name;
    }
    EXPECT_EQ (deck.getName(), "player");
    EXPECT_EQ (deck.getTotalNumInputChannels(), 0);
    EXPECT_EQ (deck.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (deck.getExternalControlMode(), 1);
    EXPECT_DOUBLE_EQ (deck.getGainDb(), 0.0);
    EXPECT_FALSE (deck.isPlaying());
}

TEST_F (DeckCommands, TempoCommandOnlyAsksListenersToRereadTheTempo)
{
    deck.setParameter (Deck::bpmParam, 0.7f);
    EXPECT_EQ (value (Deck::bpmParam), 0.0f);
    ASSERT_EQ (log.countOf (Deck::bpmParam), 1);
    EXPECT_EQ (log.lastValueOf (Deck::bpmParam), 0.0f);
}

TEST_F (DeckCommands, GainInDecibelsIsClampedToTwelveEitherWay)
{
    const std::pair<double, float> cases[] = { { 20.0, 0.24f }, { 12.0, 0.24f }, { -20.0, 0.0f }, { 6.0, 0.18f }, { -3.0, 0.09f } };
    for (const auto& [db, stored] : cases)
    {
        deck.setGainDb (db);
        EXPECT_FLOAT_EQ (value (Deck::gainParam), stored) << db;
        EXPECT_FLOAT_EQ (log.lastValueOf (Deck::gainParam), stored) << db;
        EXPECT_NEAR (deck.getGainDb(), juce::jlimit (-12.0, 12.0, db), 1.0e-5) << db;
    }

    log.clear();
    deck.setGainDb (-3.0);
    EXPECT_EQ (log.countOf (Deck::gainParam), 0) << "the same gain again tells nobody";
    EXPECT_FLOAT_EQ (Deck::gainDbToValue (0.0), 0.12f);
}

TEST_F (DeckCommands, ANewPitchRangeKeepsTheSpeedTheFaderGave)
{
    deck.setPitchValue (0.25);
    EXPECT_DOUBLE_EQ (deck.getUnbentRatio(), 1.02);

    deck.setParameter (Deck::pitchRangeParam, 2.0f / 6.0f);
    EXPECT_DOUBLE_EQ (deck.getPitchValue(), 0.375);
    EXPECT_DOUBLE_EQ (deck.getUnbentRatio(), 1.02);
    EXPECT_EQ (deck.getPitchRangeIndex(), 2);
    EXPECT_DOUBLE_EQ (deck.getPitchLimits().first, 0.92);
    EXPECT_DOUBLE_EQ (deck.getPitchLimits().second, 1.08);
    EXPECT_EQ (log.countOf (Deck::pitchRangeParam), 1);

    log.clear();
    deck.setParameter (Deck::pitchRangeParam, 2.0f / 6.0f);
    EXPECT_EQ (log.countOf (Deck::pitchRangeParam), 0) << "unchanged limits are not announced";
    EXPECT_DOUBLE_EQ (deck.getPitchValue(), 0.375);
}

TEST_F (DeckCommands, PioneerRestrictionsAllowOnlyTheRangesAndModesOfTheirPlayers)
{
    deck.setParameter (Deck::pioneerRestrictionsParam, 1.0f);
    const std::pair<int, int> ranges[] = { { 0, 1 }, { 1, 1 }, { 2, 3 }, { 3, 3 }, { 4, 4 }, { 5, 6 }, { 6, 6 } };
    for (const auto& [asked, given] : ranges)
    {
        deck.setParameter (Deck::pitchRangeParam, Deck::choiceToValue (asked, 7));
        EXPECT_EQ (deck.getPitchRangeIndex(), given) << asked;
        EXPECT_DOUBLE_EQ (deck.getPitchLimits().second, Deck::pitchLimitsForRange (given).second) << asked;
    }

    deck.setParameter (Deck::pitchModeParam, 1.0f);
    EXPECT_EQ (deck.getEffectivePitchMode(), 0) << "hybrid is not offered: the next mode round is resample";
    EXPECT_FALSE (deck.isPitchModeAllowed (2));

    deck.setParameter (Deck::pitchRangeParam, Deck::choiceToValue (3, 7));
    EXPECT_EQ (deck.nextAllowedPitchRange (5), 6);
    EXPECT_EQ (deck.nextAllowedPitchRange (2), 1);
    EXPECT_EQ (deck.nextAllowedPitchRange (4), 4);
    deck.setParameter (Deck::pitchModeParam, 0.5f);
    EXPECT_EQ (deck.nextAllowedPitchMode (2), 0) << "past the top the search starts again from 0";
    EXPECT_EQ (deck.nextAllowedPitchMode (0), 0);
}

TEST_F (DeckCommands, SwitchingRestrictionsOnMovesTheCurrentRangeAndAnnouncesThePitch)
{
    deck.setParameter (Deck::pitchRangeParam, 2.0f / 6.0f);
    deck.setPitchValue (0.0);
    log.clear();

    deck.setParameter (Deck::pioneerRestrictionsParam, 1.0f);
    EXPECT_EQ (deck.getPitchRangeIndex(), 3);
    EXPECT_DOUBLE_EQ (deck.getUnbentRatio(), 1.08) << "the fader keeps its speed in the wider range";
    EXPECT_GE (log.countOf (Deck::pitchRangeParam), 1);
    EXPECT_EQ (log.countOf (Deck::resultantPitchParam), 1);
    EXPECT_EQ (log.countOf (Deck::pitchModeParam), 1);
    EXPECT_EQ (log.countOf (Deck::pioneerRestrictionsParam), 0);

    deck.setParameter (Deck::pioneerRestrictionsParam, 0.0f);
    EXPECT_TRUE (deck.isPitchRangeAllowed (2));
    EXPECT_EQ (deck.findRangeForRatio (1.07), 2);
    EXPECT_EQ (deck.findRangeForRatio (2.5), -1);
}

TEST_F (DeckCommands, MovesOfTheSameKindBetweenTwoBlocksBecomeOne)
{
    const Deck::Move* moves = nullptr;
    deck.pushMove (100.0, false, false);
    deck.pushMove (100.0, false, false);
    ASSERT_EQ (deck.takeMoves (moves), 1);
    EXPECT_DOUBLE_EQ (moves[0].ms, 200.0);

    EXPECT_EQ (deck.takeMoves (moves), 0) << "taken moves are not applied twice";

    deck.pushMove (50.0, false, false);
    deck.pushMove (-20.0, true, false);
    deck.pushMove (10.0, true, true);
    deck.pushMove (5.0, true, true);
    ASSERT_EQ (deck.takeMoves (moves), 3);
    EXPECT_DOUBLE_EQ (moves[0].ms, 50.0);
    EXPECT_DOUBLE_EQ (moves[1].ms, -20.0);
    EXPECT_TRUE (moves[1].inLoop);
    EXPECT_DOUBLE_EQ (moves[2].ms, 15.0);
    EXPECT_TRUE (moves[2].wrap);
}

TEST_F (DeckCommands, AFullMoveQueueStillKeepsEveryDistance)
{
    double pushed = 0.0;
    for (int i = 0; i < 3 * Deck::maxQueuedMoves; ++i)
    {
        deck.pushMove (i, (i % 2) == 0, false);
        pushed += i;
    }
    const Deck::Move* moves = nullptr;
    const int n = deck.takeMoves (moves);
    EXPECT_EQ (n, Deck::maxQueuedMoves);
    double taken = 0.0;
    for (int i = 0; i < n; ++i)
        taken += moves[i].ms;
    EXPECT_DOUBLE_EQ (taken, pushed);
}

TEST_F (DeckCommands, MovesPushedWhileTheAudioThreadTakesThemAreNeitherLostNorDoubled)
{
    constexpr int pushes = 20000;
    std::atomic<bool> done { false };
    double taken = 0.0;
    std::thread audio ([&] {
        const Deck::Move* moves = nullptr;
        while (! done.load())
            for (int i = 0, n = deck.takeMoves (moves); i < n; ++i)
                taken += moves[i].ms;
        for (int i = 0, n = deck.takeMoves (moves); i < n; ++i)
            taken += moves[i].ms;
    });
    for (int i = 0; i < pushes; ++i)
        deck.pushMove (1.0, (i % 3) == 0, false);
    done.store (true);
    audio.join();
    EXPECT_DOUBLE_EQ (taken, pushes);
}

TEST_F (DeckCommands, PlayAndPauseAreLeftToTheNextBlockWithTheirImmediateFlags)
{
    deck.setParameter (Deck::playbackStateParam, 0.0f);
    EXPECT_EQ (deck.takeCommandRequests(), Deck::requestStart);
    EXPECT_FLOAT_EQ (value (Deck::playbackStateParam), 0.5f) << "the start itself publishes the state";

    deck.setStartImmediately();
    deck.setParameter (Deck::playbackStateParam, 0.0f);
    EXPECT_EQ (deck.takeCommandRequests(), Deck::requestStart | Deck::requestStartImmediately);
    deck.setParameter (Deck::playbackStateParam, 0.0f);
    EXPECT_EQ (deck.takeCommandRequests(), Deck::requestStart) << "the immediate flag serves one start";

    deck.VelqaAudioProcessor::setParameter (Deck::playbackStateParam, 0.0f);
    deck.setParameter (Deck::playbackStateParam, 0.0f);
    EXPECT_EQ (deck.takeCommandRequests(), 0u) << "a playing deck is not started again";

    deck.setStopImmediately();
    deck.setParameter (Deck::playbackStateParam, 0.5f);
    EXPECT_EQ (deck.takeCommandRequests(), Deck::requestPause | Deck::requestPauseImmediately | Deck::requestCueArm);

    deck.VelqaAudioProcessor::setParameter (Deck::playbackStateParam, 0.5f);
    deck.setParameter (Deck::playbackStateParam, 0.5f);
    EXPECT_EQ (deck.takeCommandRequests(), 0u);
    EXPECT_EQ (deck.takePendingActionControl(), Deck::PendingActionControl::performJumpOnly)
        << "pause on a paused deck performs a waiting jump at once";
    EXPECT_EQ (deck.takePendingActionControl(), Deck::PendingActionControl::none);

    for (float beyond : { 1.0f, 1.5f })
    {
        deck.setParameter (Deck::playbackStateParam, beyond);
        EXPECT_EQ (deck.takeCommandRequests(), 0u) << beyond;
    }
}

TEST_F (DeckCommands, CueCommandsFollowTheStateTheyFind)
{
    deck.setParameter (Deck::cueStateParam, 0.0f);
    EXPECT_EQ (deck.takeCommandRequests(), 0u) << "a released cue on a paused deck stays as it is";

    deck.setParameter (Deck::cueStateParam, 0.5f);
    EXPECT_EQ (deck.takeCommandRequests(), Deck::requestCuePress);
    EXPECT_FLOAT_EQ (value (Deck::cueStateParam), 0.5f);
    EXPECT_EQ (log.countOf (Deck::cueStateParam), 1);
    deck.setParameter (Deck::cueStateParam, 0.5f);
    EXPECT_EQ (deck.takeCommandRequests(), 0u) << "a held cue is not pressed twice";

    deck.setParameter (Deck::cueStateParam, 0.0f);
    EXPECT_EQ (deck.takeCommandRequests(), Deck::requestCueRelease);
    deck.setParameter (Deck::cueStateParam, 1.0f);
    EXPECT_EQ (deck.takeCommandRequests(), Deck::requestCueArm);
    deck.setParameter (Deck::cueStateParam, 2.0f);
    EXPECT_EQ (deck.takeCommandRequests(), 0u);

    deck.setParameter (Deck::cuePointParam, 0.25f);
    EXPECT_EQ (deck.takeCommandRequests(), Deck::requestCuePoint);
    EXPECT_FLOAT_EQ (value (Deck::cuePointParam), 0.25f);
    deck.setParameter (Deck::cuePointParam, 0.25f);
    EXPECT_EQ (deck.takeCommandRequests(), 0u);
}

TEST_F (DeckCommands, BendCommandsSetStateAndAmountTogether)
{
    deck.setParameter (Deck::bendStateParam, 0.5f);
    EXPECT_FLOAT_EQ (value (Deck::pitchBendParam), 0.52f);
    EXPECT_FLOAT_EQ (value (Deck::bendStateParam), 0.5f);

    deck.setParameter (Deck::bendStateParam, 1.0f);
    EXPECT_FLOAT_EQ (value (Deck::pitchBendParam), 0.48f);

    deck.setParameter (Deck::pitchBendParam, 0.8f);
    EXPECT_FLOAT_EQ (value (Deck::bendStateParam), 0.5f);
    EXPECT_NEAR (value (Deck::pitchBendParam), 0.8f, 1.0e-6f);
    deck.setParameter (Deck::pitchBendParam, 0.3f);
    EXPECT_FLOAT_EQ (value (Deck::bendStateParam), 1.0f);
    EXPECT_NEAR (value (Deck::pitchBendParam), 0.3f, 1.0e-6f);

    log.clear();
    deck.setParameter (Deck::pitchBendParam, 0.5f);
    EXPECT_EQ (value (Deck::bendStateParam), 0.0f);
    EXPECT_EQ (value (Deck::pitchBendParam), 0.5f);
    EXPECT_EQ (log.countOf (Deck::bendStateParam), 1);
    EXPECT_EQ (log.countOf (Deck::pitchBendParam), 1);
}

TEST_F (DeckCommands, PitchNudgesStayWithinTheRangeAndResetReturnsToTheCentre)
{
    deck.setParameter (Deck::pitchRangeParam, 2.0f / 6.0f);
    deck.setPitchValue (1.0 - (1.075 - 0.92) / 0.16);
    ASSERT_NEAR (deck.getUnbentRatio(), 1.075, 1.0e-12);

    deck.setParameter (Deck::pitchStateParam, 5.0f / 7.0f);
    EXPECT_NEAR (deck.getUnbentRatio(), 1.08, 1.0e-12);
    EXPECT_NEAR (deck.getPitchValue(), 0.0, 1.0e-12);
    EXPECT_FLOAT_EQ (value (Deck::pitchStateParam), 5.0f / 7.0f);

    deck.setParameter (Deck::pitchStateParam, 2.0f / 7.0f);
    EXPECT_NEAR (deck.getUnbentRatio(), 1.0799, 1.0e-12);
    deck.setParameter (Deck::pitchStateParam, 3.0f / 7.0f);
    EXPECT_NEAR (deck.getUnbentRatio(), 1.07991, 1.0e-12);

    deck.setPitchValue (1.0);
    deck.setParameter (Deck::pitchStateParam, 6.0f / 7.0f);
    EXPECT_NEAR (deck.getUnbentRatio(), 0.92, 1.0e-12) << "slower stops at the range's end";

    log.clear();
    deck.setParameter (Deck::pitchStateParam, 1.0f);
    EXPECT_DOUBLE_EQ (deck.getPitchValue(), 0.5);
    EXPECT_EQ (value (Deck::pitchStateParam), 0.0f);
    EXPECT_EQ (log.countOf (Deck::resultantPitchParam), 1);
    EXPECT_TRUE (deck.takeTempoChanged());
    EXPECT_FALSE (deck.takeTempoChanged());
}

TEST_F (DeckCommands, KeyShiftReadsBackInWholeSemitones)
{
    const int cases[] = { 2, -12, 7, 0, -1 };
    for (int n : cases)
    {
        deck.setKeyShift (n);
        bool exact = false;
        EXPECT_EQ (deck.getKeyShift (exact), n);
        EXPECT_TRUE (exact) << n;
    }
    deck.setKeyShift (-12);
    EXPECT_DOUBLE_EQ (deck.getKeyRatio(), 0.5);
    deck.setKeyShift (2);
    EXPECT_NEAR (deck.getKeyRatio(), 1.122462048309373, 1.0e-12);
    EXPECT_TRUE (deck.takeKeyChanged());
    deck.setKeyShift (2);
    EXPECT_FALSE (deck.takeKeyChanged());
}

TEST_F (DeckCommands, AutomaticSwitchToRelativeModeIsRecordedOnlyInAbsoluteModeWhenAllowed)
{
    deck.setParameter (Deck::externalControlModeParam, 0.0f);
    EXPECT_EQ (deck.getExternalControlMode(), 0);

    deck.setPitchValue (0.4);
    EXPECT_FALSE (deck.takeRelativeSwitchRequest()) << "the program-wide switch is off";

    velqa::setAutomaticModeSwitching (true);
    deck.setPitchValue (0.3);
    EXPECT_TRUE (deck.takeRelativeSwitchRequest());
    deck.pushMove (10.0, false, false);
    EXPECT_TRUE (deck.takeRelativeSwitchRequest());

    deck.setAutomaticSwitchSuppressed (true);
    deck.setParameter (Deck::bendStateParam, 0.5f);
    EXPECT_FALSE (deck.takeRelativeSwitchRequest()) << "a deck reset suppresses it";
    deck.setAutomaticSwitchSuppressed (false);

    deck.setParameter (Deck::externalControlModeParam, 1.0f / 3.0f);
    deck.setPitchValue (0.2);
    EXPECT_FALSE (deck.takeRelativeSwitchRequest()) << "relative mode needs no switch";
}

TEST_F (DeckCommands, ReverseUnderAbsoluteExternalControlNeedsTheAutomaticSwitch)
{
    deck.setParameter (Deck::externalControlModeParam, 0.0f);
    deck.setParameter (Deck::externallyControlledParam, 1.0f);

    deck.setParameter (Deck::reverseModeParam, 1.0f);
    EXPECT_FALSE (deck.isReversed()) << "refused: the record's direction rules";

    velqa::setAutomaticModeSwitching (true);
    log.clear();
    deck.setParameter (Deck::reverseModeParam, 1.0f);
    EXPECT_TRUE (deck.isReversed());
    EXPECT_EQ (log.countOf (Deck::reverseModeParam), 1);
    EXPECT_TRUE (deck.takeRelativeSwitchRequest());

    deck.setParameter (Deck::reverseModeParam, 0.0f);
    EXPECT_FALSE (deck.isReversed());
}

TEST_F (DeckCommands, SwitchesAndSignalsStoreNotifyOrAskTheNextBlock)
{
    deck.setParameter (Deck::slipModeParam, 0.0f);
    EXPECT_EQ (deck.takeCommandRequests(), Deck::requestAbandonSlip);
    EXPECT_EQ (log.countOf (Deck::slipModeParam), 1);

    deck.setParameter (Deck::leadInParam, 0.05f);
    EXPECT_EQ (deck.takeCommandRequests(), Deck::requestLeadTimes);
    EXPECT_DOUBLE_EQ (deck.getLeadInMs(), static_cast<double> (0.05f) * 60000.0);

    deck.setParameter (Deck::pitchValueParam, 0.9f);
    deck.setParameter (Deck::resultantPitchParam, 0.9f);
    EXPECT_EQ (value (Deck::pitchValueParam), 0.5f);
    EXPECT_EQ (value (Deck::resultantPitchParam), 0.5f);
    EXPECT_DOUBLE_EQ (deck.getPitchValue(), 0.5);

    log.clear();
    deck.setParameter (Deck::loopAdjustModeParam, 1.0f);
    EXPECT_EQ (deck.getLoopAdjustMode(), 2);
    deck.setParameter (Deck::loopAdjustModeParam, 1.0f);
    EXPECT_EQ (log.countOf (Deck::loopAdjustModeParam), 1) << "an unchanged value is not announced";

    deck.setParameter (Deck::vinylModeParam, 1.0f);
    EXPECT_FALSE (deck.beginHold()) << "the jog scratches in vinyl mode";
    deck.setParameter (Deck::vinylModeParam, 0.0f);
    EXPECT_TRUE (deck.beginHold());
    EXPECT_TRUE (deck.isHeld());
    deck.endHold();
    EXPECT_FALSE (deck.isHeld());
}

TEST_F (DeckCommands, SavedParametersAreRestoredByName)
{
    deck.restoreParameters ({ { "Gain", 0.2f }, { "No Such Thing", 1.0f }, { "Pitch Range", 1.0f }, { "Slip Mode", 0.0f } });
    EXPECT_FLOAT_EQ (value (Deck::gainParam), 0.2f);
    EXPECT_EQ (deck.getPitchRangeIndex(), 6);
    EXPECT_FALSE (deck.getParameter (Deck::slipModeParam) >= 0.5f);

    // Stored values that are no normalised value: the nearest end, or (no number) unchanged.
    const float inf = std::numeric_limits<float>::infinity();
    deck.restoreParameters ({ { "Gain", std::numeric_limits<float>::quiet_NaN() }, { "Pitch Range", inf },
                              { "Lead In", 7.0f }, { "Lead Out", -inf }, { "Looping Mode", -0.5f } });
    EXPECT_FLOAT_EQ (value (Deck::gainParam), 0.2f);
    EXPECT_EQ (deck.getPitchRangeIndex(), 6);
    EXPECT_FLOAT_EQ (value (Deck::leadInParam), 1.0f);
    EXPECT_FLOAT_EQ (value (Deck::leadOutParam), 0.0f);
    EXPECT_FLOAT_EQ (value (Deck::loopingModeParam), 0.0f);
}

TEST_F (DeckCommands, PositionsInMillisecondsWithAndWithoutLeadTimes)
{
    EXPECT_EQ (deck.getRelativePosition (false), 0.0) << "no length, no fraction";
    deck.place (30000.0, 120000.0);
    EXPECT_DOUBLE_EQ (deck.getRelativePosition (false), 0.25);

    deck.setParameter (Deck::leadInParam, 0.25f);
    deck.setParameter (Deck::leadOutParam, 0.25f);
    EXPECT_DOUBLE_EQ (deck.getPositionWithLeadIn(), 45000.0);
    EXPECT_DOUBLE_EQ (deck.getRelativePosition (true), 45000.0 / 150000.0);

    deck.setStutter (true, 1234.0);
    EXPECT_DOUBLE_EQ (deck.getPosition(), 1234.0);
    deck.setMedia (nullptr); // an unload waits for the next block like a track
    EXPECT_EQ (deck.getPosition(), 0.0) << "a track waiting to be taken over starts at 0";
}

TEST_F (DeckCommands, ARemovedListenerHearsNothingMore)
{
    NotificationLog second;
    deck.addListener (&second);
    static_cast<juce::AudioProcessor&> (deck).addListener (&second);
    deck.setGainDb (3.0);
    EXPECT_EQ (second.countOf (Deck::gainParam), 1) << "added twice, told once";
    deck.removeListener (&second);
    deck.setGainDb (4.0);
    EXPECT_EQ (second.countOf (Deck::gainParam), 1);
    EXPECT_EQ (log.countOf (Deck::gainParam), 2);
}

TEST_F (DeckCommands, PreparingAnnouncesTheNewPlaybackSettings)
{
    deck.prepareToPlay (48000.0, 512);
    EXPECT_EQ (log.countOf (Deck::audioPlaybackSettingsParam), 1);
    EXPECT_EQ (deck.getSampleRate(), 48000.0);
    EXPECT_EQ (deck.getBlockSize(), 512);
}

TEST_F (DeckCommands, RestrictionsOfferStretchAndResampleAndSearchDownwardsFromTheTop)
{
    EXPECT_EQ (deck.nextAllowedPitchRange (2), 2) << "without restrictions every range is allowed";
    EXPECT_TRUE (deck.isPitchModeAllowed (2));

    deck.setParameter (Deck::pioneerRestrictionsParam, 1.0f);
    EXPECT_TRUE (deck.isPitchModeAllowed (0));
    EXPECT_TRUE (deck.isPitchModeAllowed (1));
    EXPECT_EQ (deck.getEffectivePitchMode(), 1) << "stretch stays stretch";
    EXPECT_FALSE (deck.isPitchRangeAllowed (0));
    EXPECT_FALSE (deck.isPitchRangeAllowed (7));
    EXPECT_EQ (deck.findRangeForRatio (1.03), 1) << "the first allowed range that holds it";

    ASSERT_EQ (deck.getPitchRangeIndex(), 1);
    EXPECT_EQ (deck.nextAllowedPitchRange (0), 6) << "below 0 the search starts again from the top";
    EXPECT_EQ (deck.nextAllowedPitchRange (1), 1);
    EXPECT_TRUE (deck.isRatioInRange (1));
    deck.setPitchValue (-0.5);
    EXPECT_FALSE (deck.isRatioInRange (1)) << "a fader beyond its end plays 1.12";
    EXPECT_TRUE (deck.isRatioInRange (4));
    EXPECT_FALSE (deck.isRatioInRange (5)) << "allowed ranges only";
}

TEST_F (DeckCommands, SpeedsAreReportedWithoutSignToFiveDecimals)
{
    deck.setSpeedRatio (-1.2345678);
    deck.setUnbentSpeedRatio (-0.9876543);
    EXPECT_DOUBLE_EQ (deck.getAbsoluteSpeed(), 1.23457);
    EXPECT_DOUBLE_EQ (deck.getAbsoluteUnbentSpeed(), 0.98765);
}

TEST_F (DeckCommands, ADeckIsABeatDeviceOfTheMasterManagerWhileItLives)
{
    auto* manager = velqa::MasterDeviceManager::getInstance();
    ASSERT_NE (manager, nullptr);
    auto registered = [&] (const velqa::BeatDevice* d) {
        const auto& all = manager->getDevices();
        return std::find (all.begin(), all.end(), d) != all.end();
    };
    {
        PlayerAudioProcessor other (1);
        EXPECT_TRUE (registered (&other));
    }
    EXPECT_TRUE (registered (&deck));
    EXPECT_EQ (manager->getDevices().size(), 1u) << "a deleted deck is no longer registered";
}

TEST_F (DeckCommands, CommandsAnnounceWhatTheyChanged)
{
    deck.setParameter (Deck::pitchModeParam, 0.0f);
    EXPECT_EQ (log.countOf (Deck::pitchModeParam), 1);
    EXPECT_EQ (log.lastValueOf (Deck::pitchModeParam), 0.0f);

    deck.setParameter (Deck::leadOutParam, 0.1f);
    EXPECT_FLOAT_EQ (log.lastValueOf (Deck::leadOutParam), 0.1f);

    deck.setParameter (Deck::pitchStateParam, 5.0f / 7.0f);
    log.clear();
    deck.setParameter (Deck::pitchStateParam, 0.0f);
    EXPECT_EQ (value (Deck::pitchStateParam), 0.0f);
    EXPECT_EQ (log.countOf (Deck::pitchStateParam), 1);

    log.clear();
    deck.setParameter (Deck::pitchStateParam, 1.0f);
    EXPECT_EQ (log.countOf (Deck::pitchStateParam), 2) << "a reset shows the button pressed, then released";

    deck.setParameter (Deck::pitchRangeParam, 3.0f / 6.0f);
    log.clear();
    deck.setParameter (Deck::pioneerRestrictionsParam, 1.0f);
    EXPECT_EQ (log.countOf (Deck::pitchRangeParam), 1) << "announced even when the range stays";

    deck.setParameter (Deck::slipModeParam, 0.5f);
    EXPECT_EQ (deck.takeCommandRequests() & Deck::requestAbandonSlip, 0u) << "0.5 is on";
}

TEST_F (DeckCommands, AnImmediateStopServesOnePause)
{
    deck.VelqaAudioProcessor::setParameter (Deck::playbackStateParam, 0.0f);
    deck.setStopImmediately();
    deck.setParameter (Deck::playbackStateParam, 0.5f);
    EXPECT_NE (deck.takeCommandRequests() & Deck::requestPauseImmediately, 0u);
    deck.setParameter (Deck::playbackStateParam, 0.5f);
    EXPECT_EQ (deck.takeCommandRequests() & Deck::requestPauseImmediately, 0u);
}

TEST_F (DeckCommands, BendsAndReverseInAbsoluteModeRecordTheAutomaticSwitch)
{
    velqa::setAutomaticModeSwitching (true);
    deck.setParameter (Deck::externalControlModeParam, 0.0f);
    deck.setParameter (Deck::bendStateParam, 0.5f);
    EXPECT_TRUE (deck.takeRelativeSwitchRequest());
    deck.setParameter (Deck::pitchBendParam, 0.2f);
    EXPECT_TRUE (deck.takeRelativeSwitchRequest());
    deck.setParameter (Deck::reverseModeParam, 0.0f);
    EXPECT_FALSE (deck.takeRelativeSwitchRequest()) << "reverse staying off switches nothing";

    deck.setParameter (Deck::externalControlModeParam, 1.0f / 3.0f);
    deck.setParameter (Deck::bendStateParam, 1.0f);
    deck.setParameter (Deck::pitchBendParam, 0.9f);
    EXPECT_FALSE (deck.takeRelativeSwitchRequest());
}

TEST_F (DeckCommands, ASeekMovesThePlayPosition)
{
    deck.place (0.0, 60000.0);
    deck.seekTo (1500.0, 8, false);
    EXPECT_DOUBLE_EQ (deck.getPosition(), 1500.0);
}

} // namespace
