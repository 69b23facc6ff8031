// The deck's lights: the cue button and its display blinking, the loop buttons, the sync flash,
// and the momentary transport buttons.

#include "control/ControlCenter.h"
#include "support/MessageLoop.h"
#include "support/TestPlayerDeck.h"
#include "velqa/core/audio/DeviceMapper.h"
#include "velqa/engine/player/Player.h"
#include "velqa/ui/player/DeckBlinkers.h"
#include "velqa/ui/player/PlayerComponent.h"

#include <gtest/gtest.h>

namespace
{

using velqa::DeckBlinkers;

struct States : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override
    {
        if (state.getAddress().getControl() == velqa::PlayerComponent::cueDisplayOutput)
            cueDisplay.push_back (state.getValue().getLogic());
    }
    std::vector<bool> cueDisplay;
};

struct Lights : ::testing::Test
{
    Lights()
    {
        mapper.addDevice (&view, 1, 1);
        centre.setHead (&mapper);
        centre.registerControls (view);
        centre.addStateChangeListener (&states);
        blinkers.setButtons ({ &playPause, &cue, &cuePlay, &bendUp, &bendDown, &loopIn, &loopOut, &sync });
    }

    ~Lights() override
    {
        centre.removeStateChangeListener (&states);
        centre.setHead (nullptr);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    control::ControlCenter centre;
    velqa::DeviceMapper mapper;
    velqa::Player deck { 0 };
    velqa::PlayerComponent view { deck, 1 };
    States states;
    juce::TextButton playPause { "playPause" }, cue { "cue" }, cuePlay { "cuePlay" }, bendUp { "bendUp" }, bendDown { "bendDown" },
        loopIn { "loopIn" }, loopOut { "loopOut" }, sync { "Sync" };
    DeckBlinkers blinkers { view };
};

TEST_F (Lights, ABlinkingCueLightsTheButtonAndTheCueDisplayEveryHalfSecond)
{
    blinkers.cueStateChanged (&deck, 2);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return states.cueDisplay.size() >= 3; }, 3000));
    EXPECT_NE (states.cueDisplay[0], states.cueDisplay[1]) << "on and off in turn";
    EXPECT_NE (states.cueDisplay[1], states.cueDisplay[2]);

    blinkers.cueStateChanged (&deck, 1);
    const auto count = states.cueDisplay.size();
    zindo::test::runMessageLoopFor (700);
    EXPECT_EQ (states.cueDisplay.size(), count) << "a lit cue does not blink";
    EXPECT_TRUE (cue.getToggleState());
    blinkers.cueStateChanged (&deck, 0);
    EXPECT_FALSE (cue.getToggleState());

    // The loop-adjust modes blink their buttons fast.
    blinkers.loopAdjustModeChanged (&deck, 2);
    bool seenOn = false, seenOff = false;
    zindo::test::runMessageLoopUntil ([&] { (loopOut.getToggleState() ? seenOn : seenOff) = true; return seenOn && seenOff; }, 1000);
    EXPECT_TRUE (seenOn && seenOff);
    EXPECT_FALSE (loopIn.getToggleState());
    blinkers.loopAdjustModeChanged (&deck, 0);
}

TEST_F (Lights, TwoSyncFlashesKeepTheButtonLitUntilAMomentAfterTheSecond)
{
    blinkers.flashSync();
    EXPECT_TRUE (sync.getToggleState());
    zindo::test::runMessageLoopFor (60);
    blinkers.flashSync();
    zindo::test::runMessageLoopFor (60);
    EXPECT_TRUE (sync.getToggleState()) << "120 ms after the first flash, 60 after the second";
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([this] { return ! sync.getToggleState(); }, 1000));

    // A flasher without a button does nothing.
    velqa::ButtonFlasher alone (100);
    alone.flash();
    velqa::BlinkingButton unset;
    unset.blink (true);
}

TEST_F (Lights, TheTransportButtonsActOnPressAndOnlyCueAndBendOnRelease)
{
    zindo::test::TestPlayerDeck engine (0);
    deck.setAudioProcessor (&engine);
    using P = velqa::PlayerAudioProcessor;
    const auto param = [&] (int index) { return engine.getParameter (index); };

    blinkers.triggerPressed (&bendUp);
    EXPECT_FLOAT_EQ (param (P::bendStateParam), 0.5f);
    blinkers.triggerReleased (&bendUp);
    EXPECT_FLOAT_EQ (param (P::bendStateParam), 0.0f);
    blinkers.triggerPressed (&bendDown);
    EXPECT_FLOAT_EQ (param (P::bendStateParam), 1.0f);
    blinkers.triggerReleased (&bendDown);

    blinkers.triggerPressed (&cue);
    EXPECT_FLOAT_EQ (param (P::cueStateParam), 0.5f) << "the cue is held while pressed";

    const float playback = param (P::playbackStateParam);
    blinkers.triggerReleased (&playPause);
    EXPECT_FLOAT_EQ (param (P::playbackStateParam), playback) << "releasing play/pause does nothing";
    deck.setAudioProcessor (nullptr);
}

} // namespace
