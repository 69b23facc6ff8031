// The beat grid controller on a real deck: the deck's loads reach it through the deck adapter.

#include "DeckControllerTesting.h"

#include "tracks/StraightBeatGrid.h"
#include "velqa/engine/player/ui/BeatGridController.h"
#include "velqa/engine/player/ui/PlayerBeatGridDeck.h"

namespace
{

using velqa::BeatGridController;

struct TextButtons : velqa::BeatGridButtonFactory
{
    std::unique_ptr<juce::Button> createBeatGridButton (int index) override
    {
        return std::make_unique<juce::TextButton> ("beatgrid " + juce::String (index));
    }
};

struct DeckBeatGrid : decktest::DeckFixture
{
    core::Ref<decktest::MemoryTrack> gridTrack (const juce::String& name, double bpm)
    {
        auto t = track (name);
        t->result = core::Ref<tracks_db::AnalysisResult> (new tracks_db::AnalysisResult());
        tracks::StraightBeatGrid grid (bpm, 0.0, 4000.0, 0.0);
        grid.setMasterDownBeat (0.0);
        t->result->setBeatGrid (grid);
        return t;
    }

    TextButtons buttons;
    velqa::PlayerBeatGridDeck adapter { *deck };
    BeatGridController controller { adapter, buttons, 1, nullptr };

    DeckBeatGrid() { adapter.setController (&controller); }
    ~DeckBeatGrid() override { adapter.setController (nullptr); }
};

TEST_F (DeckBeatGrid, aTrackLoadedOnTheDeckReachesTheControllerAndEditsAreStoredBeforeTheNext)
{
    auto first = gridTrack ("first.wav", 125.0);
    ASSERT_TRUE (loadThroughPort (first));

    EXPECT_EQ (adapter.getLoadedTrack(), core::Ref<tracks::Track> (first.get()));
    EXPECT_NEAR (adapter.getTrackLengthMs(), 4000.0, 1.0);
    EXPECT_NEAR (adapter.getTempoAt (1000.0), 125.0, 1e-9);
    ASSERT_FALSE (controller.getBeatGrid().isEmpty());
    EXPECT_NEAR (controller.getBeatGrid().getBpm (0.0), 125.0, 1e-9);

    // With the editor shown the section follows the deck's position: it lies around it.
    controller.handleButton (BeatGridController::showEditor);
    ASSERT_TRUE (controller.isEditorShown());
    deck->seek (2500.0, false, false, false, false);
    renderUntil ([&] { return std::abs (deck->getPosition() - 2500.0) < 50.0; });
    ASSERT_TRUE (pumpUntil ([&] { const auto s = controller.getSection(); return s.length > 0.0 && s.start <= 2500.0 && s.start + s.length > 2500.0; }));

    controller.handleButton (BeatGridController::tempoUp);
    EXPECT_TRUE (controller.isDirty());

    // The next load tells the controller first: the pending edit lands on the first track.
    auto second = gridTrack ("second.wav", 90.0);
    ASSERT_TRUE (loadThroughPort (second));
    EXPECT_FALSE (controller.isDirty());
    std::unique_ptr<tracks::BeatGridBase> stored;
    first->result->copyBeatGrid (stored);
    ASSERT_NE (stored, nullptr);
    EXPECT_NEAR (stored->getBpm (0.0), 125.01, 1e-9);
    EXPECT_NEAR (controller.getBeatGrid().getBpm (0.0), 90.0, 1e-9);
}

TEST_F (DeckBeatGrid, withoutBeatsTheDeckOffersTheTracksTempoForANewSection)
{
    auto plain = track ("plain.wav");
    plain->setValue (tracks::TrackPropertyIds::bpm, lube::Value (juce::String ("98")));
    ASSERT_TRUE (loadThroughPort (plain));
    EXPECT_TRUE (controller.getBeatGrid().isEmpty());

    controller.handleButton (BeatGridController::showEditor);
    controller.handleButton (BeatGridController::addSection);
    ASSERT_FALSE (controller.getBeatGrid().isEmpty());
    EXPECT_NEAR (controller.getBeatGrid().getBpm (0.0), 98.0, 1e-9);
}

} // namespace
