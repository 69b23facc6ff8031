#include "DeckControllerTesting.h"

#include "tracks-db/AnalysisResult.h"
#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "velqa/core/audio/analysis/PeakAnalyser.h"
#include "velqa/engine/player/Player.h"
#include "velqa/ui/mixer/LoadingBar.h"
#include "velqa/ui/player/PeakView.h"
#include "vice/Blinker.h"

#include "support/GuiTest.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

using velqa::LoadingBar;
using velqa::PeakView;

namespace
{

struct Overview : zindo::test::GuiTest
{
    Overview()
    {
        vsp::initialise();
        view.setSize (400, 40);
        // These cases look at what the view paints itself: without media the played shade
        // would darken the whole strip under it.
        view.getPlayedShade().setHidden (true);
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        return image;
    }

    velqa::Player deck { 0 };
    PeakView view { deck };
};

TEST_F (Overview, AReadingTrackShowsItsLoadedPartAsALineAbove)
{
    view.availableRegionChanged (&deck, 0.0, 0.25, false);
    EXPECT_EQ (view.getPlayerBounds(), juce::Rectangle<int> (0, 1, 400, 39));
    auto image = render();
    EXPECT_EQ (image.getPixelAt (50, 0), juce::Colour (0xfff08730));
    EXPECT_EQ (image.getPixelAt (99, 0), juce::Colour (0xfff08730));
    EXPECT_EQ (image.getPixelAt (100, 0).getAlpha(), 0);

    view.availableRegionChanged (&deck, 0.0, 0.25, true);
    EXPECT_EQ (view.getPlayerBounds(), juce::Rectangle<int> (0, 0, 400, 40));
    image = render();
    EXPECT_EQ (image.getPixelAt (50, 0).getAlpha(), 0);
}

TEST_F (Overview, AnalysisShowsItsBarAndText)
{
    // The loaded track's analysis task reports its progress in percent.
    view.taskProgressChanged (nullptr, 40.0f);
    EXPECT_TRUE (view.getProgressBar().isVisible());
    EXPECT_EQ (view.getProgressBar().getBounds(), juce::Rectangle<int> (0, 0, 400, 5));
    EXPECT_EQ (view.getPlayerBounds(), juce::Rectangle<int> (0, 5, 400, 35));
    const auto image = render();
    EXPECT_EQ (image.getPixelAt (159, 2), juce::Colour (0xffcccccc));
    EXPECT_EQ (image.getPixelAt (160, 2).getAlpha(), 0);
    // "Analyzing..." centred: light pixels around the middle, none near the edges.
    int light = 0;
    for (int x = 150; x < 250; ++x)
        for (int y = 6; y < 35; ++y)
            light += image.getPixelAt (x, y).getBrightness() > 0.8f && image.getPixelAt (x, y).getAlpha() > 200;
    EXPECT_GT (light, 20);
    EXPECT_EQ (image.getPixelAt (20, 17).getAlpha(), 0);

    view.taskFinished (nullptr);
    EXPECT_FALSE (view.getProgressBar().isVisible());
    EXPECT_EQ (view.getPlayerBounds(), juce::Rectangle<int> (0, 0, 400, 40));
}

/** The bounds of the pixels that are not transparent within an area of an image. */
juce::Rectangle<int> inkWithin (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::RectangleList<int> ink;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ink.add (x, y, 1, 1);
    return ink.getBounds();
}

TEST_F (Overview, TheAnalysisTextIsSixteenPixelsHighInNearWhiteCentredBelowTheBar)
{
    view.taskProgressChanged (nullptr, 40.0f);
    const auto image = render();
    // Below the bar, away from the play head at the left edge.
    const juce::Rectangle<int> textArea (20, 5, 360, 35);

    // What the text looks like at a height of 16, drawn alone in that box.
    const auto drawnAt = [] (float height)
    {
        juce::Image alone (juce::Image::ARGB, 400, 40, true);
        juce::Graphics g (alone);
        const juce::Font font (height);
        const juce::String text = "Analyzing...";
        const int width = font.getStringWidth (text);
        g.setFont (font);
        g.setColour (juce::Colours::white);
        g.drawText (text, (400 - width) / 2, 0, width, 35, juce::Justification::centred, false);
        return alone;
    };
    const auto ink = inkWithin (image, textArea);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_EQ (ink, inkWithin (drawnAt (16.0f), textArea));
    EXPECT_NE (ink, inkWithin (drawnAt (15.0f), textArea)) << "the comparison tells the heights apart";
    EXPECT_NEAR (ink.getCentreX(), 200, 1);

    // Its solid pixels are #F5F5F5, not white; the edges blend the same colour.
    int solid = 0;
    for (int y = ink.getY(); y < ink.getBottom(); ++y)
        for (int x = ink.getX(); x < ink.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (pixel.getAlpha() == 255)
            {
                ++solid;
                ASSERT_EQ (pixel, juce::Colour (0xfff5f5f5)) << x << "," << y;
            }
            else if (pixel.getAlpha() > 64)
            {
                ASSERT_NEAR (pixel.getRed(), 0xf5, 8) << x << "," << y;
                ASSERT_EQ (pixel.getRed(), pixel.getBlue()) << x << "," << y;
            }
        }
    EXPECT_GT (solid, 20);
}

TEST_F (Overview, WheelStepsFollowTheModifiers)
{
    using M = juce::ModifierKeys;
    struct Case { double d; int mods; double ms; };
    for (const Case c : { Case { 1.0, M::shiftModifier, 1.0 }, Case { 1.0, 0, 100.0 }, Case { 1.0, M::ctrlModifier, 1000.0 },
                          Case { 1.0, M::shiftModifier | M::ctrlModifier, 1.0 }, Case { -0.25, 0, -25.0 } })
        EXPECT_EQ (PeakView::wheelStepMs (c.d, M (c.mods)), c.ms) << c.mods;
}

TEST_F (Overview, TheEndOfTrackWarningFlashesHalfRed)
{
    view.endOfTrackAlarmChanged (&deck, true);
    EXPECT_TRUE (view.isEndOfTrackWarning());
    auto* blinker = vice::FastBlinker::getInstance();
    ASSERT_NE (blinker, nullptr);
    ASSERT_TRUE (blinker->isLit()); // the first element starts it lit
    auto image = render();
    const auto flash = image.getPixelAt (10, 10);
    EXPECT_NEAR (flash.getFloatAlpha(), 0.5f, 0.01f);
    EXPECT_NEAR (flash.getRed(), 255, 3);
    EXPECT_EQ (flash.getGreen(), 0);

    view.endOfTrackAlarmChanged (&deck, false);
    image = render();
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);
}

