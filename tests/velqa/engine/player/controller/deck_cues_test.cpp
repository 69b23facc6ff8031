#include "DeckControllerTesting.h"

#include "tracks/StraightBeatGrid.h"

namespace
{

using namespace decktest;

/** Deck A holding a 4 s track at 120 BPM (a beat every 500 ms from 0), rendered on the test's
    thread once loaded. */
struct DeckCues : DeckFixture
{
    void SetUp() override
    {
        settingsStore.set ("Lead Out", settings::PropertyValue (0.0));
        t = track ("cues.wav", 4.0);
        t->result = core::Ref<tracks_db::AnalysisResult> (new tracks_db::AnalysisResult());
        t->result->setBeatGrid (tracks::StraightBeatGrid (120.0, 0.0, 4000.0, 0.0));
        t->cues.setCue (8, 0.0);
        t->cues.set (9 + 3, 5000.0, 5000.0); // beyond the track's end
        ASSERT_TRUE (loadThroughPort (t));
        render();
    }

    void seekTo (double ms)
    {
        deck->seek (ms, false, false, false, false);
        render();
    }

    void makeLoop (double in, double out)
    {
        seekTo (in);
        deck->loopIn (false);
        render();
        seekTo (out);
        deck->loopOut (false, 0.0);
        render (2);
    }

    core::Ref<MemoryTrack> t;
};

TEST_F (DeckCues, ALocatorStoredBeyondTheEndIsTakenAtTheEnd)
{
    EXPECT_NEAR (deck->getLocator (3).getIn(), 4000.0, 1.0);
    EXPECT_FALSE (deck->getLocator (3).isLoop());
    EXPECT_EQ (deck->getLocator (4).getIn(), -1.0);
}

TEST_F (DeckCues, TakingTheActiveLoopThatAnotherLocatorHoldsMakesACuePointAtThePlayPosition)
{
    makeLoop (1000.0, 2000.0);
    ASSERT_TRUE (deck->getCurrentLoop().isDefined());
    deck->setLocator (2, false, tracks::CueLoop(), true, true);
    EXPECT_TRUE (deck->getLocator (2).isLoop());
    EXPECT_NEAR (deck->getLocator (2).getIn(), 1000.0, 1.0);
    EXPECT_NEAR (deck->getLocator (2).getOut(), 2000.0, 1.0);

    seekTo (1500.0);
    const double position = deck->getPosition();
    deck->setLocator (5, false, tracks::CueLoop(), true, true);
    EXPECT_FALSE (deck->getLocator (5).isLoop());
    EXPECT_NEAR (deck->getLocator (5).getIn(), position, 1.0);

    // Both reached the track.
    tracks::CueLoops::Entry entry;
    EXPECT_TRUE (t->cues.get (9 + 5, entry));
    EXPECT_TRUE (t->cues.get (9 + 2, entry));
}

TEST_F (DeckCues, TriggeringALoopLocatorEngagesItAndPlaysWhileSeekingItDoesNotPlay)
{
    deck->setLocator (1, false, tracks::CueLoop (1000.0, 1500.0), false, true);
    ASSERT_TRUE (deck->getLocator (1).isLoop());

    deck->seekLocator (1);
    render (3);
    EXPECT_FALSE (deck->isPlaying());
    EXPECT_TRUE (deck->isLoopEngaged());

    deck->reloop (false);
    render (2);
    deck->setLoopInIsCuePoint (true);
    deck->triggerLocator (1);
    EXPECT_LT (engine.getParameter (P::loopInIsCuePointParam), 0.5f);
    render (3);
    EXPECT_TRUE (deck->isPlaying());
    EXPECT_TRUE (deck->isLoopEngaged());
    EXPECT_EQ (deck->getSavedLoopIndex(), 1);
}

TEST_F (DeckCues, LoopOutAtTheInPointMovesOneSnapStepOn)
{
    seekTo (1000.0);
    deck->loopIn (false);
    render();
    deck->loopOut (false, 0.0);
    render();
    const auto loop = deck->getCurrentLoop();
    ASSERT_TRUE (loop.isDefined());
    EXPECT_NEAR (loop.getIn(), 1000.0, 1.0);
    EXPECT_NEAR (loop.getOut(), 1500.0, 1.0); // one beat: snap mode 3
}

TEST_F (DeckCues, DoublingALoopPastTheEndIsRefused)
{
    makeLoop (1000.0, 2000.0);
    deck->loopDouble (false);
    render();
    EXPECT_NEAR (deck->getCurrentLoop().getOut(), 3000.0, 1.0);

    deck->loopDouble (false); // would end at 5000 on a 4000 ms track without lead-out
    render();
    EXPECT_NEAR (deck->getCurrentLoop().getIn(), 1000.0, 1.0);
    EXPECT_NEAR (deck->getCurrentLoop().getOut(), 3000.0, 1.0);

    deck->loopHalve (true); // keeps its end
    render();
    EXPECT_NEAR (deck->getCurrentLoop().getIn(), 2000.0, 1.0);
    EXPECT_NEAR (deck->getCurrentLoop().getOut(), 3000.0, 1.0);
}

TEST_F (DeckCues, SwappingWithAnEmptyLocatorMovesTheOtherAndEmptiesIt)
{
    deck->setLocator (0, false, tracks::CueLoop (700.0, 700.0), false, true);
    deck->swapLocators (0, 6);
    EXPECT_EQ (deck->getLocator (0).getIn(), -1.0);
    EXPECT_NEAR (deck->getLocator (6).getIn(), 700.0, 1.0);
    tracks::CueLoops::Entry entry;
    EXPECT_FALSE (t->cues.get (9, entry));
    EXPECT_TRUE (t->cues.get (9 + 6, entry));
}

TEST_F (DeckCues, TheCueListenerFollowsTheMarkers)
{
    struct Markers : velqa::CueListener
    {
        void trackChanged (velqa::Player*) override {}
        void positionChanged (velqa::Player*, double) override {}
        void playbackStateChanged (velqa::Player*, int, bool) override {}
        void pitchChanged (velqa::Player*, double, double, bool) override {}
        void pitchModeChanged (velqa::Player*, int) override {}
        void vinylModeChanged (velqa::Player*, int) override {}
        void loopActivated (velqa::Player*) override {}
        void loopDeactivated (velqa::Player*) override {}
        void activeLoopChanged (velqa::Player*, velqa::Loop) override {}
        void bpmChanged (velqa::Player*, double) override {}
        void locatorMarkerChanged (double position, int locator, bool, bool, bool exists) override
        {
            if (exists)
                lines.add (juce::String (locator) + "@" + juce::String (juce::roundToInt (position)));
        }
        juce::StringArray lines;
    } markers;

    deck->sendStateTo (&markers); // not listening: nothing
    EXPECT_TRUE (markers.lines.isEmpty());
    deck->addListener (&markers);
    deck->sendStateTo (&markers);
    EXPECT_EQ (markers.lines, juce::StringArray ({ "3@4000" }));
    deck->setLocator (4, false, tracks::CueLoop (1200.0, 1200.0), false, true);
    EXPECT_EQ (markers.lines, juce::StringArray ({ "3@4000", "4@1200" }));
    EXPECT_EQ (markers.getMarkerPositions().size(), 9u);
    deck->removeListener (&markers);
    EXPECT_EQ (markers.getListenedPlayer(), nullptr);
}

} // namespace
