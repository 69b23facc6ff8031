#include "velqa/core/audio/Refresher.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Told : velqa::RefreshCallback
{
    Told (std::vector<int>& calls, int tag) : log (calls), id (tag) {}

    void refreshRequested (velqa::Refresher* refresher) override
    {
        log.push_back (id);
        armedWhenTold.push_back (refresher->isArmed());
        if (rearm-- > 0)
            refresher->start();
    }

    std::vector<int>& log;
    std::vector<bool> armedWhenTold;
    int id;
    int rearm = 0;
};

TEST (Refresher, TellsEveryListenerOnceAnIntervalAfterTheFirstOfAnyNumberOfStarts)
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<int> calls;
    Told first (calls, 1), second (calls, 2);

    velqa::Refresher refresher (100);
    EXPECT_EQ (refresher.getInterval(), 100);
    refresher.addListener (&first);
    refresher.addListener (&second);

    EXPECT_FALSE (refresher.isArmed()) << "idle until armed";
    zindo::test::runMessageLoopFor (250);
    EXPECT_TRUE (calls.empty());

    refresher.start();
    refresher.start();   // armed already: nothing more
    EXPECT_TRUE (refresher.isArmed());
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! calls.empty(); }, 1000));
    zindo::test::runMessageLoopFor (300);
    EXPECT_EQ (calls, (std::vector<int> { 1, 2 })) << "once each, in order";
    EXPECT_EQ (first.armedWhenTold, (std::vector<bool> { false })) << "disarmed before the listeners hear of it";

    // A listener may arm it again from its notification; a stopped one tells nobody.
    calls.clear();
    first.rearm = 1;
    refresher.start();
    zindo::test::runMessageLoopFor (400);
    EXPECT_EQ (calls, (std::vector<int> { 1, 2, 1, 2 }));

    calls.clear();
    refresher.removeListener (&first);
    refresher.start();
    refresher.stop();
    EXPECT_FALSE (refresher.isArmed());
    zindo::test::runMessageLoopFor (250);
    EXPECT_TRUE (calls.empty());
    refresher.start();
    zindo::test::runMessageLoopFor (250);
    EXPECT_EQ (calls, (std::vector<int> { 2 }));
}

} // namespace
