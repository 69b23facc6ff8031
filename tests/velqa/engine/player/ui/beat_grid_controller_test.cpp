#include "maquillage/LayoutManager.h"
#include "task/Task.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks/BeatGridConversions.h"
#include "tracks/StraightBeatGrid.h"
#include "velqa/engine/player/ui/BeatGridController.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{

using velqa::BeatGridController;
using Command = velqa::BeatGridController::Command;

constexpr double trackLength = 300000.0;

/** A constant grid as an analysis leaves it: its downbeat on its first beat. */
std::unique_ptr<tracks::StraightBeatGrid> straight (double bpm, double firstBeat)
{
    auto grid = std::make_unique<tracks::StraightBeatGrid> (bpm, firstBeat, trackLength, 0.0);
    grid->setMasterDownBeat (firstBeat);
    return grid;
}

/** The deck as the controller reads it: its track, play position and tempo are the test's. */
struct TestDeck : velqa::BeatGridDeck
{
    core::Ref<tracks::Track> getLoadedTrack() const override { return track; }
    double getPositionMs() const override { return position; }
    double getTrackLengthMs() const override { return length; }
    double getTempoAt (double) const override { return tempo; }

    core::Ref<tracks::Track> track;
    double position = 10000.0;
    double length = trackLength;
    double tempo = 124.0;
};

struct TextButtons : velqa::BeatGridButtonFactory
{
    std::unique_ptr<juce::Button> createBeatGridButton (int index) override
    {
        return std::make_unique<juce::TextButton> ("beatgrid " + juce::String (index));
    }
};

struct Heard : velqa::BeatGridControllerListener
{
    void beatGridEditorShown (BeatGridController*, bool visible) override { shown.push_back (visible); }
    void beatGridSectionChanged (BeatGridController*) override { ++sections; }
    void beatGridChanged (BeatGridController*) override { ++changes; }

    std::vector<bool> shown;
    int sections = 0, changes = 0;
};

/** Does nothing; the test puts it on a track as the analysis running for it. */
struct IdleTask : task::Task
{
    IdleTask() : task::Task ("analysis") {}
    bool launch() override { return true; }
};

/** A controller for deck B on a collection track, with its grid, the skin's scripts and the
    "Convert Beatgrid" answers kept by the test. */
struct BeatGridEditing : ::testing::Test
{
    void SetUp() override
    {
        tracks::setBeatGridQuestion ([this] (const juce::String& title, const juce::String&)
                                     {
                                         questions.add (title);
                                         return answer;
                                     });
        track = new tracks_db::CollectionTrack (lube::Id (7), "Track");
        controller = std::make_unique<BeatGridController> (deck, buttons, 2, &layout);
        controller->addListener (&heard);
    }

    void TearDown() override
    {
        controller.reset();
        tracks::setBeatGridQuestion ({});
    }

    /** Loads the track on the deck with a constant grid of the tempo (none for 0). */
    void load (double tempo)
    {
        if (tempo > 0.0)
            track->setBeatGrid (*straight (tempo, 500.0), true);
        deck.track = track.get();
        controller->trackChanged();
        heard = {};
    }

    void show() { controller->handleCommand (Command::showEditor, 1); }

    juce::Button& button (int index) { return *controller->getControls().getButton (index); }

    /** The first beat of the grid the track keeps. */
    double storedFirstBeat() { return track->getBeatGrid (true)->getFirstBeat (0.0); }

    TestDeck deck;
    TextButtons buttons;
    maquillage::LayoutManager layout;
    core::Ref<tracks_db::CollectionTrack> track;
    std::unique_ptr<BeatGridController> controller;
    Heard heard;
    juce::StringArray questions;
    bool answer = true;
};

