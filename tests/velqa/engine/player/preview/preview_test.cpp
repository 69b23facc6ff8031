#include "MediaTesting.h"

#include "remote_media/ServiceManager.h"
#include "support/FakeOnlineService.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"
#include "support/Signals.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/player/TrackPreviewerAudioProcessor.h"

#include <gtest/gtest.h>

#include <thread>


// The program-wide service manager takes its plug-ins from the test slots.
[[maybe_unused]] const bool fakeServicesInstalled = zindo::test::FakeServiceSlots::install();

namespace
{

using velqa::TrackPreviewerAudioProcessor;

constexpr double rate = 44100.0;
constexpr int blockSize = 512;

/** What the previewer tells its processor listeners; written from whatever thread notifies. */
struct Notifications : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (index == TrackPreviewerAudioProcessor::openedNotification)
        {
            ++opened;
            lastOpened.store (value);
        }
        else if (index == TrackPreviewerAudioProcessor::positionNotification)
        {
            ++positions;
            lastPosition.store (value);
        }
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::atomic<int> opened { 0 }, positions { 0 };
    std::atomic<float> lastOpened { -1.0f }, lastPosition { -1.0f };
};

class Previewer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previewer.prepareToPlay (rate, blockSize);
        previewer.addListener (&notifications);
    }

    void TearDown() override
    {
        previewer.removeListener (&notifications);
        previewer.close();
    }

    juce::String ramp (const juce::String& name, int length)
    {
        return mediatest::writeRampFile (temp.folder.getChildFile (name), rate, 2, length).getFullPathName();
    }

    /** A 441 Hz sine of amplitude 0.25: 441 whole cycles, so it loops without a seam. */
    juce::String sine()
    {
        const auto file = temp.folder.getChildFile ("sine.wav");
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 2, 16, {}, 0));
        const auto tone = zindo::test::makeSine (441.0, rate, 44100, 0.25);
        const float* channels[] { tone.data(), tone.data() };
        writer->writeFromFloatArrays (channels, 2, 44100);
        return file.getFullPathName();
    }

    /** One block into a cleared buffer. */
    const juce::AudioBuffer<float>& render()
    {
        out.setSize (2, blockSize, false, false, true);
        out.clear();
        juce::MidiBuffer midi;
        previewer.processBlock (out, midi);
        return out;
    }

    /** Renders until a block sounds (the read-ahead thread fills after a seek). */
    bool renderUntilSound (int timeoutMs = 5000)
    {
        return zindo::test::waitUntil ([&] { return render().getMagnitude (0, 0, blockSize) > 0.0f; }, timeoutMs, 2);
    }

    /** The track position a ramp sample was read from (modulo the ramp's period). */
    static int rampPosition (float x) { return mediatest::toSample (x) + 15000; }

    mediatest::TempFolder temp;
    TrackPreviewerAudioProcessor previewer;
    Notifications notifications;
    juce::AudioBuffer<float> out;
};

TEST_F (Previewer, OpensFilesSynchronouslyAndKeepsTheOpenOneWithoutReopening)
{
    const auto track = ramp ("track.wav", 20000);
    EXPECT_EQ (previewer.open (track, false), 1);
    EXPECT_EQ (previewer.getTotalLength(), 20000);
    EXPECT_EQ (previewer.getCurrentLocation(), track);

    previewer.play();
    ASSERT_TRUE (renderUntilSound());
    for (int i = 0; i < 10; ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        render();
    }
    const double before = previewer.getPosition();
    EXPECT_GT (before, 0.25) << "eleven blocks or more of 20000 samples";

    // The same location again: the transport keeps its source and its place.
    EXPECT_EQ (previewer.open (track, false), 1);
    render();
    EXPECT_NEAR (previewer.getPosition(), before + blockSize / 20000.0, 1.0e-9);
    EXPECT_TRUE (previewer.isPlaying());
    EXPECT_EQ (notifications.opened.load(), 0) << "only a background open tells parameter 1";
    EXPECT_GT (notifications.positions.load(), 0);
    EXPECT_FLOAT_EQ (notifications.lastPosition.load(), static_cast<float> (previewer.getPosition()));
}

TEST_F (Previewer, NothingOpensFromAMissingOrUnreadableFileAndTheFormerTrackGoes)
{
    const auto garbage = temp.folder.getChildFile ("broken.wav");
    garbage.replaceWithText ("RIFF no audio here");
    const juce::String cases[] { "", temp.folder.getChildFile ("missing.wav").getFullPathName(), garbage.getFullPathName(),
                                 "relative/name.wav" };
    for (const auto& location : cases)
    {
        SCOPED_TRACE (location);
        ASSERT_EQ (previewer.open (ramp ("track.wav", 5000), false), 1);
        previewer.play();
        ASSERT_TRUE (renderUntilSound());

        EXPECT_EQ (previewer.open (location, false), 0);
        EXPECT_EQ (previewer.getTotalLength(), location.isEmpty() ? 5000 : 0) << "an empty location only forgets the name";
        if (location.isNotEmpty())
        {
            EXPECT_EQ (render().getMagnitude (0, 0, blockSize), 0.0f);
        }
        previewer.close();
    }
}

