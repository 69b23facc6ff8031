// The deck's loop section and locators: the auto-loop sizes, the loops made with the buttons,
// and the press, hold and release of the locators, on a deck that plays a generated track.

#include "DeckControllerTesting.h"

#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "tracks/StraightBeatGrid.h"
#include "velqa/core/audio/DeviceMapper.h"
#include "velqa/ui/player/LoopLengthSelectors.h"
#include "velqa/ui/player/PlayerComponent.h"
#include "velqa/ui/player/VelqarController.h"

#include <gtest/gtest.h>

namespace
{

using velqa::VelqarController;
using Slot = VelqarController::Slot;

struct Published : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override
    {
        if (state.getAddress().getInstance() == 1)
            last[state.getAddress().getControl()] = state.getValue().getInteger();
    }
    std::map<int, int> last;
};

// The centre publishes only what the deck can be read for: a view that reads every control.
struct ReadableView : velqa::PlayerComponent
{
    using PlayerComponent::PlayerComponent;
    bool getControlValue (std::uint8_t, control::ControlValue& value) const override
    {
        value = control::ControlValue::makeInteger (0);
        return true;
    }
};

// Deck A at 120 BPM (a beat every 500 ms) with its loop section's buttons, the deck view that
// describes the published controls, and snapping off so that loop points land where asked.
struct LoopSection : decktest::DeckFixture
{
    LoopSection()
    {
        settingsStore.set ("snapActive", settings::PropertyValue (false));
        mapper.addDevice (&view, 1, 1);
        centre.setHead (&mapper);
        centre.registerControls (view);
        centre.addStateChangeListener (&published);

        controller = std::make_unique<VelqarController> (*deck, 1);

        for (int i = 0; i < VelqarController::numLocators; ++i)
        {
            locators.push_back (std::make_unique<velqa::LocatorButton> (i, 0));
            controller->setLocatorButton (Slot::firstLocatorSlot + i, locators.back().get());
            delocators.push_back (std::make_unique<juce::TextButton> ("Delocator " + juce::String (i)));
            delocators.back()->getProperties().set ("id", i);
            controller->setButton (Slot::firstDelocatorSlot + i, delocators.back().get());
        }

        loopButton.setClickingTogglesState (true);
        controller->setButton (Slot::loopInSlot, &loopIn);
        controller->setButton (Slot::loopOutSlot, &loopOut);
        controller->setButton (Slot::loopSlot, &loopButton);
        controller->setButton (Slot::shrinkSlot, &shrink);
        controller->setButton (Slot::extendSlot, &extend);
        controller->setButton (Slot::displaySlot, &display);
        controller->setTriggerButton (Slot::seekBackwardSlot, &seekBack);
        controller->setTriggerButton (Slot::seekForwardSlot, &seekForward);
    }

    ~LoopSection() override
    {
        controller->releaseButtons();
        controller.reset();
        centre.removeStateChangeListener (&published);
        centre.setHead (nullptr);
    }

    /** A 20 s track with its grid, the device thread running, the deck stopped at 1 s. */
    void loadAt120()
    {
        ASSERT_TRUE (loadThroughPort (track ("tone.wav", 20.0)));
        deck->setDeckBeatGrid (std::make_unique<tracks::StraightBeatGrid> (120.0, 0.0, 20000.0, 0.0));
        startDevice();
        seekTo (1000.0);
    }

    /** Seeks and checks where it landed. The device thread renders far faster than real time:
        a playing deck's position moves on from the seek at once, so the seek is made with the
        thread halted and one block rendered, which leaves the position at most that block
        past the target. */
    void seekTo (double ms)
    {
        stopDevice();
        deck->seek (ms);
        render();
        const double blockMs = 512 * 1000.0 / 44100.0;
        EXPECT_GE (deck->getPosition(), ms - 1.0);
        EXPECT_LE (deck->getPosition(), ms + blockMs + 1.0);
        startDevice();
    }

    /** Waits until the engine runs a loop of that length (ms), or none for 0. */
    bool loopRuns (double lengthMs)
    {
        return pumpUntil ([&] {
            const auto loop = deck->getCurrentLoop();
            return lengthMs == 0.0 ? ! loop.isActive() : loop.isActive() && std::abs (loop.getLength() - lengthMs) < 0.01;
        });
    }

    static void press (juce::Button& b) { b.setState (juce::Button::buttonDown); }
    static void release (juce::Button& b) { b.setState (juce::Button::buttonNormal); }

    control::ControlCenter centre;
    velqa::DeviceMapper mapper;
    ReadableView view { *deck, 1 };
    Published published;
    std::unique_ptr<VelqarController> controller;
    std::vector<std::unique_ptr<velqa::LocatorButton>> locators;
    std::vector<std::unique_ptr<juce::TextButton>> delocators;
    juce::TextButton loopIn { "loopIn" }, loopOut { "loopOut" }, loopButton { "LOOP" }, shrink { "-" }, extend { "+" },
        seekBack { "DEC" }, seekForward { "INC" };
    velqa::AutoLoopDisplay display;
};