TEST_F (BeatGridEditing, WithAnEmptyGridOnlyAddSectionClearOrAnalyseAndTheEditorButtonAct)
{
    // Without a track nothing can be analysed or edited; the editor and add buttons stay.
    EXPECT_FALSE (button (Command::clearOrAnalyse).isEnabled());
    EXPECT_FALSE (button (Command::nudgeLater).isEnabled());
    EXPECT_TRUE (button (Command::addSection).isEnabled());
    EXPECT_TRUE (button (Command::showEditor).isEnabled());

    load (0.0);
    ASSERT_TRUE (controller->getBeatGrid().isEmpty());

    controller->handleButton (Command::addSection);
    EXPECT_TRUE (controller->getBeatGrid().isEmpty()) << "the editor is hidden";

    show();
    for (int index : { 0, 1, 2, 4, 5, 6, 7, 8 })
    {
        controller->handleButton (index);
        EXPECT_TRUE (controller->getBeatGrid().isEmpty()) << index;
        EXPECT_FALSE (button (index).isEnabled()) << index;
    }
    EXPECT_EQ (heard.changes, 0);
    EXPECT_FALSE (controller->isDirty());
    EXPECT_TRUE (questions.isEmpty());

    // Analysing an empty grid changes nothing of the grid.
    EXPECT_EQ (button (Command::clearOrAnalyse).getButtonText(), "Analyze Beatgrid");
    EXPECT_TRUE (button (Command::clearOrAnalyse).isEnabled());
    controller->handleButton (Command::clearOrAnalyse);
    EXPECT_TRUE (controller->getBeatGrid().isEmpty());
    EXPECT_FALSE (controller->isDirty());

    // Adding a section makes a constant grid at the deck's tempo, its downbeat at the position.
    deck.position = 12345.0;
    controller->handleButton (Command::addSection);
    const auto& grid = controller->getBeatGrid();
    ASSERT_FALSE (grid.isEmpty());
    EXPECT_TRUE (grid.isConstantTempo());
    EXPECT_DOUBLE_EQ (grid.getBpm (0.0), 124.0);
    EXPECT_NEAR (grid.getMasterDownBeatPosition (12345.0), 12345.0, 1e-6);
    EXPECT_EQ (heard.changes, 1);
    EXPECT_TRUE (controller->isDirty());
    for (int index : { 0, 1, 2, 4, 5, 6, 7, 8 })
        EXPECT_TRUE (button (index).isEnabled()) << index;

    // Sections start anywhere from the track's start to its end, and nowhere outside it.
    for (double position : { 0.0, trackLength, trackLength + 1.0, -1.0 })
    {
        controller->handleButton (Command::clearOrAnalyse);
        ASSERT_TRUE (controller->getBeatGrid().isEmpty()) << "clearing is a change of its own";
        deck.position = position;
        controller->handleButton (Command::addSection);
        EXPECT_EQ (controller->getBeatGrid().isEmpty(), position < 0.0 || position > trackLength) << position;
    }
}

TEST_F (BeatGridEditing, TempoEditsStayWithinFortyIncludedAndFiveHundredExcluded)
{
    struct Case
    {
        double from;
        Command command;
        double to;
    };
    const Case cases[] = {
        { 127.996, Command::tempoUp, 128.01 },    // 128.006 to the nearest hundredth
        { 128.006, Command::tempoDown, 127.996 }, // not rounded
        { 120.0, Command::tempoUp, 120.01 },
        { 250.0, Command::doubleTempo, 250.0 },   // 500 is outside
        { 249.99, Command::doubleTempo, 499.98 },
        { 80.0, Command::halveTempo, 40.0 },      // 40 is inside
        { 40.0, Command::tempoDown, 40.0 },
        { 79.98, Command::halveTempo, 79.98 },
        { 499.99, Command::tempoUp, 499.99 },
    };

    for (const auto& c : cases)
    {
        track = new tracks_db::CollectionTrack (lube::Id (8), "Track");
        load (c.from);
        show();
        controller->handleButton (c.command);
        EXPECT_NEAR (controller->getBeatGrid().getBpm (deck.position), c.to, 1e-9) << c.from << " " << (int) c.command;
        EXPECT_FALSE (controller->getBeatGrid().isEmpty()) << "the downbeat stays where it was";
        controller->handleCommand (Command::showEditor, 0);
    }
    EXPECT_TRUE (questions.isEmpty()) << "constant grids are not questioned";
}

