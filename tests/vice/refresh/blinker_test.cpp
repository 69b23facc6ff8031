#include "vice/Blinker.h"
#include "vice/RefreshManager.h"

#include "core/DisplaySession.h"
#include "core/PolledAsyncUpdater.h"
#include "support/MessageLoop.h"
#include "support/RequireDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// The managers and blinkers are program-wide and deleted at shutdown for good, so the GUI side
// stays up for the whole program rather than per suite.
class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        zindo::test::requireDisplay();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new GuiEnvironment());

struct Lamp : vice::BlinkingElement
{
    struct Call
    {
        double time;
        bool lit;
    };

    void blink (bool lit) override { calls.push_back ({ juce::Time::getMillisecondCounterHiRes(), lit }); }

    std::vector<Call> calls;
};

TEST (Blinker, ElementsOfOneBlinkerAreLitTogetherForThreeHundredMillisecondsAPhase)
{
    auto* blinker = vice::FastBlinker::getInstance();
    ASSERT_NE (blinker, nullptr);
    EXPECT_EQ (blinker->getInterval(), 300);
    EXPECT_TRUE (vice::RefreshManager::getInstance()->isRegistered (blinker));

    Lamp first, second;
    blinker->addElement (&first);
    EXPECT_TRUE (first.isBlinkOn());   // the first element starts it lit
    zindo::test::runMessageLoopFor (150);
    blinker->addElement (&second);
    first.calls.clear();
    zindo::test::runMessageLoopFor (1300);

    // Every frame tells both the same phase.
    ASSERT_GE (second.calls.size(), 3u);
    ASSERT_EQ (first.calls.size(), second.calls.size());
    for (size_t i = 0; i < first.calls.size(); ++i)
        EXPECT_EQ (first.calls[i].lit, second.calls[i].lit) << i;

    std::vector<double> flips;
    for (size_t i = 1; i < second.calls.size(); ++i)
        if (second.calls[i].lit != second.calls[i - 1].lit)
            flips.push_back (second.calls[i].time);

    ASSERT_GE (flips.size(), 2u);
    for (size_t i = 1; i < flips.size(); ++i)
    {
        EXPECT_GT (flips[i] - flips[i - 1], 200.0);
        EXPECT_LT (flips[i] - flips[i - 1], 450.0);
    }

    first.stopBlinking();
    EXPECT_TRUE (blinker->isTimerRunning());
    second.stopBlinking();
    EXPECT_FALSE (blinker->isTimerRunning());
    EXPECT_FALSE (second.isBlinkOn());

    // The next first element restarts it lit.
    Lamp again;
    blinker->addElement (&again);
    EXPECT_TRUE (blinker->isTimerRunning());
    EXPECT_TRUE (blinker->isLit());
    again.stopBlinking();
}

TEST (Blinker, SingletonsKeepTheirIntervals)
{
    EXPECT_EQ (vice::SlowBlinker::getInstance()->getInterval(), 500);
    EXPECT_EQ (vice::VeryFastBlinker::getInstance()->getInterval(), 100);
    EXPECT_EQ (vice::SlowBlinker::getInstance(), vice::SlowBlinker::getInstance());
}

TEST (Blinker, DestructionDetachesItsElementsAndADestroyedElementLeaves)
{
    Lamp kept;
    {
        vice::Blinker blinker (100);
        auto gone = std::make_unique<Lamp>();
        blinker.addElement (gone.get());
        blinker.addElement (&kept);
        EXPECT_EQ (blinker.getNumElements(), 2);
        gone.reset();
        EXPECT_EQ (blinker.getNumElements(), 1);
    }
    EXPECT_EQ (kept.getBlinker(), nullptr);
    EXPECT_FALSE (kept.isBlinkOn());
}

TEST (Blinker, AnElementMovedToAnotherBlinkerLeavesTheFirst)
{
    vice::Blinker one (100), two (200);
    Lamp lamp;
    one.addElement (&lamp);
    two.addElement (&lamp);
    EXPECT_EQ (one.getNumElements(), 0);
    EXPECT_FALSE (one.isTimerRunning());
    EXPECT_EQ (lamp.getBlinker(), &two);
}

struct Widget : vice::Refreshable
{
    Widget() : vice::Refreshable ("Widget") {}
    void refresh (double) override { ++refreshes; }
    int refreshes = 0;
};

TEST (ViceRefreshManager, RefreshesDirtyRefreshablesOnItsOwnFrames)
{
    auto* manager = vice::RefreshManager::getInstance();
    EXPECT_EQ (manager->juce::Timer::getTimerInterval(), 25);

    Widget widget;
    EXPECT_TRUE (manager->isRegistered (&widget));
    widget.requestRefresh();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return widget.refreshes == 1; }, 2000));

    manager->setRefreshInterval (&widget, 60);
    zindo::test::runMessageLoopFor (400);
    EXPECT_GE (widget.refreshes, 4);
    EXPECT_LE (widget.refreshes, 9);
    manager->setRefreshInterval (&widget, 0);
}

