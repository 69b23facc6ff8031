#include "tracks-db/CollectionTrack.h"
#include "velqa/engine/player/CallLog.h"
#include "velqa/ui/desk/SessionComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using velqa::SessionDecks;

TEST (SessionDecks, TheDecksSamplersAndPreviewAreFoundOnlyWhileTheDeskLives)
{
    EXPECT_EQ (velqa::getPlayerCount(), 0);
    EXPECT_EQ (velqa::getSamplerCount(), 0);
    EXPECT_EQ (velqa::getSamplerSlotCount (0), 8);
    EXPECT_EQ (velqa::getSamplePlayer (0, 0), nullptr);
    EXPECT_EQ (velqa::getPreviewPlayer(), nullptr);

    {
        SessionDecks desk;

        EXPECT_EQ (velqa::getSessionComponent(), nullptr) << "the decks alone are no desk";
        EXPECT_EQ (velqa::getPlayerCount(), 4);
        EXPECT_EQ (velqa::getPlayer (3)->getDeckName(), "D");
        EXPECT_EQ (velqa::getSamplerCount(), 2);
        EXPECT_EQ (velqa::getSamplerSlotCount (5), 8);
        EXPECT_EQ (velqa::getSamplerSlotCount (-1), 8);
        EXPECT_EQ (velqa::getSamplePlayer (-1, -1), velqa::getSamplePlayer (0, 0));
        EXPECT_EQ (velqa::getSamplePlayer (1, 7)->getSlotIndex(), 7);
        EXPECT_EQ (velqa::getSamplePlayer (1, 8), nullptr);
        EXPECT_EQ (velqa::getSamplePlayer (2, 0), nullptr);
        EXPECT_NE (velqa::getPreviewPlayer(), nullptr);
    }

    EXPECT_EQ (velqa::getSessionComponent(), nullptr);
    EXPECT_EQ (velqa::getPlayer (0), nullptr);
}

struct DeckWatcher : velqa::PlayerListener
{
    void trackChanged (velqa::Player*) override { events.add ("track"); }
    void positionChanged (velqa::Player*, double) override {}
    void directionChanged (velqa::Player*, bool) override {}
    void playbackStateChanged (velqa::Player*, int state, bool) override { events.add ("state " + juce::String (state)); }
    void pitchChanged (velqa::Player*, double, double, bool) override {}
    void pitchModeChanged (velqa::Player*, int) override {}
    void vinylModeChanged (velqa::Player*, int) override {}
    void loopActivated (velqa::Player*) override {}
    void loopDeactivated (velqa::Player*) override {}
    void activeLoopChanged (velqa::Player*, velqa::Loop) override {}
    void bpmChanged (velqa::Player*, double) override {}

    juce::StringArray events;
};

TEST (SessionDecks, TheCallsOfTheProgramShellAreLoggedInOrder)
{
    SessionDecks desk;
    auto& log = velqa::getStandInCallLog();
    log.clear();

    auto* deck = velqa::getPlayer (1);
    DeckWatcher watcher;
    deck->addListener (&watcher);

    EXPECT_TRUE (deck->isIdle());
    // A deck without its engine refuses the load: it stays idle and tells no track change.
    deck->getTrackPort().setValue (new tracks_db::CollectionTrack (lube::Id (1), "Intro"));
    deck->play();
    EXPECT_TRUE (deck->isIdle());
    deck->unloadTrack();
    EXPECT_EQ (deck->getTrackPort().getValue(), nullptr);

    velqa::getSamplePlayer (1, 2)->setBusy (true);
    EXPECT_FALSE (velqa::getSamplePlayer (1, 2)->isIdle());
    velqa::getPreviewPlayer()->unload();

    EXPECT_EQ (log, juce::StringArray ({ "Player B: isIdle", "Player B: load Intro", "Player B: play", "Player B: isIdle",
                                         "Player B: unloadTrack", "SamplePlayer 2.3: isIdle", "PreviewPlayer: unload" }));
    EXPECT_TRUE (watcher.events.isEmpty());
    deck->removeListener (&watcher);
}

} // namespace