TEST_F (BeatGridEditing, NudgesWithinASecondAreStoredOnceASecondAfterTheLastAndHidingStoresAtOnce)
{
    load (128.0);
    show();
    ASSERT_EQ (storedFirstBeat(), 500.0);

    // Five nudges 300 ms apart: a store a second after the first would come before the last.
    // A busy machine may keep this thread from the loop for longer: what must not happen within
    // a second of a nudge is looked at only while the time since it says so (each time is taken
    // before the nudge, so it is never short).
    const auto withinTheDelay = [] (double editedAt)
    { return juce::Time::getMillisecondCounterHiRes() - editedAt < velqa::BeatGridController::storeDelayMs - 5; };
    const double first = juce::Time::getMillisecondCounterHiRes();
    double last = first;
    bool nudgesWithinTheDelay = true;
    for (int i = 0; i < 5; ++i)
    {
        if (i > 0)
        {
            zindo::test::runMessageLoopFor (300);
            nudgesWithinTheDelay = nudgesWithinTheDelay && withinTheDelay (last);
            last = juce::Time::getMillisecondCounterHiRes();
        }
        controller->handleButton (Command::nudgeLater);
    }
    EXPECT_GT (last - first, 1100.0);
    EXPECT_NEAR (controller->getBeatGrid().getFirstBeat (0.0), 505.0, 1e-9);
    EXPECT_TRUE (controller->isDirty());
    if (nudgesWithinTheDelay)
        EXPECT_EQ (storedFirstBeat(), 500.0) << "not stored while the nudges come";

    zindo::test::runMessageLoopFor (700);
    if (nudgesWithinTheDelay && withinTheDelay (last))
        EXPECT_EQ (storedFirstBeat(), 500.0) << "not before a second after the last";
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return ! controller->isDirty(); }, 30000));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - last, 990.0);
    EXPECT_NEAR (storedFirstBeat(), 505.0, 1e-9);
    EXPECT_NEAR (track->getValue (lube::Id (10)).getDouble(), 128.0, 1e-9) << "the tempo is stored with the grid";

    controller->handleButton (Command::nudgeEarlier);
    controller->handleButton (Command::nudgeEarlier);
    controller->handleCommand (Command::showEditor, 0);
    EXPECT_FALSE (controller->isDirty());
    EXPECT_NEAR (storedFirstBeat(), 503.0, 1e-9) << "hiding stores at once";
}

TEST_F (BeatGridEditing, ShowingAndHidingTheEditorRelabelsAndTellsTheSkin)
{
    load (128.0);
    auto& editor = button (Command::showEditor);
    editor.setVisible (true);   // as the deck view shows it
    EXPECT_EQ (editor.getButtonText(), "Show Beatgrid Editor");
    EXPECT_FALSE (button (Command::nudgeLater).isVisible());
    EXPECT_EQ (controller->getSection().length, 0.0);

    controller->handleButton (Command::showEditor);
    EXPECT_TRUE (controller->isEditorShown());
    EXPECT_EQ (editor.getButtonText(), "Hide Beatgrid Editor");
    EXPECT_TRUE (editor.getToggleState());
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (button (i).isVisible()) << i;
    EXPECT_EQ (heard.shown, std::vector<bool> { true });
    EXPECT_EQ (layout.getExecutedScripts().joinIntoString ("|"), "forceDisplayOfWaveformButtonsB(1)");

    // Shown, the section around the play position is the whole constant grid.
    EXPECT_EQ (heard.sections, 1);
    EXPECT_GT (controller->getSection().length, 0.0);

    EXPECT_EQ (button (Command::clearOrAnalyse).getButtonText(), "Clear Beatgrid");
    EXPECT_FALSE (button (Command::clearOrAnalyse).getToggleState());

    // An analysis running for the track: nothing to clear or start.
    core::Ref<task::Task> analysis (new IdleTask());
    track->setAnalysisTask (analysis);
    controller->taskStarted (analysis.get());
    EXPECT_EQ (button (Command::clearOrAnalyse).getButtonText(), "Analyze Beatgrid");
    EXPECT_TRUE (button (Command::clearOrAnalyse).getToggleState());
    EXPECT_FALSE (button (Command::clearOrAnalyse).isEnabled());
    track->setAnalysisTask (nullptr);
    controller->taskFinished (analysis.get());
    EXPECT_EQ (button (Command::clearOrAnalyse).getButtonText(), "Clear Beatgrid");

    controller->handleButton (Command::showEditor);
    EXPECT_EQ (editor.getButtonText(), "Show Beatgrid Editor");
    EXPECT_FALSE (editor.getToggleState());
    EXPECT_FALSE (button (Command::tempoUp).isVisible());
    EXPECT_TRUE (editor.isVisible()) << "the editor's own button stays";
    EXPECT_EQ (controller->getSection().length, 0.0);
    EXPECT_EQ (layout.getExecutedScripts()[1], "forceDisplayOfWaveformButtonsB(0)");

    const std::pair<int, const char*> letters[] = { { 1, "A" }, { 2, "B" }, { 4, "C" }, { 8, "D" }, { 3, "" }, { 0, "" } };
    for (const auto& [mask, letter] : letters)
        EXPECT_EQ (BeatGridController::deckLetterFor ((std::uint8_t) mask), letter) << mask;
}