TEST (ViceRefreshManager, ShowingThisFrameAnswersAsTheComponentsOwnShowing)
{
    // A window with a panel holding a label: each state is asked of both.
    juce::Component window, panel, label;
    window.setBounds (0, 0, 200, 100);
    panel.setBounds (0, 0, 200, 100);
    label.setBounds (10, 10, 50, 20);
    window.addAndMakeVisible (panel);
    panel.addAndMakeVisible (label);

    const auto agrees = [&] (const char* state) {
        for (auto* c : { &window, &panel, &label })
            EXPECT_EQ (vice::isShowingThisFrame (*c), c->isShowing()) << state;
    };

    window.setVisible (true);
    agrees ("visible, not on the desktop");
    window.addToDesktop (0);
    ASSERT_NE (window.getPeer(), nullptr);
    agrees ("on the desktop");
    EXPECT_TRUE (vice::isShowingThisFrame (label));
    panel.setVisible (false);
    agrees ("the panel hidden");
    panel.setVisible (true);
    window.setVisible (false);
    agrees ("the window hidden");
    window.setVisible (true);
    window.removeFromDesktop();
    agrees ("taken off the desktop");
}

TEST (ViceRefreshManager, PassesRideAWindowsDisplayFramesAndTheTimerTakesOverWhileTheWindowIsOffTheDisplay)
{
    auto* manager = vice::RefreshManager::getInstance();
    manager->setFrameRate (50.0f);
    EXPECT_EQ (manager->juce::Timer::getTimerInterval(), 20);

    Widget widget;
    widget.setContinuous (true);
    struct Poll : core::PolledAsyncUpdater
    {
        Poll() : PolledAsyncUpdater (Calls::atEveryPoll) {}
        void handleAsyncUpdate() override { ++calls; }
        int calls = 0;
    } poll;

    // Xvfb tells no rate, so JUCE paints this window 100 times a second: every second of its
    // frames is one of the manager's.
    juce::Component window;
    window.setBounds (0, 0, 200, 100);
    window.setVisible (true);
    window.addToDesktop (0);
    manager->followDisplayFrames (&window, 100.0);
    manager->setPollingUpdaters (true);
    EXPECT_TRUE (core::PolledAsyncUpdater::isPolledByCaller());
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return manager->arePassesOnDisplayFrames(); }, 2000));

    widget.refreshes = 0;
    poll.calls = 0;
    zindo::test::runMessageLoopFor (500);
    EXPECT_EQ (manager->juce::Timer::getTimerInterval(), vice::RefreshManager::displayFrameWatchMs);
    EXPECT_GE (widget.refreshes, 15) << "the passes came at their rate, on the display's frames";
    EXPECT_LE (widget.refreshes, 30);
    EXPECT_NEAR (poll.calls, widget.refreshes, 2) << "the updaters were polled once a pass";

    // Off the display no frames come: the timer runs the passes again after its watch.
    window.removeFromDesktop();
    // (A loaded machine may run the watch late: its taking over is waited for.)
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! manager->arePassesOnDisplayFrames(); },
                                                   vice::RefreshManager::displayFrameWatchMs + 3000));
    EXPECT_EQ (manager->juce::Timer::getTimerInterval(), 20);
    widget.refreshes = 0;
    poll.calls = 0;
    zindo::test::runMessageLoopFor (300);
    EXPECT_GE (widget.refreshes, 8);
    EXPECT_GE (poll.calls, 8);

    // Back on the display, the frames take the passes again.
    window.addToDesktop (0);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return manager->arePassesOnDisplayFrames(); }, 2000));

    // A rate above the display's keeps the timer.
    manager->setFrameRate (150.0f);
    EXPECT_FALSE (manager->isFollowingDisplayFrames());
    EXPECT_EQ (manager->juce::Timer::getTimerInterval(), 7);
    EXPECT_TRUE (core::PolledAsyncUpdater::isPolledByCaller());

    // Given back, the poll runs on its own timer and the manager on its own.
    manager->setPollingUpdaters (false);
    manager->followDisplayFrames (nullptr, 0.0);
    EXPECT_FALSE (core::PolledAsyncUpdater::isPolledByCaller());
    manager->setFrameRate (vice::RefreshManager::defaultFrameRate);
    EXPECT_EQ (manager->juce::Timer::getTimerInterval(), 25);
    poll.calls = 0;
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return poll.calls >= 3; }, 2000));
    window.removeFromDesktop();
}

