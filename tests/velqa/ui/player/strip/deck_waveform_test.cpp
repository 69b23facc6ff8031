// The deck's scrolling waveform on a real deck: the beat-grid layer, the deck's composed time
// line, and the waveform strip with its zoom, nudge and scrub, drawn on the X display.

#include "DeckControllerTesting.h"
#include "WaveformTesting.h"

#include "core/DisplaySession.h"
#include "support/GoldenImage.h"
#include "tracks/StraightBeatGrid.h"
#include "velqa/engine/player/ui/BeatGridController.h"
#include "velqa/engine/player/ui/PlayerBeatGridDeck.h"
#include "velqa/ui/player/WaveformView.h"
#include "support/RequireDisplay.h"

#include <thread>

namespace
{
using namespace velqa;

struct TextButtons : BeatGridButtonFactory
{
    std::unique_ptr<juce::Button> createBeatGridButton (int index) override
    {
        return std::make_unique<juce::TextButton> ("beatgrid " + juce::String (index));
    }
};

using wavetest::Changes;

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** Deck A with a beat-grid controller and the waveform settings of the test's own. */
struct DeckWaveform : decktest::DeckFixture
{
    static void SetUpTestSuite() { zindo::test::requireDisplay(); }

    DeckWaveform() { adapter.setController (&controller); }
    ~DeckWaveform() override { adapter.setController (nullptr); }

    /** A track of tone bursts (sox) with a straight grid at the tempo. */
    core::Ref<decktest::MemoryTrack> gridTrack (const juce::String& name, double bpm, double seconds)
    {
        const auto file = folder.folder.getChildFile (name);
        juce::ChildProcess sox;
        EXPECT_TRUE (sox.start (juce::StringArray { "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", file.getFullPathName(), "synth",
                                                    juce::String (seconds), "sine", "440", "synth", juce::String (seconds), "square",
                                                    "amod", "2" }));
        sox.waitForProcessToFinish (20000);

        auto t = track (name, 0.0);
        t->result = core::Ref<tracks_db::AnalysisResult> (new tracks_db::AnalysisResult());
        tracks::StraightBeatGrid grid (bpm, 0.0, seconds * 1000.0, 0.0);
        grid.setMasterDownBeat (0.0);
        t->result->setBeatGrid (grid);
        return t;
    }

    static juce::MouseEvent mouseAt (juce::Component& c, int x, juce::ModifierKeys mods = {})
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> at ((float) x, 10.0f);
        return juce::MouseEvent (source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), at,
                                 juce::Time::getCurrentTime(), 1, false);
    }

    static juce::MouseWheelDetails wheel (float y)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = y;
        return details;
    }

    wavetest::WaveformSettingsStore waveformSettings;
    TextButtons buttons;
    PlayerBeatGridDeck adapter { *deck };
    BeatGridController controller { adapter, buttons, 1, nullptr };
};