TEST_F (BeatGridEditing, AGridOfVaryingTempoIsMadeConstantOnlyWhenTheUserAgrees)
{
    // A grid of two sections, 260 and then 280 BPM from one minute on.
    std::unique_ptr<tracks::BeatGridBase> varying = straight (260.0, 500.0);
    ASSERT_TRUE (tracks::makeComposed (varying, trackLength));
    varying->split (60000.0, 260.0);
    varying->setBpm (70000.0, 280.0);
    track->setBeatGrid (*varying, true);
    load (0.0);
    deck.position = 1000.0;
    show();
    ASSERT_TRUE (controller->getBeatGrid().isComposed());
    ASSERT_DOUBLE_EQ (controller->getBeatGrid().getBpm (70000.0), 280.0);
    ASSERT_DOUBLE_EQ (controller->getBeatGrid().getBpm (1000.0), 260.0);

    // The highlighted section follows the play position.
    EXPECT_LT (controller->getSection().start, 60000.0);
    const int sections = heard.sections;
    deck.position = 70000.0;
    controller->positionChanged (70000.0);
    EXPECT_EQ (controller->getSection().start, 60000.0);
    EXPECT_EQ (heard.sections, sections + 1);
    controller->positionChanged (70500.0);
    EXPECT_EQ (heard.sections, sections + 1) << "the same section";

    const int changes = heard.changes;
    answer = false;
    controller->handleButton (Command::tempoUp);
    EXPECT_EQ (questions.joinIntoString ("|"), "Convert Beatgrid");
    EXPECT_TRUE (controller->getBeatGrid().isComposed()) << "declined: nothing changes";
    EXPECT_EQ (heard.changes, changes);
    EXPECT_FALSE (controller->isDirty());

    // Agreed, the grid becomes constant even when the new tempo (560) is then refused.
    answer = true;
    controller->handleButton (Command::doubleTempo);
    EXPECT_EQ (questions.size(), 2);
    EXPECT_TRUE (controller->getBeatGrid().isConstantTempo());
    EXPECT_FALSE (controller->getBeatGrid().isComposed());
    EXPECT_LT (controller->getBeatGrid().getBpm (70000.0), 500.0);
    EXPECT_GT (heard.changes, changes);
    EXPECT_TRUE (controller->isDirty());

    controller->handleButton (Command::halveTempo);
    EXPECT_EQ (questions.size(), 2) << "constant now: no question";

    // A section added at a position starts there; removing it and then the grid leaves none.
    deck.position = 90000.0;
    controller->handleButton (Command::addSection);
    ASSERT_TRUE (controller->getBeatGrid().isComposed());
    EXPECT_EQ (controller->getBeatGrid().getRange (95000.0).start, 90000.0);
    EXPECT_LT (controller->getBeatGrid().getRange (50000.0).start, 90000.0);
    controller->handleButton (Command::removeSection);
    EXPECT_LT (controller->getBeatGrid().getRange (95000.0).start, 90000.0);
    controller->handleButton (Command::removeSection);
    EXPECT_TRUE (controller->getBeatGrid().isEmpty());
}

