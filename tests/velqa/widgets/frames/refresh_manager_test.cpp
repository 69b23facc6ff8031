#include "ProgramGui.h"

#include "settings/PropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "support/MessageLoop.h"
#include "velqa/ui/widgets/RefreshManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

struct View : velqa::Refreshable
{
    explicit View (bool registerNow = true) : velqa::Refreshable ("View", registerNow) {}
    void refresh (double elapsed) override { times.push_back (elapsed); }
    std::vector<double> times;
};

struct Frames : velqa::RefreshManagerCallback
{
    void refreshStarted (vice::RefreshManager*, double e) override { started.push_back (e); }
    void refreshFinished (vice::RefreshManager*, double e) override { finished.push_back (e); }
    std::vector<double> started, finished;
};

struct ChangeCount : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

struct ToolkitView : vice::Refreshable
{
    ToolkitView() : vice::Refreshable ("ToolkitView") {}
    void refresh (double elapsed) override { times.push_back (elapsed); }
    std::vector<double> times;
};

TEST (ProgramRefreshManager, OneClockRefreshesTheToolkitsAndTheProgramsViewsAtTheProgramsRate)
{
    ASSERT_NE (velqa::RefreshManager::getInstance(), nullptr);
    auto* clock = velqa::RefreshManager::getClock();
    ASSERT_EQ (clock, vice::RefreshManager::getInstanceWithoutCreating());
    // The display's rate (60 frames per second where it tells none).
    EXPECT_EQ (clock->getFrameRate(), (float) velqa::RefreshManager::getDisplayFrameRate());
    EXPECT_EQ (clock->juce::Timer::getTimerInterval(), vice::RefreshManager::getFramePeriod (clock->getFrameRate()));

    double now = juce::Time::getMillisecondCounterHiRes();
    clock->setClock ([&] { return now; });
    clock->timerCallback();

    View view;
    ToolkitView toolkitView;
    view.requestRefresh();
    toolkitView.requestRefresh();
    now += 33.0;
    clock->timerCallback();

    ASSERT_EQ (view.times.size(), 1u);
    ASSERT_EQ (toolkitView.times.size(), 1u);
    EXPECT_DOUBLE_EQ (view.times[0], toolkitView.times[0]);
    clock->setClock ({});
}

TEST (ProgramRefreshManager, PassesTellTheCallbacksAndRefreshDirtyViewsWithTheElapsedTime)
{
    ASSERT_NE (velqa::RefreshManager::getInstance(), nullptr);
    auto* manager = velqa::RefreshManager::getClock();
    ASSERT_NE (manager, nullptr);

    double now = juce::Time::getMillisecondCounterHiRes();
    manager->setClock ([&] { return now; });
    Frames frames;
    manager->addListener (&frames);

    View view, later (false);
    EXPECT_TRUE (view.isRegistered());
    EXPECT_FALSE (later.isRegistered());
    EXPECT_FALSE (manager->isRegistered (&later));

    manager->timerCallback();
    const double base = manager->getElapsedTime();
    view.requestRefresh();
    later.requestRefresh();
    now += 33.0;
    manager->timerCallback();

    ASSERT_EQ (view.times.size(), 1u);
    EXPECT_DOUBLE_EQ (view.times[0], base + 33.0);
    EXPECT_DOUBLE_EQ (view.getRefreshTime(), base + 33.0);
    EXPECT_TRUE (later.times.empty());
    ASSERT_EQ (frames.started.size(), 2u);
    EXPECT_DOUBLE_EQ (frames.started[1], base + 33.0);
    EXPECT_EQ (frames.finished.size(), 2u);

    later.startRefreshing();
    now += 33.0;
    manager->timerCallback();
    EXPECT_EQ (later.times.size(), 1u);

    manager->removeListener (&frames);
    manager->setClock ({});
}

TEST (ProgramRefreshManager, AnIntervalRefreshesOnTheFirstFrameAfterEachExpiry)
{
    ASSERT_NE (velqa::RefreshManager::getInstance(), nullptr);
    auto* manager = velqa::RefreshManager::getClock();
    View view;
    view.setRefreshInterval (200);
    zindo::test::runMessageLoopFor (1050);
    view.setRefreshInterval (0);

    EXPECT_GE (view.times.size(), 4u);
    EXPECT_LE (view.times.size(), 6u);
    for (size_t i = 1; i < view.times.size(); ++i)
        EXPECT_GT (view.times[i] - view.times[i - 1], 150.0) << i;

    // An expiry whose frame had not come yet when the interval stopped is still refreshed once
    // (on a loaded machine the loop can end between the two); after that nothing comes.
    zindo::test::runMessageLoopFor (300);
    const auto count = view.times.size();
    zindo::test::runMessageLoopFor (600);
    EXPECT_EQ (view.times.size(), count);
    EXPECT_EQ (manager->juce::Timer::getTimerInterval(), vice::RefreshManager::getFramePeriod (manager->getFrameRate()));
}