TEST_F (Overview, TheQuantizeFrameShowsOnlyWithTheCollectionFlag)
{
    view.startQuantizeBlink();
    EXPECT_TRUE (view.isQuantizeBlinking());
    // The right edge: the play head stands at the left one.
    EXPECT_EQ (render().getPixelAt (399, 20).getAlpha(), 0);

    view.setLayoutFlags (PeakView::collectionShownFlag); // turned on while blinking: starts it
    EXPECT_EQ (render().getPixelAt (399, 20), juce::Colour (0xfff0c830));

    view.stopQuantizeBlink();
    EXPECT_EQ (render().getPixelAt (399, 20).getAlpha(), 0);
}

TEST_F (Overview, OnlyDecksAAndBSendPeaksScaledToFullHeight)
{
    velqa::AudioPeakSampleBuffer buffer (2, 440);
    for (int i = 0; i < 440; ++i)
        buffer.getChannel (0)[i] = std::uint8_t (i < 220 ? 50 : 100);

    view.sendPeaksToRemote (&buffer);
    ASSERT_EQ (view.getRemotePeaks().size(), 220u);
    EXPECT_EQ (view.getRemotePeaks()[0], 0);
    EXPECT_EQ (view.getRemotePeaks()[10], 128); // 50 of a largest 100
    EXPECT_EQ (view.getRemotePeaks()[219], 255);

    velqa::Player deckC { 2 };
    PeakView other { deckC };
    other.sendPeaksToRemote (&buffer);
    EXPECT_TRUE (other.getRemotePeaks().empty());
}