TEST (ViceRefreshManager, TheClockRestsOnAWindowsSlowFramesWhileNothingChangesAndPaintsAtItsRateWhileAnythingDoes)
{
    auto* manager = vice::RefreshManager::getInstance();
    manager->setFrameRate (60.0f);

    struct Poll : core::PolledAsyncUpdater
    {
        Poll() : PolledAsyncUpdater (Calls::atEveryPoll) {}
        void handleAsyncUpdate() override { ++calls; }
        int calls = 0;
    } poll;

    struct Painted : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::black);
            ++paints;
        }
        int paints = 0;
    };

    // The window's frames come at the rest rate, slower than the clock's: the rate its display
    // tells JUCE when the window is made.
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    const auto keptDisplays = displays.displays;
    for (auto& display : displays.displays)
        display.verticalFrequencyHz = vice::RefreshManager::restFrameRate;
    Painted window;
    window.setBounds (0, 0, 200, 100);
    window.setVisible (true);
    window.addToDesktop (0);
    juce::Component child;
    child.setBounds (10, 10, 20, 20);
    window.addAndMakeVisible (child);
    manager->followDisplayFrames (&window, vice::RefreshManager::restFrameRate);
    manager->setPollingUpdaters (true);

    // Nothing changes: the clock rests, its timer only watching that the frames come, and the
    // updaters are polled on the slow frames (a loaded machine brings them late, never early).
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return manager->isResting(); }, 3000));
    EXPECT_EQ (manager->juce::Timer::getTimerInterval(), vice::RefreshManager::restWatchMs);
    poll.calls = 0;
    zindo::test::runMessageLoopFor (1000);
    EXPECT_TRUE (manager->isResting());
    EXPECT_GE (poll.calls, 5);
    EXPECT_LE (poll.calls, 26) << "the updaters were polled on the slow frames only";

    // A refresh asked for wakes it on the next slow frame, and it rests again afterwards.
    Widget widget;
    widget.requestRefresh();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return widget.refreshes == 1; }, 2000));
    EXPECT_FALSE (manager->isResting());
    EXPECT_EQ (manager->juce::Timer::getTimerInterval(), vice::RefreshManager::getFramePeriod (60.0f));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return manager->isResting(); }, 3000));

    // A repaint in the window wakes it at once, and it paints the window itself.
    window.paints = 0;
    child.repaint();
    EXPECT_FALSE (manager->isResting());
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return window.paints > 0; }, 2000));

    // A view that moves on every frame is painted at the clock's rate, not the window's slow one
    // (60 frames a second; on the slow frames alone a second would paint at most 21).
    struct Moving : vice::Refreshable
    {
        explicit Moving (juce::Component& c) : vice::Refreshable ("Moving"), moved (c) { setContinuous (true); }
        void refresh (double) override { moved.repaint(); }
        juce::Component& moved;
    };
    {
        Moving moving (child);
        zindo::test::runMessageLoopFor (200);
        window.paints = 0;
        zindo::test::runMessageLoopFor (1000);
        EXPECT_FALSE (manager->isResting());
        EXPECT_GE (window.paints, 30);
    }
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return manager->isResting(); }, 3000));

    // Another window on the screen keeps it awake until it goes.
    juce::Component other;
    other.setBounds (300, 0, 100, 100);
    other.setVisible (true);
    other.addToDesktop (0);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! manager->isResting(); }, 2000));
    zindo::test::runMessageLoopFor (2 * (int) vice::RefreshManager::restAfterMs);
    EXPECT_FALSE (manager->isResting());
    other.removeFromDesktop();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return manager->isResting(); }, 3000));

    // Followed no more, the window keeps no watch of the clock's.
    manager->setPollingUpdaters (false);
    manager->followDisplayFrames (nullptr, 0.0);
    EXPECT_EQ (window.getCachedComponentImage(), nullptr);
    EXPECT_FALSE (manager->isResting());
    manager->setFrameRate (vice::RefreshManager::defaultFrameRate);
    window.removeFromDesktop();
    displays.displays = keptDisplays;
}

TEST (Shutdown, WidgetsOutlivingTheDeletedManagersDoNotCrash)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            auto widget = std::make_unique<Widget>();
            auto lamp = std::make_unique<Lamp>();
            vice::FastBlinker::getInstance()->addElement (lamp.get());
            juce::DeletedAtShutdown::deleteAll();

            // Never built again: the survivors must not reach into freed managers.
            if (vice::RefreshManager::getInstance() != nullptr || vice::FastBlinker::getInstance() != nullptr)
                std::_Exit (3);
            if (lamp->getBlinker() != nullptr)
                std::_Exit (4);

            widget->requestRefresh();
            widget.reset();
            lamp.reset();
            std::_Exit (0);
        },
        ::testing::ExitedWithCode (0), "");
}

} // namespace