TEST_F (LoopSection, SizesHaveTheirLabelsAndBeats)
{
    const char* labels[] = { "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16", "32", "1/3", "3/4" };
    const double beats[] = { 1.0 / 32, 1.0 / 16, 1.0 / 8, 0.25, 0.5, 1, 2, 4, 8, 16, 32, 1.0 / 3, 0.75 };

    for (int i = 0; i < VelqarController::numFractions; ++i)
    {
        EXPECT_EQ (VelqarController::getFractionLabel (i), labels[i]);
        EXPECT_DOUBLE_EQ (VelqarController::getFractionBeats (i), beats[i]);
    }

    EXPECT_EQ (VelqarController::getFractionBeats (13), 0.0);
    EXPECT_EQ (VelqarController::getFractionLabel (-1), "");
    EXPECT_EQ (VelqarController::getFractionCount (true), 11);
    EXPECT_EQ (VelqarController::getFractionCount (false), 13);

    // A fresh display shows four beats, and the deck's auto loops take four beats.
    EXPECT_EQ (display.getText(), "4");
    EXPECT_FALSE (display.getToggleState());
    EXPECT_DOUBLE_EQ (deck->autoLoopBeats, 4.0);
    EXPECT_EQ (controller->getFractionIndex(), 7);
}

TEST_F (LoopSection, TheDisplayStartsAnAutoLoopAtThePlayPositionAndEndsIt)
{
    loadAt120();

    controller->buttonClicked (&display);
    ASSERT_TRUE (loopRuns (2000.0));
    EXPECT_DOUBLE_EQ (deck->getCurrentLoop().getIn(), 1000.0);
    EXPECT_TRUE (controller->isAutoLoopActive());
    EXPECT_TRUE (display.getToggleState());
    EXPECT_EQ (published.last[16], 8);
    EXPECT_EQ (published.last[18], 8);

    controller->buttonClicked (&display);
    ASSERT_TRUE (loopRuns (0.0));
    EXPECT_FALSE (controller->isAutoLoopActive());
    EXPECT_FALSE (display.getToggleState());
    EXPECT_EQ (published.last[18], 0);
    EXPECT_EQ (display.getText(), "4");
}

TEST_F (LoopSection, ExtendWrapsARunningLoopToTheShortestSizeAndWalksOnToTheOddSizesWhenNoneRuns)
{
    loadAt120();

    EXPECT_TRUE (controller->selectFraction (10));
    EXPECT_FALSE (controller->isAutoLoopActive()) << "selecting a size while none runs only shows it";
    EXPECT_FALSE (controller->selectFraction (10));
    controller->buttonClicked (&display);
    ASSERT_TRUE (loopRuns (16000.0));
    EXPECT_FALSE (extend.isEnabled()) << "a running loop of the doubling series stops at 32";

    controller->buttonClicked (&extend);
    EXPECT_EQ (display.getText(), "1/32");
    ASSERT_TRUE (loopRuns (15.625));
    EXPECT_DOUBLE_EQ (deck->getCurrentLoop().getIn(), 1000.0) << "the running loop keeps its in point";
    EXPECT_DOUBLE_EQ (deck->autoLoopBeats, 1.0 / 32);
    EXPECT_FALSE (shrink.isEnabled());

    // Stopped, the sizes walk past 32 to the two odd ones, then wrap.
    controller->buttonClicked (&display);
    ASSERT_TRUE (loopRuns (0.0));
    controller->selectFraction (10);
    const char* walk[] = { "1/3", "3/4", "1/32" };

    for (const char* expected : walk)
    {
        controller->buttonClicked (&extend);
        EXPECT_EQ (display.getText(), expected);
        EXPECT_FALSE (deck->getCurrentLoop().isActive());
    }

    // Shrink below the shortest wraps to 32.
    controller->buttonClicked (&shrink);
    EXPECT_EQ (display.getText(), "32");
}