TEST_F (BeatGridEditing, ANewAnalysisOfTheTrackReplacesUnstoredEditsAndATrackChangeStoresThem)
{
    load (128.0);
    show();
    controller->handleButton (Command::nudgeLater);
    ASSERT_TRUE (controller->isDirty());

    track->setBeatGrid (*straight (100.0, 250.0), true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return controller->getBeatGrid().getBpm (0.0) == 100.0; }, 30000));
    EXPECT_FALSE (controller->isDirty());
    zindo::test::runMessageLoopFor (1200);
    EXPECT_EQ (storedFirstBeat(), 250.0) << "the replaced edit is not stored later";

    // An edit is stored when the track is about to change, and the next track's grid is taken.
    controller->handleButton (Command::nudgeEarlier);
    core::Ref<tracks_db::CollectionTrack> next (new tracks_db::CollectionTrack (lube::Id (9), "Next"));
    next->setBeatGrid (*straight (90.0, 0.0), true);
    heard = {};
    controller->trackAboutToChange();
    EXPECT_NEAR (storedFirstBeat(), 249.0, 1e-9);
    EXPECT_TRUE (controller->getBeatGrid().isEmpty());
    EXPECT_EQ (heard.changes, 2) << "emptied, then the track left";
    EXPECT_FALSE (button (Command::nudgeLater).isEnabled());
    controller->handleButton (Command::addSection);
    EXPECT_TRUE (controller->getBeatGrid().isEmpty()) << "between two tracks nothing is edited";

    deck.track = next.get();
    controller->trackChanged();
    EXPECT_DOUBLE_EQ (controller->getBeatGrid().getBpm (0.0), 90.0);
    EXPECT_FALSE (controller->isDirty());

    // Without a track every command but the editor's is ignored.
    controller->trackAboutToChange();
    deck.track = nullptr;
    controller->trackChanged();
    controller->handleButton (Command::addSection);
    EXPECT_TRUE (controller->getBeatGrid().isEmpty());
}

/** A track outside the collection that keeps an analysis of its own. */
struct AnalysedTrack : tracks::Track
{
    AnalysedTrack() : tracks::Track (nullptr) {}

    core::Ref<tracks_db::AnalysisResult> getAnalysisResult (bool) override { return result; }
    lube::Id getId() const override { return lube::Id (42); }
    void getDisplayText (juce::String& text) const override { text = "loose"; }
    bool isPropertyEditable (lube::Id) const override { return false; }
    const lube::Value& getValue (lube::Id property) const override
    {
        const auto it = values.find (property.getValue());
        return it != values.end() ? it->second : empty;
    }
    bool doSetValue (lube::Id property, const lube::Value& value) override
    {
        // A value takes its type from the value it is copied from, not from an assignment.
        values.erase (property.getValue());
        values.emplace (property.getValue(), value);
        return true;
    }

    core::Ref<tracks_db::AnalysisResult> result { new tracks_db::AnalysisResult() };
    std::map<std::uint64_t, lube::Value> values;
    lube::Value empty;
};

TEST_F (BeatGridEditing, ATrackOutsideTheCollectionIsEditedThroughItsOwnAnalysis)
{
    core::Ref<AnalysedTrack> loose (new AnalysedTrack());
    loose->result->setBeatGrid (*straight (110.0, 100.0));
    deck.track = loose.get();
    controller->trackChanged();
    EXPECT_DOUBLE_EQ (controller->getBeatGrid().getBpm (0.0), 110.0);
    EXPECT_FALSE (button (Command::clearOrAnalyse).isEnabled()) << "only collection tracks are analysed";

    show();
    controller->handleButton (Command::tempoUp);
    controller->handleCommand (Command::showEditor, 0);
    std::unique_ptr<tracks::BeatGridBase> stored;
    loose->result->copyBeatGrid (stored);
    EXPECT_NEAR (stored->getBpm (0.0), 110.01, 1e-9);
    EXPECT_NEAR (loose->getValue (lube::Id (10)).getDouble(), 110.01, 1e-9);

    // A change of its analysis reaches the controller.
    loose->result->setBeatGrid (*straight (95.0, 0.0));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([this] { return controller->getBeatGrid().getBpm (0.0) == 95.0; }, 30000));

    controller->trackAboutToChange();
    deck.track = nullptr;
    controller->trackChanged();
    loose->result->setBeatGrid (*straight (99.0, 0.0));
    zindo::test::runMessageLoopFor (100);
    EXPECT_TRUE (controller->getBeatGrid().isEmpty()) << "no longer followed";
}

} // namespace

namespace
{
TEST_F (BeatGridEditing, TheEditorButtonPassesIndexTenAndTheEditingButtonsHideWithoutIt)
{
    load (128.0);
    auto& controls = controller->getControls();
    button (Command::showEditor).setVisible (true);

    controls.applyToButtons (true);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (button (i).isVisible()) << i;
    controls.applyToButtons (false);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE (button (i).isVisible()) << i;
    EXPECT_TRUE (button (Command::showEditor).isVisible());

    button (Command::showEditor).triggerClick();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return controller->isEditorShown(); }));
    EXPECT_EQ (controls.getButton (11), nullptr);
}
} // namespace