TEST_F (Overview, LoadingBarFillsFromTheTopLeft)
{
    struct Case { bool vertical; double progress; juce::Rectangle<int> filled; };
    for (const Case c : { Case { false, 0.4, { 0, 0, 40, 5 } }, Case { true, 0.5, { 0, 0, 100, 2 } }, Case { false, 0.0, {} },
                          Case { false, 7.0, { 0, 0, 100, 5 } } })
    {
        LoadingBar bar (juce::Colour (0xffcccccc), c.vertical);
        bar.setSize (100, 5);
        bar.setProgress (c.progress);
        juce::Image image (juce::Image::ARGB, 100, 5, true);
        juce::Graphics g (image);
        bar.paintEntireComponent (g, false);

        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 5; ++y)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha() == 255, c.filled.contains (x, y)) << x << "," << y << " " << c.progress;
    }
}

TEST_F (Overview, ASegmentOfALongerFileDrawsOnlyItsOwnPeaks)
{
    std::vector<std::uint8_t> rows[5];
    const std::uint8_t* channels[5];
    for (int c = 0; c < 5; ++c)
    {
        rows[c].resize (100);
        for (int i = 0; i < 100; ++i)
            rows[c][(size_t) i] = static_cast<std::uint8_t> (c == 0 ? i : 0);
        channels[c] = rows[c].data();
    }
    core::Ref<tracks_db::AnalysisResult> result (new tracks_db::AnalysisResult());
    result->setPeaks (channels, 100, 5.0);

    // 100 ms from 200 ms on, at 48 kHz: grains 40 to 59.
    view.setSegment (true, 200.0, 100.0, 48000.0);
    view.updatePeaks (result.get(), 0.5);
    const auto* buffer = view.getPeaks().getPeakBuffer();
    ASSERT_NE (buffer, nullptr);
    ASSERT_EQ (buffer->getNumSamples(), 20);
    EXPECT_EQ (buffer->getChannel (0)[0], 40);
    EXPECT_EQ (buffer->getChannel (0)[19], 59);

    view.setSegment (false, 0.0, 0.0, 0.0);
    view.updatePeaks (result.get(), 1.0);
    EXPECT_EQ (view.getPeaks().getPeakBuffer()->getNumSamples(), 100);
    view.getPeaks().setAnalysis (nullptr, 255, 0.0);
}

/** The overview over deck A with a track: the deck's settings give it a lead-in of 2 s and a
    lead-out of 5 s. */
struct OverviewOverADeck : decktest::DeckFixture
{
    OverviewOverADeck()
    {
        view.setSize (400, 40);
        deck->addListener (&view);
    }

    ~OverviewOverADeck() override { deck->removeListener (&view); }

    void press (float x, bool drag)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { x, 20.0f },
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &view,
                                  &view, juce::Time::getCurrentTime(), { 200.0f, 20.0f }, juce::Time::getCurrentTime(), 1, drag);
        if (drag)
            view.mouseDrag (e);
        else
            view.mouseDown (e);
    }

    PeakView view { *deck };
};

TEST_F (OverviewOverADeck, ADragPastEitherEdgeMovesTheDeckToTheTracksStartOrEnd)
{
    ASSERT_TRUE (loadThroughPort (track ("tone.wav", 4.0)));
    const double length = deck->getLength();
    ASSERT_NEAR (length, 4000.0, 1.0);

    // A press and a drag within the strip take the fraction of the track under the pointer;
    // past the edges, the lead-in and lead-out the deck would allow are not reached.
    struct Case { float x; bool drag; double ms; };
    const Case cases[] = { { 200.0f, false, 2000.0 }, { 100.0f, true, 1000.0 }, { -30.0f, true, 0.0 }, { 300.0f, true, 3000.0 },
                           { 470.0f, true, length }, { 150.0f, true, 1500.0 }, { -1000.0f, true, 0.0 }, { 401.0f, true, length } };
    for (const auto& c : cases)
    {
        press (c.x, c.drag);
        EXPECT_TRUE (renderUntil ([&] { return std::abs (deck->getPosition() - c.ms) < 1.0; }, 2000))
            << "x " << c.x << ": at " << deck->getPosition() << " ms, not " << c.ms;
    }

    // A disabled strip moves nothing.
    view.setEnabled (false);
    press (100.0f, true);
    render (4);
    EXPECT_NEAR (deck->getPosition(), length, 1.0);
}