TEST_F (DeckWaveform, TheBeatGridFollowsTheZoomTheSettingAndTheEditor)
{
    EXPECT_EQ (BeatGridTimeLine::detailLevelFor (7.9), 5);
    EXPECT_EQ (BeatGridTimeLine::detailLevelFor (8.0), 4);
    EXPECT_EQ (BeatGridTimeLine::detailLevelFor (1.9), 7);
    EXPECT_EQ (BeatGridTimeLine::detailLevelFor (95.0), 0);

    ASSERT_TRUE (loadThroughPort (gridTrack ("grid.wav", 120.0, 8.0)));
    BeatGridTimeLine layer;
    layer.setController (&controller);

    const auto drawn = [&layer] {
        juce::Image image (juce::Image::ARGB, 400, 60, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        layer.setTimeScale (10.0);
        layer.paintIfVisible (g, { 0, 0, 400, 60 }, 0.0, 4000.0);
        int n = 0;
        for (int x = 0; x < 400; ++x)
            n += image.getPixelAt (x, 30).getAlpha() > 0 ? 1 : 0;
        return n;
    };

    EXPECT_GT (drawn(), 0);
    waveformSettings.store.setProperty (waveformSettings::showBeatGridKey, settings::PropertyValue (false));
    EXPECT_FALSE (layer.isShowingBeatGrid());
    EXPECT_EQ (drawn(), 0);
    controller.handleButton (BeatGridController::showEditor);
    EXPECT_TRUE (layer.isEditing());
    EXPECT_GT (drawn(), 0) << "drawn while the grid is edited";
    controller.handleButton (BeatGridController::showEditor);

    Player deckB (1), deckC (2);
    layer.trackChanged (&deckB);
    EXPECT_FALSE (layer.isLeftDeck());
    layer.trackChanged (&deckC);
    EXPECT_TRUE (layer.isLeftDeck());
    layer.trackChanged (deck.get());
    EXPECT_TRUE (layer.isLeftDeck());
    layer.setController (nullptr);
}

TEST_F (DeckWaveform, TheDeckTimeLineColoursTheLoopByTheActiveCueLoopAndLocatorColorsReachesOnlyLocators)
{
    PlayerTimeLine timeLine;
    timeLine.setDeck (deck.get());
    EXPECT_EQ (timeLine.getNumLayers(), 13);
    EXPECT_TRUE (timeLine.isCaching());

    Loop loop;
    loop.set (1000.0, 2000.0);
    deck->replaceLoop (loop, false, 3);
    timeLine.activeLoopChanged (deck.get(), loop);
    EXPECT_EQ (timeLine.getActiveLoop().getMarker().getColourIndex(), 4);
    deck->replaceLoop (loop, false, -1);
    timeLine.activeLoopChanged (deck.get(), loop);
    EXPECT_EQ (timeLine.getActiveLoop().getMarker().getColourIndex(), -1);

    for (int i = 1; i <= PlayerTimeLine::numLocators; ++i)
        timeLine.getLocator (i).getMarker().update (100.0 * i, false, true);
    timeLine.getCue().getMarker().update (50.0, false, true);

    Changes cue (timeLine.getCue().getMarker()), locator1 (timeLine.getLocator (1).getMarker()),
        locator8 (timeLine.getLocator (8).getMarker());
    waveformSettings.set (waveformSettings::locatorColorsKey, 1);
    EXPECT_EQ (locator1.ranges.size(), 1u);
    EXPECT_EQ (locator8.ranges.size(), 1u);
    EXPECT_TRUE (cue.ranges.empty());
    EXPECT_EQ (timeLine.getLocator (1).getMarker().getColour(), juce::Colour (0xff00cccc));

    timeLine.setDeck (nullptr);
}

TEST_F (DeckWaveform, TheStripZoomsByWheelAndRequestAndTellsOnlyRealChanges)
{
    WaveformView view (juce::Colour (240, 200, 48), deck.get());
    view.setSize (1000, 120);
    ChangeCounter changes;
    view.addChangeListener (&changes);
    const auto flush = [&] { view.dispatchPendingMessages(); };

    const auto& zoom = view.getPlayer().getZoomModel();
    EXPECT_EQ (zoom.getDefault(), 10.0);
    EXPECT_EQ (zoom.getMinimum(), 1.0);
    EXPECT_EQ (zoom.getMaximum(), 100.0);
    EXPECT_EQ (zoom.getFactor(), 1.2);

    view.setZoom (10.0);
    flush();
    EXPECT_EQ (changes.count, 0) << "the zoom it has already";

    view.mouseWheelMove (mouseAt (view, 10, juce::ModifierKeys::ctrlModifier), wheel (1.0f));
    EXPECT_NEAR (view.getZoom(), 10.0 * std::pow (1.2, 10.0), 1e-9);
    view.mouseWheelMove (mouseAt (view, 10, juce::ModifierKeys::ctrlModifier), wheel (1.0f));
    EXPECT_EQ (view.getZoom(), 100.0) << "capped at the maximum";
    view.resetZoom();
    view.mouseWheelMove (mouseAt (view, 10, juce::ModifierKeys::shiftModifier), wheel (1.0f));
    EXPECT_NEAR (view.getZoom(), 10.0 * std::pow (1.2, 0.1), 1e-9);
    view.mouseWheelMove (mouseAt (view, 10), wheel (-1.0f));
    EXPECT_NEAR (view.getZoom(), 10.0 * std::pow (1.2, -0.9), 1e-9);
    flush();
    EXPECT_EQ (changes.count, 1) << "change messages coalesce";

    view.setZoom (1.0);
    EXPECT_NEAR (view.getZoomPosition(), 1.0, 1e-6);
    view.setZoom (100.0);
    EXPECT_NEAR (view.getZoomPosition(), -1.0, 1e-6);
    view.setZoom (10.0);
    EXPECT_NEAR (view.getZoomPosition(), -0.0836, 5e-4);
    view.removeChangeListener (&changes);
}

TEST_F (DeckWaveform, ALoopAdjustmentHoldsTheSlidingModeUntilItEnds)
{
    WaveformView view (juce::Colours::white, deck.get());
    ChangeCounter changes;
    view.addChangeListener (&changes);

    view.loopAdjustModeChanged (deck.get(), 1);
    EXPECT_EQ (view.getPlayer().getScrollMode(), 2);
    view.setScrollMode (1);
    view.dispatchPendingMessages();
    EXPECT_EQ (view.getScrollMode(), 1);
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (view.getPlayer().getScrollMode(), 2) << "held while the loop is adjusted";
    EXPECT_EQ (view.getTimeLine().getActiveLoop().getMarker().getColour(), juce::Colour (0xfff08730));

    view.loopAdjustModeChanged (deck.get(), 0);
    EXPECT_EQ (view.getPlayer().getScrollMode(), 1);
    EXPECT_EQ (view.getTimeLine().getActiveLoop().getMarker().getColour(), juce::Colours::white);
    view.removeChangeListener (&changes);
}

TEST_F (DeckWaveform, ANudgeDragMovesThePausedDeckAgainstTheDragWhileSlidingAndWithItWhilePaged)
{
    ASSERT_TRUE (loadThroughPort (gridTrack ("nudge.wav", 120.0, 8.0)));
    WaveformView view (juce::Colours::white, deck.get());
    view.setSize (1000, 120);

    for (const int mode : { 2, 1 })
    {
        view.setScrollMode (mode);
        deck->seek (4000.0, false, false, false, false);
        ASSERT_TRUE (renderUntil ([&] { return std::abs (deck->getPosition() - 4000.0) < 1.0; }));

        view.mouseDown (mouseAt (view, 500));
        ASSERT_TRUE (view.isNudging()) << "a paused deck is nudged";
        view.mouseDrag (mouseAt (view, 510));
        view.mouseUp (mouseAt (view, 510));
        EXPECT_FALSE (view.isNudging());
        EXPECT_FALSE (deck->isSearchActive());

        const double expected = mode == 2 ? 3900.0 : 4100.0;
        EXPECT_TRUE (renderUntil ([&] { return std::abs (deck->getPosition() - expected) < 1.0; })) << mode << ": " << deck->getPosition();
    }
}

TEST_F (DeckWaveform, TheScrubQueryFromTheAudioThreadReadsOnlyWhatTheMouseLeft)
{
    WaveformView view (juce::Colours::white, deck.get());
    view.setSize (1000, 120);
    view.loopAdjustModeChanged (deck.get(), 1);   // scrubs without a playing deck
    EXPECT_EQ (view.getScrubMovementMs(), 0.0) << "nothing without a scrub";

    view.mouseDown (mouseAt (view, 300));
    ASSERT_TRUE (view.isLoopScrubbing());
    EXPECT_EQ (deck->getScrubSource(), static_cast<ScrubSource*> (&view));

    std::atomic<bool> stop { false };
    std::atomic<double> total { 0.0 };
    std::thread audio ([&] {
        while (! stop.load())
        {
            total.store (total.load() + view.getScrubMovementMs());
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    for (int x = 301; x <= 340; ++x)
    {
        view.mouseDrag (mouseAt (view, x));
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }

    std::this_thread::sleep_for (std::chrono::milliseconds (5));
    stop.store (true);
    audio.join();
    total.store (total.load() + view.getScrubMovementMs());

    // 40 pixels at 10 ms per pixel, against the drag in the sliding mode of a loop adjustment.
    EXPECT_DOUBLE_EQ (total.load(), -400.0);

    view.mouseUp (mouseAt (view, 340));
    EXPECT_EQ (deck->getScrubSource(), nullptr);
    EXPECT_FALSE (view.isLoopScrubbing());
}

TEST_F (DeckWaveform, TheStripDrawsTheTrackWithItsMarkersAndScrollingRendersOnlyNewTiles)
{
    ASSERT_TRUE (loadThroughPort (gridTrack ("strip.wav", 120.0, 60.0)));

    juce::DocumentWindow window ("strip", juce::Colour (21, 21, 21), 0);
    WaveformView view (juce::Colour (240, 200, 48), deck.get());
    view.setSize (1000, 120);
    window.setContentNonOwned (&view, true);
    window.setTopLeftPosition (40, 40);
    window.setVisible (true);

    auto& timeLine = view.getTimeLine();
    timeLine.getBeatGrid().setController (&controller);
    timeLine.getEmphasizer().setController (&controller);
    timeLine.getWaveform().trackChanged (deck.get());

    ColourMap colours;
    for (int second = 0; second <= 60; ++second)
        colours.set (second * 1000.0, second % 2 == 0 ? juce::Colour (240, 200, 48) : juce::Colour (240, 135, 48));
    timeLine.getWaveform().setColourMap (colours, 0.0);

    // A 4-beat loop from 10 s (2 s at 120 BPM) and locators 1 to 3 on it and after it.
    Loop loop;
    loop.set (10000.0, 2000.0);
    loop.setActive (true);
    timeLine.getActiveLoop().activeLoopChanged (loop);
    for (int i = 1; i <= 3; ++i)
        timeLine.getLocator (i).getMarker().update (8000.0 + 2000.0 * i, false, true);
    timeLine.getCue().getMarker().update (9000.0, false, true);

    view.positionChanged (deck.get(), 10000.0);
    auto& reader = timeLine.getWaveform().getReader();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! reader.isPending() && reader.getUnread().isEmpty(); }, 20000));
    zindo::test::runMessageLoopFor (150);

    if (const char* hold = std::getenv ("ZINDO_TEST_HOLD_WINDOW_MS"))
        zindo::test::runMessageLoopFor (juce::String (hold).getIntValue());

    const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (zindo::test::matchesGolden (image, juce::File (ZINDO_GOLDENS_DIR).getChildFile ("deck_strip.png")));

    // 100 frames of play at 60 frames per second: 1667 ms, 167 pixels, less than a tile's width.
    // Only the tile that comes into view is rendered, once.
    juce::Image frame (juce::Image::ARGB, 1000, 120, true, juce::SoftwareImageType());
    const auto paintFrame = [&] {
        juce::Graphics g (frame);
        view.getPlayer().getView().paintEntireComponent (g, false);
    };
    paintFrame();
    const int before = timeLine.getNumTileRenders();

    for (int i = 1; i <= 100; ++i)
    {
        view.positionChanged (deck.get(), 10000.0 + i * 1000.0 / 60.0);
        view.getPlayer().refresh (0.0);
        paintFrame();
    }

    EXPECT_LE (timeLine.getNumTileRenders() - before, 1);
    EXPECT_LE (timeLine.getTiles().size(), 2u);

    timeLine.getBeatGrid().setController (nullptr);
    timeLine.getEmphasizer().setController (nullptr);
    window.clearContentComponent();
}

} // namespace