TEST (ProgramRefreshManager, RefreshRateSettingSetsTheFramePeriodAndSendsOneChange)
{
    auto* manager = velqa::RefreshManager::getInstance();
    auto* clock = velqa::RefreshManager::getClock();
    constexpr int key = velqa::RefreshManager::refreshRateKey;

    settings::SettingsManager store;
    settings::SettingDescriptor descriptor (key);
    descriptor.declare ("Refresh Rate", settings::PropertyValue (30.0), {}, "Display", nullptr, 0);
    store.addDescriptor (descriptor);
    store.addListener (manager);
    store.sendAllSettingsTo (*manager);

    ChangeCount changes;
    clock->addChangeListener (&changes);

    struct Case
    {
        double rate;
        int period;
    };

    for (const auto& c : { Case { 16.0, 62 }, Case { 60.0, 17 }, Case { 1.0, 1000 }, Case { 144.0, 7 }, Case { 500.0, 4 },
                           Case { 30.0, 33 } })
    {
        changes.count = 0;
        store.setProperty (key, settings::PropertyValue (c.rate));
        zindo::test::runMessageLoopFor (30);
        EXPECT_EQ (clock->juce::Timer::getTimerInterval(), c.period) << c.rate;
        EXPECT_EQ (changes.count, 1) << c.rate;
    }

    // The rate in use again: no restart, no message.
    changes.count = 0;
    manager->settingChanged (&store, key);
    zindo::test::runMessageLoopFor (30);
    EXPECT_EQ (changes.count, 0);

    // Other keys are not its business; a stored rate of 0 (the default) or less follows the
    // display, which tells no rate here: 60 frames per second.
    manager->settingChanged (&store, key + 1);

    for (const double followed : { 0.0, -5.0 })
    {
        store.setProperty (key, settings::PropertyValue (followed));
        EXPECT_EQ (clock->juce::Timer::getTimerInterval(),
                   vice::RefreshManager::getFramePeriod ((float) velqa::RefreshManager::getDisplayFrameRate())) << followed;
    }

    store.setProperty (key, settings::PropertyValue (30.0));

    store.removeListener (manager);
    clock->removeChangeListener (&changes);
}

TEST (ProgramRefreshManager, TheFrameRateFollowsTheDisplayUnlessTheSettingChoosesOne)
{
    struct Case
    {
        double setting, display, rate;
    };

    for (const auto& c : { Case { 0.0, 144.0, 144.0 }, Case { 0.0, 0.0, 60.0 }, Case { 0.0, 59.94, 59.94 }, Case { 0.0, 1000.0, 240.0 },
                           Case { 25.0, 144.0, 25.0 }, Case { 0.2, 60.0, 1.0 }, Case { -1.0, 75.0, 75.0 } })
        EXPECT_DOUBLE_EQ (velqa::RefreshManager::frameRateFor (c.setting, c.display), c.rate) << c.setting << " on " << c.display;
}

TEST (ProgramRefreshManager, EveryDisplayGetsTheRestRateSoThatWindowsWakeTheMessageThreadOnlyAtIt)
{
    // JUCE starts a window's display-frame timer at its display's rate, 100 a second for one
    // that tells none (Xvfb tells none); every display gets the clock's slow rate instead,
    // whatever it tells.
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    ASSERT_FALSE (displays.displays.isEmpty());
    const auto kept = displays.displays;
    auto told = displays.displays[0];
    told.verticalFrequencyHz = 75.0;
    told.totalArea = told.userArea = told.totalArea.translated (told.totalArea.getWidth(), 0);
    displays.displays.add (told);
    auto zero = told;
    zero.verticalFrequencyHz = 0.0;
    zero.totalArea = zero.userArea = zero.totalArea.translated (zero.totalArea.getWidth(), 0);
    displays.displays.add (zero);
    displays.displays.getReference (0).verticalFrequencyHz = std::nullopt;

    velqa::RefreshManager::giveDisplaysTheRestRate();

    ASSERT_EQ (displays.displays.size(), kept.size() + 2);
    for (const auto& display : displays.displays)
        EXPECT_EQ (display.verticalFrequencyHz, std::optional<double> (vice::RefreshManager::restFrameRate));

    // A window made afterwards on the first display gets its frames at that rate: the frames
    // come late on a loaded machine, never early, so the median gap is at least the period's.
    juce::Component window;
    window.setBounds (displays.displays[0].userArea.withSize (200, 100));
    window.addToDesktop (0);
    window.setVisible (true);
    std::vector<double> frames;
    juce::VBlankAttachment attachment (&window, [&] { frames.push_back (juce::Time::getMillisecondCounterHiRes()); });
    zindo::test::runMessageLoopUntil ([&] { return frames.size() > 12; }, 5000);
    ASSERT_GT (frames.size(), 12u);
    std::vector<double> gaps;
    for (size_t i = 1; i < frames.size(); ++i)
        gaps.push_back (frames[i] - frames[i - 1]);
    std::nth_element (gaps.begin(), gaps.begin() + (long) gaps.size() / 2, gaps.end());
    // 50 ms at 20 a second; 10 ms at JUCE's fallback of 100.
    EXPECT_GT (gaps[gaps.size() / 2], 45.0);

    displays.displays = kept;
}

TEST (ProgramRefreshManager, ViewsOutlivingTheDeletedManagerDoNotCrash)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            auto view = std::make_unique<View>();
            juce::DeletedAtShutdown::deleteAll();
            if (velqa::RefreshManager::getInstance() != nullptr)
                std::_Exit (3);
            view->requestRefresh();
            view.reset();
            std::_Exit (0);
        },
        ::testing::ExitedWithCode (0), "");
}

} // namespace
