// The collection modules' player side as the desk connects to it: the autofader's sweep, the
// deck-mode setting with its confirmation, and the module's settings.

#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "support/MessageLoop.h"
#include "vmod/Autofader.h"
#include "vmod/DeckMode.h"
#include "vmod/Player.h"
#include "vmod/VModSettingsProvider.h"

#include <gtest/gtest.h>

namespace
{

struct Counter : pipes::ConnectionPortBaseListener
{
    void portChanged (pipes::ConnectionPortBase*) override { ++count; }
    int count = 0;
};

struct AutofaderSweep : ::testing::Test
{
    AutofaderSweep() { fader.finished.addListener (&finished); }
    ~AutofaderSweep() override { fader.finished.removeListener (&finished); }

    void startFrom (float from, bool up, int sweepMs)
    {
        fader.startPosition.setValue (from);
        fader.direction.setValue (up);
        fader.sweepTime.setValue (sweepMs);
        fader.start.trigger();
        begun = fader.getStartTime();
    }

    float at (int ms)
    {
        fader.tickAt (begun + juce::RelativeTime::milliseconds (ms));
        return fader.position.getValue();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    vmod::Autofader fader;
    Counter finished;
    juce::Time begun;
};

TEST_F (AutofaderSweep, ThePositionMovesInAStraightLineToTheAimedEndAndStopsThere)
{
    EXPECT_EQ (fader.sweepTime.getValue(), 1000);

    const struct
    {
        float from;
        bool up;
        int sweep, at;
        float expected;
    } cases[] = {
        { 0.25f, true, 1000, 0, 0.25f },  { 0.25f, true, 1000, 500, 0.625f }, { 0.25f, true, 1000, 990, 0.9925f },
        { 0.8f, false, 2000, 1000, 0.4f }, { 0.8f, false, 2000, 1500, 0.2f },  { 0.5f, true, 400, 100, 0.625f },
    };

    for (const auto& c : cases)
    {
        startFrom (c.from, c.up, c.sweep);
        EXPECT_NEAR (at (c.at), c.expected, 2e-3) << c.from << (c.up ? " up " : " down ") << c.at;
        EXPECT_TRUE (fader.isMoving());
    }

    EXPECT_EQ (finished.count, 0);

    // Arrival: exactly the end, finished once, and no movement afterwards.
    startFrom (0.3f, true, 1000);
    EXPECT_EQ (at (1000), 1.0f);
    EXPECT_EQ (finished.count, 1);
    EXPECT_FALSE (fader.isMoving());
    EXPECT_EQ (at (1500), 1.0f);
    EXPECT_EQ (finished.count, 1);

    startFrom (0.3f, false, 1000);
    EXPECT_EQ (at (1200), 0.0f);
    EXPECT_EQ (finished.count, 2);
}

TEST_F (AutofaderSweep, StopEndsTheMovementWhereItIsAndTheClockDrivesIt)
{
    startFrom (0.0f, true, 1000);
    const float middle = at (500);
    fader.stop.trigger();
    EXPECT_FALSE (fader.isMoving());
    EXPECT_EQ (at (800), middle);
    EXPECT_EQ (finished.count, 0);

    // On its own 33 ms clock a short sweep arrives by itself.
    startFrom (0.0f, true, 200);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return finished.count == 1; }, 3000));
    EXPECT_EQ (fader.position.getValue(), 1.0f);
}

TEST (DeckMode, TheSettingSaysFourDecksAtOneAndGoingBackToTwoAsksFirst)
{
    juce::ScopedJuceInitialiser_GUI gui;
    settings::SettingsManager store;
    vmod::VModSettingsProvider provider;
    store.registerProvider (provider);
    velqa::setDeckModeSettings (&store);

    EXPECT_FALSE (velqa::readSettingFlag());
    velqa::writeSettingFlag (true);
    EXPECT_TRUE (velqa::readSettingFlag());
    EXPECT_EQ (store.getProperty (vmod::VModSettingsProvider::deckMode).getInt(), 1);

    int asked = 0;
    velqa::setDualModeConfirmation ([&] { ++asked; return false; });
    velqa::writeSettingFlag (false);
    EXPECT_TRUE (velqa::readSettingFlag()) << "refused";
    velqa::writeSettingFlag (true);
    EXPECT_EQ (asked, 1) << "only going to two decks asks";

    velqa::setDualModeConfirmation ([&] { ++asked; return true; });
    velqa::writeSettingFlag (false);
    EXPECT_FALSE (velqa::readSettingFlag());
    EXPECT_EQ (asked, 2);

    // Any value but 1 is two decks.
    store.setProperty (vmod::VModSettingsProvider::deckMode, settings::PropertyValue (2));
    EXPECT_FALSE (velqa::readSettingFlag());

    velqa::setDualModeConfirmation ({});
    velqa::setDeckModeSettings (nullptr);
    EXPECT_FALSE (velqa::readSettingFlag());
}

// The desk's views read "Deck Mode" from the store they keep by the same rule.
TEST (DeckMode, AViewsOwnStoreIsReadByTheSameRule)
{
    juce::ScopedJuceInitialiser_GUI gui;
    settings::SettingsManager bare;
    EXPECT_FALSE (velqa::readSettingFlag (&bare)) << "no such setting: two decks";
    EXPECT_FALSE (velqa::readSettingFlag (nullptr));

    settings::SettingsManager store;
    vmod::VModSettingsProvider provider;
    store.registerProvider (provider);

    for (const auto& [value, quad] : { std::pair { 0, false }, { 1, true }, { 2, false }, { -1, false } })
    {
        store.setProperty (vmod::VModSettingsProvider::deckMode, settings::PropertyValue (value));
        EXPECT_EQ (velqa::readSettingFlag (&store), quad) << value;
        EXPECT_FALSE (velqa::readSettingFlag()) << "the program's store is another one (none here)";
    }
}

TEST (VModSettings, TheModuleDeclaresItsFiveKeysWithTheirDefaults)
{
    settings::SettingsManager store;
    vmod::VModSettingsProvider provider;
    store.registerProvider (provider);

    EXPECT_EQ (store.getProperty (vmod::VModSettingsProvider::leftDeckView).getString(), "fullArtwork");
    EXPECT_EQ (store.getProperty (vmod::VModSettingsProvider::rightDeckView).getString(), "fullArtwork");
    EXPECT_EQ (store.getProperty (vmod::VModSettingsProvider::infoSections).getString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sections><OPEN id=\"summary\"/></sections>");
    EXPECT_EQ (store.getProperty (vmod::VModSettingsProvider::resizerBarPosition).getInt(), 250);
    EXPECT_EQ (store.getProperty (vmod::VModSettingsProvider::deckMode).getInt(), 0);
    EXPECT_EQ (store.getDescriptor (vmod::VModSettingsProvider::deckMode).getName(), "Deck Mode");
}

TEST (HistoryPlayers, TheListenerFollowsThePlayedTimeSetting)
{
    juce::ScopedJuceInitialiser_GUI gui;
    settings::PropertyValue playedTime (30);
    {
        vmod::HistoryPlayerListener history;
        EXPECT_EQ (history.getPlayedTimeThreshold(), 0.0);
        history.setPlayedTimeSetting (&playedTime);
        EXPECT_EQ (history.getPlayedTimeThreshold(), 30000.0);
        playedTime.setInt (12);
        EXPECT_EQ (history.getPlayedTimeThreshold(), 12000.0);
        EXPECT_TRUE (history.getCurrentHistoryUri().isEmpty()) << "no history open";
    }
    playedTime.setInt (5); // the listener let go of it
}

} // namespace