TEST_F (Previewer, AFileOpenedWhileARemoteTrackOpensCancelsTheRemoteRequest)
{
    const auto remoteFile = mediatest::writeRampFile (temp.folder.getChildFile ("remote.wav"), rate, 2, 30000);
    zindo::test::openRemoteTracksOf ("service", [remoteFile] (const juce::String& location, bool, int& httpStatus) -> std::unique_ptr<juce::InputStream> {
        httpStatus = 200;
        if (location.endsWith ("/slow"))
            std::this_thread::sleep_for (std::chrono::milliseconds (150));
        return location.endsWith ("/offline") ? nullptr : remoteFile.createInputStream();
    });

    EXPECT_EQ (previewer.open ("remote-track://service/slow", false), -1);
    EXPECT_TRUE (previewer.isOpeningAsync());
    const auto local = ramp ("local.wav", 10000);
    EXPECT_EQ (previewer.open (local, false), 1);
    EXPECT_FALSE (previewer.isOpeningAsync());
    zindo::test::runMessageLoopFor (400);
    EXPECT_EQ (notifications.opened.load(), 0) << "the cancelled request never completes";
    EXPECT_EQ (previewer.getTotalLength(), 10000) << "the file, not the remote track";
    previewer.play();
    EXPECT_TRUE (renderUntilSound());

    // A completed request tells its outcome through parameter 1 (a failure here: remote streams
    // need the video format, which this program does not hand in).
    EXPECT_EQ (previewer.open ("remote-track://service/offline", false), -1);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return notifications.opened.load() == 1; }));
    EXPECT_EQ (notifications.lastOpened.load(), 0.0f);
    EXPECT_EQ (previewer.getTotalLength(), 0);
    EXPECT_EQ (render().getMagnitude (0, 0, blockSize), 0.0f);

    zindo::test::FakeServiceSlots::clear();
}

TEST_F (Previewer, AReaderGoesBackWhenTheTrackIsReplacedOrClosed)
{
    // The counting format opens WAV data under ".cnt" and counts the deletions of its readers.
    mediatest::CountingFormat counting;
    auto* manager = velqa::MediaFormatManager::getInstance();
    manager->addFormat (&counting);
    const auto first = mediatest::writeRampFile (temp.folder.getChildFile ("first.cnt"), rate, 2, 5000);
    const auto second = mediatest::writeRampFile (temp.folder.getChildFile ("second.cnt"), rate, 2, 5000);

    ASSERT_EQ (previewer.open (first.getFullPathName(), false), 1);
    ASSERT_EQ (counting.creations.load(), 1);
    previewer.play();
    ASSERT_EQ (previewer.open (second.getFullPathName(), false), 1);
    EXPECT_EQ (counting.deletions.load(), 1) << "the first file's reader is given back";
    previewer.close();
    EXPECT_EQ (counting.deletions.load(), 2) << "and the second's on close";
    EXPECT_FALSE (previewer.isPlaying());
    EXPECT_EQ (previewer.getCurrentLocation(), "");
    EXPECT_EQ (render().getMagnitude (0, 0, blockSize), 0.0f);
    manager->removeFormat (&counting);
}

TEST_F (Previewer, SetPositionWrapsToTheFractionAndPlayStartsThere)
{
    ASSERT_EQ (previewer.open (ramp ("track.wav", 24000), false), 1);
    previewer.setPosition (1.25);
    EXPECT_DOUBLE_EQ (previewer.getPosition(), 0.25);
    previewer.play();
    ASSERT_TRUE (renderUntilSound());
    // The first sound comes from a quarter in (6000), later by the blocks the read-ahead took.
    int first = 0;
    while (out.getSample (0, first) == 0.0f)
        ++first;
    const int position = rampPosition (out.getSample (0, first));
    EXPECT_GE (position, 6000);
    EXPECT_LT (position, 6000 + 20 * blockSize);
    EXPECT_NEAR (previewer.getPosition(), (position - first + blockSize) / 24000.0, 8.0 / 24000.0) << "the resampler's few samples of delay";
}

