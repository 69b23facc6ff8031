// The scrolling waveform end to end, on the X display: a track generated with sox is read into
// waxels through the media source's background reads and drawn by a time-line player.

#include "WaveformTesting.h"

#include "core/DisplaySession.h"
#include "support/GoldenImage.h"
#include "support/MessageLoop.h"
#include "velqa/ui/player/TimeLinePlayer.h"
#include "velqa/ui/player/WaxelPainters.h"
#include "vsp/Vsp.h"
#include "support/RequireDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using namespace velqa;

/** The waveform of a media source as one layer: the reader follows the view's window and
    scale, the shading painter draws its waxels. */
struct ReadWaveform : TimeLine, WaxelReaderListener
{
    explicit ReadWaveform (MediaSource& source)
    {
        reader.addListener (this);
        reader.setTimeScale (getTimeScale());
        reader.setSource (&source, 3.0 * getVisibleLength());
        painter.setSampleRate (source.getSampleRate());
    }

    ~ReadWaveform() override { reader.removeListener (this); }

    void visibleRangeChanged (core::Segment range) override
    {
        reader.setTimeLength (range.length);
        reader.setStart (range.start);
    }

    void timeScaleChanged (double scale) override { reader.setTimeScale (scale); }

    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override
    {
        painter.paint (g, area, reader.getWaxelBuffer(), start, length, getTimeScale());
    }

    void waxelsChanged (WaxelReader*, core::Segment range) override
    {
        ++changes;
        notifyRangeChanged (range);
    }

    WaxelReader reader;
    ShadingWaxelPainter painter;
    int changes = 0;
};

struct WaveformRender : ::testing::Test
{
    static void SetUpTestSuite() { zindo::test::requireDisplay(); }

    void SetUp() override
    {
        vsp::initialise();
        folder = juce::File::createTempFile ("waveform");
        ASSERT_TRUE (folder.createDirectory());
        track = folder.getChildFile ("bursts.wav");

        // A 440 Hz tone switched on and off twice a second, for a minute.
        juce::ChildProcess sox;
        ASSERT_TRUE (sox.start (juce::StringArray { "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", track.getFullPathName(), "synth",
                                                    "60", "sine", "440", "synth", "60", "square", "amod", "2" }));
        sox.waitForProcessToFinish (20000);
        ASSERT_EQ (sox.getExitCode(), 0u);
    }

    void TearDown() override { folder.deleteRecursively(); }

    std::unique_ptr<MediaSource> open() const
    {
        auto* wav = juce::WavAudioFormat().createReaderFor (new juce::FileInputStream (track), true);
        return wav != nullptr ? std::make_unique<MediaSource> (new ExtendedStreamedAudioFormatReader (wav)) : nullptr;
    }

    static bool wholeWindowRead (const WaxelReader& reader)
    {
        if (reader.isPending() || ! reader.getUnread().isEmpty())
            return false;

        const auto& waxels = reader.getWaxelBuffer();
        const auto end = std::min (waxels.getSampleRange().getEnd(), reader.getSource()->getLengthInSamples());
        const int lastFull = (int) ((end - waxels.getSampleRange().start) / waxels.getSamplesPerWaxel());

        for (int i = 0; i < lastFull; ++i)
            if (waxels[i].sampleCount != waxels.getSamplesPerWaxel())
                return false;

        return true;
    }

    juce::File folder, track;
};

TEST_F (WaveformRender, TheReaderFillsTheWholeWindowAndThePlayerDrawsIt)
{
    auto source = open();
    ASSERT_NE (source, nullptr);
    EXPECT_DOUBLE_EQ (source->getLengthMs(), 60000.0);

    ReadWaveform waveform (*source);
    ColourMap map;
    for (int second = 0; second <= 60; ++second)
        map.set (second * 1000.0, second % 2 == 0 ? juce::Colour (240, 200, 48) : juce::Colour (48, 160, 240));
    waveform.painter.setColourMap (map, 0.0);

    juce::DocumentWindow window ("waveform", juce::Colour (21, 21, 21), 0);
    TimeLinePlayer player (true);
    player.setTimeLine (&waveform);
    player.setSize (1000, 100);
    window.setContentNonOwned (&player, true);
    window.setTopLeftPosition (40, 40);
    window.setVisible (true);

    player.setCurrentTime (30000.0);
    // The view's size reaches the reader's scale through the message loop: on a loaded machine
    // the window at the first scale may be whole before the view's scale has arrived.
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] {
        return waveform.reader.getWaxelBuffer().getSamplesPerWaxel() == 100 && wholeWindowRead (waveform.reader);
    }, 20000));

    // Three visible lengths around the visible start, in waxels of 100 samples at 10 ms per
    // pixel.
    EXPECT_EQ (waveform.reader.getWaxelBuffer().getSamplesPerWaxel(), 100);
    EXPECT_EQ (waveform.reader.getWindowStart(), (std::int64_t) ((27000.0 - 10000.0) * 44.1));
    EXPECT_EQ (waveform.reader.getWindowLength(), 1323000);
    EXPECT_GT (waveform.changes, 20) << "range by range";

    zindo::test::runMessageLoopFor (100);
    if (const char* hold = std::getenv ("ZINDO_TEST_HOLD_WINDOW_MS"))
        zindo::test::runMessageLoopFor (juce::String (hold).getIntValue());

    const auto image = player.createComponentSnapshot (player.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (zindo::test::matchesGolden (image, juce::File (ZINDO_GOLDENS_DIR).getChildFile ("waveform_scroll.png")));

    window.clearContentComponent();
}

} // namespace