TEST_F (LoopSection, ALoopMadeWithTheButtonsShowsItsSizeOnlyWhenItHasOne)
{
    loadAt120();

    // One and a half beats: no size. The label stays, nothing is lit.
    controller->buttonClicked (&loopIn);
    seekTo (1750.0);
    controller->buttonClicked (&loopOut);
    ASSERT_TRUE (loopRuns (750.0));
    ASSERT_TRUE (pumpUntil ([&] { return published.last.count (18) != 0; }));
    EXPECT_EQ (display.getText(), "4");
    EXPECT_FALSE (display.getToggleState());
    EXPECT_FALSE (controller->isAutoLoopActive());
    EXPECT_EQ (published.last[18], 0);

    // One beat, 500 ms: "1", lit while it runs.
    controller->setLoopOn (false);
    ASSERT_TRUE (loopRuns (0.0));
    seekTo (4000.0);
    controller->buttonClicked (&loopIn);
    seekTo (4500.0);
    controller->buttonClicked (&loopOut);
    ASSERT_TRUE (loopRuns (500.0));
    ASSERT_TRUE (pumpUntil ([&] { return display.getText() == "1" && display.getToggleState(); }));
    EXPECT_TRUE (controller->isAutoLoopActive());
    EXPECT_EQ (published.last[16], 6);
    EXPECT_EQ (published.last[18], 6);
}

TEST_F (LoopSection, LoopPointsAskedForWhileTheDeckPlaysWaitInTheAdjustMode)
{
    loadAt120();
    controller->buttonClicked (&display);
    ASSERT_TRUE (loopRuns (2000.0));
    deck->play();
    ASSERT_TRUE (pumpUntil ([&] { return deck->isPlaying(); }));

    ASSERT_TRUE (deck->setLoopAdjustMode (2));
    controller->buttonClicked (&loopIn);
    EXPECT_EQ (deck->getLoopAdjustMode(), 1) << "a pending loop out gives way to the loop in";
    controller->buttonClicked (&loopIn);
    EXPECT_EQ (deck->getLoopAdjustMode(), 0) << "a second press cancels it";
    controller->buttonClicked (&loopOut);
    EXPECT_EQ (deck->getLoopAdjustMode(), 2);
    controller->buttonClicked (&loopOut);
    EXPECT_EQ (deck->getLoopAdjustMode(), 0);

    // Outside any loop the engine takes no adjust mode: the in point is set at once.
    controller->setLoopOn (false);
    ASSERT_TRUE (loopRuns (0.0));
    seekTo (12000.0);
    controller->buttonClicked (&loopIn);
    EXPECT_EQ (deck->getLoopAdjustMode(), 0);
    EXPECT_NEAR (deck->getCurrentLoop().getIn(), 12000.0, 100.0);
    EXPECT_FALSE (deck->getCurrentLoop().isOutSet());
}

TEST_F (LoopSection, LocatorsAreStoredPreviewedWhileHeldAndCleared)
{
    // Without media nothing happens.
    controller->buttonClicked (delocators[0].get());
    press (*locators[0]);
    release (*locators[0]);
    EXPECT_TRUE (events.cueLoops.empty());

    loadAt120();
    seekTo (1200.0);

    // An empty locator takes the play position.
    press (*locators[0]);
    release (*locators[0]);
    EXPECT_DOUBLE_EQ (deck->getLocator (0).getIn(), 1200.0);
    EXPECT_FALSE (controller->isLocatorHeld (0));
    locators[0]->setLocatorSet (true); // as the deck view shows it

    // Held on a stopped deck, a stored locator plays from its point until it is let go.
    seekTo (5000.0);
    press (*locators[0]);
    EXPECT_TRUE (controller->isLocatorHeld (0));
    EXPECT_TRUE (controller->isLocatorHeld (-1));
    ASSERT_TRUE (pumpUntil ([&] { return deck->isPlaying() && deck->getPosition() > 1250.0; }));
    release (*locators[0]);
    EXPECT_FALSE (controller->isLocatorHeld (-1));
    ASSERT_TRUE (pumpUntil ([&] { return ! deck->isPlaying() && std::abs (deck->getPosition() - 1200.0) < 1.0; }))
        << deck->getPosition();

    // On a playing deck a stored locator jumps and the deck plays on.
    deck->play();
    ASSERT_TRUE (pumpUntil ([&] { return deck->isPlaying(); }));
    seekTo (8000.0);
    press (*locators[0]);
    EXPECT_FALSE (controller->isLocatorHeld (0));
    release (*locators[0]);
    ASSERT_TRUE (pumpUntil ([&] { return deck->getPosition() < 2000.0; }));
    EXPECT_TRUE (deck->isPlaying());

    // Reset Locator 1 clears it.
    controller->buttonClicked (delocators[0].get());
    EXPECT_LT (deck->getLocator (0).getIn(), 0.0);
}

TEST_F (LoopSection, TheSmartSeekButtonsSeekWhileHeld)
{
    loadAt120();
    seekTo (10000.0);

    press (seekBack);
    release (seekBack);
    ASSERT_TRUE (pumpUntil ([&] { return deck->getPosition() < 9999.0; }));
    const double afterBack = deck->getPosition();
    press (seekForward);
    release (seekForward);
    ASSERT_TRUE (pumpUntil ([&] { return deck->getPosition() > afterBack + 1.0; }));
}

} // namespace
