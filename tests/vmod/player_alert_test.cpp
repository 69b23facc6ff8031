// A player's load-error alert on the display: shown once a stored error is reported, kept,
// shown again after a dismissal, its message replaced only for another code.

#include "FakePlayers.h"

#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{

using players_test::FakePlayer;

bool settle()
{
    bool done = false;
    juce::MessageManager::callAsync ([&] { done = true; });
    return zindo::test::runMessageLoopUntil ([&] { return done; });
}

using LoadErrorAlert = zindo::test::GuiTest;

TEST_F (LoadErrorAlert, AStoredErrorIsShownInTheKeptAlertAndShownAgainAfterADismissal)
{
    core::Ref<FakePlayer> deck (new FakePlayer (1));

    deck->setState (5, false);
    ASSERT_TRUE (settle());
    EXPECT_EQ (deck->getLoadErrorAlert(), nullptr) << "not reported without notification";
    EXPECT_EQ (deck->getState(), 5);

    deck->setState (5, true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->getLoadErrorAlert() != nullptr; }));
    auto* alert = deck->getLoadErrorAlert();
    EXPECT_EQ (alert->getName(), "Track Loading Error");
    EXPECT_EQ (deck->getLoadErrorMessage(), "Can't load track: File not found.");
    EXPECT_TRUE (alert->isCurrentlyModal());
    EXPECT_EQ (deck->getState(), 0) << "reported, back to no error";

    alert->exitModalState (0);
    deck->hideLoadErrorIfDismissed();
    EXPECT_FALSE (alert->isVisible());

    deck->setState (5, true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return alert->isCurrentlyModal(); }));
    EXPECT_EQ (deck->getLoadErrorAlert(), alert) << "the same alert";
    EXPECT_EQ (deck->getLoadErrorMessage(), "Can't load track: File not found.");

    deck->setState (6, true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->getState() == 0; }));
    EXPECT_EQ (deck->getLoadErrorMessage(), "Can't load track: Check your audio settings.");
    EXPECT_TRUE (alert->isCurrentlyModal());

    // Several settings before the report: the last code is reported once.
    alert->exitModalState (0);
    deck->setState (2, true);
    deck->setState (3, true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return alert->isCurrentlyModal(); }));
    EXPECT_EQ (deck->getLoadErrorMessage(), "Can't load track: Invalid File.");
}

} // namespace