TEST_F (OverviewOverADeck, TheAnalysersPeaksDrawWhereTheTrackIsLoud)
{
    // Four seconds of a quiet tone with a loud burst from 3000 to 3050 ms: the analysis's
    // overview, handed over as the analysis task does, lights the burst's columns (10 ms
    // each) and nothing else; the tablet's coarse copy has its loudest byte there too.
    ASSERT_TRUE (loadThroughPort (track ("tone.wav", 4.0)));
    const int rate = 44100, frames = 4 * rate;
    juce::AudioBuffer<float> audio (2, frames);
    for (int i = 0; i < frames; ++i)
    {
        const bool burst = i >= 3 * rate && i < 3 * rate + rate / 20;
        const float v = (burst ? 0.9f : 0.1f) * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * float (i) / float (rate));
        audio.setSample (0, i, v);
        audio.setSample (1, i, v);
    }
    velqa::PeakAnalyser analyser (frames, rate, 5.0);
    for (int start = 0; start < frames; start += 32768)
        analyser.process (juce::AudioSourceChannelInfo (&audio, start, std::min (32768, frames - start)));
    analyser.finish();
    const std::uint8_t* channels[5];
    for (int c = 0; c < 5; ++c)
        channels[c] = analyser.getPeaks().getChannel (c);
    core::Ref<tracks_db::AnalysisResult> result (new tracks_db::AnalysisResult());
    result->setPeaks (channels, analyser.getEntryCount(), analyser.getResolutionMs());

    view.updatePeaks (result.get(), 1.0);
    juce::Image image (juce::Image::ARGB, 400, 40, true);
    {
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
    }
    const auto& columns = view.getPeaks().getColumns();
    ASSERT_EQ (columns.size(), 400u);
    const float largest = *std::max_element (columns.begin(), columns.end());
    ASSERT_GT (largest, 0.0f);
    // The burst covers columns 300 to 304; its windows of 221 samples reach a column to
    // either side at most.
    for (int x = 0; x < 400; ++x)
    {
        const bool loud = columns[(size_t) x] > 0.5f * largest;
        if (x >= 301 && x <= 303)
            EXPECT_TRUE (loud) << "column " << x;
        else if (x < 299 || x > 305)
            EXPECT_FALSE (loud) << "column " << x;
    }

    const auto& remote = view.getRemotePeaks();
    ASSERT_EQ (remote.size(), 220u);
    const auto loudest = std::max_element (remote.begin(), remote.end()) - remote.begin();
    EXPECT_NEAR ((double) loudest, 3000.0 / 4000.0 * 220.0, 2.0);
    view.getPeaks().setAnalysis (nullptr, 255, 0.0);
}

TEST_F (Overview, TheLayersStackBottomFirstAndTheSlipHeadShowsOnlyWhileASlipRuns)
{
    auto& layers = view.getLayers();
    EXPECT_EQ (layers.getNumLayers(), 14); // peaks, beat marks, shade, sub-grid, loop, 8 locators, cue
    EXPECT_EQ (view.getWaveformDeck(), 1);
    EXPECT_EQ (view.getOverviewPlayer().getTimeLine(), &layers);
    EXPECT_EQ (view.getOverviewPlayer().getScrollMode(), 0);
    EXPECT_NE (view.getOverviewPlayer().getPlayHead(), nullptr);
    EXPECT_EQ (view.getCueMarker (0).getIndex(), 0);
    EXPECT_EQ (view.getCueMarker (8).getIndex(), 8);
    EXPECT_EQ (view.getOverviewPlayer().getBounds(), view.getPlayerBounds());

    // Without media the played part is empty.
    view.positionChanged (&deck, 1000.0);
    EXPECT_EQ (view.getPlayedShade().getRange(), core::Segment());

    EXPECT_FALSE (view.getSlipPlayer().isVisible());
    view.slipStateChanged (&deck, true, false);
    EXPECT_FALSE (view.getSlipPlayer().isVisible()) << "slip mode alone";
    view.slipStateChanged (&deck, true, true);
    EXPECT_TRUE (view.getSlipPlayer().isVisible());
    EXPECT_EQ (view.getSlipPlayer().getBounds(), view.getPlayerBounds());
    view.slipPositionChanged (&deck, 2500.0);
    EXPECT_DOUBLE_EQ (view.getSlipPlayer().getCurrentTime(), 2500.0);
    view.slipStateChanged (&deck, true, false);
    EXPECT_FALSE (view.getSlipPlayer().isVisible());
}

} // namespace