TEST_F (Previewer, ATrackShorterThanABlockLoops)
{
    ASSERT_EQ (previewer.open (ramp ("short.wav", 100), false), 1);
    previewer.play();
    ASSERT_TRUE (renderUntilSound());
    // At a device's pace: the read-ahead takes the short track a hundred samples at a time.
    for (int i = 0; i < 30; ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (12));
        render();
    }
    // Every sample is the one a hundred before: the track over and over, with no gap.
    int checked = 0;
    for (int i = 100; i < blockSize; ++i, ++checked)
        ASSERT_EQ (mediatest::toSample (out.getSample (0, i)), mediatest::toSample (out.getSample (0, i - 100))) << i;
    EXPECT_GT (checked, 400);
    EXPECT_EQ (rampPosition (out.getSample (0, 0)), (rampPosition (out.getSample (0, 99)) + 1) % 100);
    EXPECT_TRUE (previewer.isPlaying());
}

/** A meter view that keeps the last level of channel 0. */
struct MeterView : velqa::VuMeterView
{
    bool isMeterVisible() const noexcept override { return true; }
    void meterChanged (int channel, float level, float, float, bool) noexcept override
    {
        if (channel == 0)
            lastLevel.store (level);
    }
    std::atomic<float> lastLevel { -1.0f };
};

TEST_F (Previewer, GainsAndMuteScaleWhatIsHeard)
{
    MeterView meter;
    previewer.setMeterComponent (&meter);
    ASSERT_EQ (previewer.open (sine(), false), 1);
    previewer.play();
    ASSERT_TRUE (renderUntilSound());

    struct Case
    {
        float previewGain;
        double trackGainDb;
        bool muted;
        double factor;
    };
    const Case cases[] {
        { 0.5f, 0.0, false, 1.0 },      // both at unity
        { 0.5f, 6.0206, false, 2.0 },   // +6.0206 dB is twice
        { 0.25f, 0.0, false, 0.5 },     // a normalised quarter is half
        { 1.0f, 6.0206, false, 4.0 },
        { 0.5f, -6.0206, false, 0.5 },
        { 0.5f, 0.0, true, 0.0 },
    };
    const double reference = 0.25 / std::sqrt (2.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.previewGain << " " << c.trackGainDb << " dB " << c.muted);
        previewer.setPreviewGain (c.previewGain);
        previewer.setTrackGain (c.trackGainDb);
        previewer.setMuted (c.muted);
        render(); // the ramp to the new gains
        render();
        // Five whole cycles of the sine.
        EXPECT_NEAR (zindo::test::rms (out.getReadPointer (0), 500) / reference, c.factor, 0.01);
        EXPECT_NEAR (zindo::test::rms (out.getReadPointer (1), 500) / reference, c.factor, 0.01);
    }
    previewer.setTrackGain (0.0);
    EXPECT_FLOAT_EQ (previewer.getPreviewGain(), 0.5f);
    // The meter reads after the mute: muted for 2.3 s, its level falls by half every 0.4 s.
    for (int i = 0; i < 200; ++i)
        render();
    EXPECT_LT (meter.lastLevel.load(), 0.05f);
    EXPECT_GE (meter.lastLevel.load(), 0.0f);
    previewer.setMuted (false);
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    for (int i = 0; i < 40; ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (8));
        render();
    }
    EXPECT_GT (meter.lastLevel.load(), 0.1f) << "and shows the preview";
    previewer.setMeterComponent (nullptr);
}

TEST_F (Previewer, MixesIntoTheBlockAndAllocatesNothingPerBlock)
{
    ASSERT_EQ (previewer.open (sine(), false), 1);
    previewer.play();
    ASSERT_TRUE (renderUntilSound());

    // The block's own content stays under the preview.
    juce::AudioBuffer<float> block (2, blockSize);
    for (int round = 0; round < 60; ++round)
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 1.0f, blockSize);
        // Near a device's pace: the read-ahead thread rests up to 100 ms once its buffer is full.
        std::this_thread::sleep_for (std::chrono::milliseconds (8));
        juce::MidiBuffer midi;
        std::size_t heapCalls = 0;
        {
            zindo::test::ScopedAllocationCounter counter;
            previewer.processBlock (block, midi);
            heapCalls = counter.count();
        }
        if (zindo::test::allocationCounterSeesMalloc)
        {
            ASSERT_EQ (heapCalls, 0u) << "block " << round;
        }
    }
    EXPECT_GT (block.getMagnitude (0, 0, blockSize), 1.2f);
    EXPECT_LT (block.getMagnitude (0, 0, blockSize), 1.3f);
    EXPECT_GT (1.0f - block.findMinMax (1, 0, blockSize).getStart(), 0.2f);

    // A block longer than prepared goes in pieces.
    juce::AudioBuffer<float> longBlock (2, 5 * blockSize);
    longBlock.clear();
    juce::MidiBuffer midi;
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    previewer.processBlock (longBlock, midi);
    for (int piece = 0; piece < 5; ++piece)
        EXPECT_NEAR (zindo::test::rms (longBlock.getReadPointer (0) + piece * blockSize, 500), 0.25 / std::sqrt (2.0), 0.01) << piece;
}

} // namespace
