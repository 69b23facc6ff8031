#include "velqa/engine/player/PlayerAudioCursor.h"

#include "support/MessageLoop.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSource.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using velqa::MediaSource;
using velqa::PlayerAudioCursor;
using Range = MediaSource::RenderedRange;

/** A silent two-channel float reader: the cursor cares for the positions, not the samples. */
class SilentReader final : public juce::AudioFormatReader
{
public:
    explicit SilentReader (juce::int64 length) : juce::AudioFormatReader (nullptr, "Silent")
    {
        sampleRate = 44100.0;
        bitsPerSample = 32;
        lengthInSamples = length;
        numChannels = 2;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destinations, int numDestinations, int offset, juce::int64, int count) override
    {
        for (int c = 0; c < numDestinations; ++c)
            if (destinations[c] != nullptr)
                std::fill_n (reinterpret_cast<float*> (destinations[c]) + offset, count, 0.0f);
        return true;
    }
};

class CursorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vsp::initialise();
        juce::MessageManager::getInstance();
    }

    static void TearDownTestSuite()
    {
        velqa::MediaFormatManager::deleteInstance();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    void SetUp() override
    {
        auto* reader = new velqa::ExtendedCachedAudioFormatReader (new SilentReader (20000));
        media = std::make_unique<MediaSource> (reader);
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] {
            bool complete = false;
            reader->getLoadedRange (complete);
            return complete;
        }, 10000));
        media->prepareToPlay (512, 44100.0);
        cursor.setSource (media.get());
    }

    void TearDown() override { media.reset(); }

    /** The media source plays n samples from the position in the direction given. */
    void render (std::int64_t from, int n, bool reversed)
    {
        media->setReversed (reversed);
        media->setNextReadPosition (from);
        juce::AudioBuffer<float> block (2, n);
        media->getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, n));
    }

    /** {1000, +512} then {5000, -256}. */
    void renderForwardThenBackward()
    {
        media->restartRenderedRanges (1000);
        render (1000, 512, false);
        render (5000, 256, true);
        ASSERT_EQ (history(), (std::vector<Range> { { 1000, 512 }, { 5000, -256 } }));
    }

    std::vector<Range> history() const
    {
        std::vector<Range> all;
        for (int i = 0; i < media->getNumRenderedRanges(); ++i)
            all.push_back (media->getRenderedRange (i));
        return all;
    }

    std::unique_ptr<MediaSource> media;
    PlayerAudioCursor cursor;
};

TEST_F (CursorTest, AdvancingWalksTheSegmentsInEitherDirectionAndCollapsesPastTheEnd)
{
    struct Case
    {
        int samples;
        std::int64_t position;
        std::vector<Range> left;
    };
    const Case cases[] = {
        { 0, 1000, { { 1000, 512 }, { 5000, -256 } } },
        { -5, 1000, { { 1000, 512 }, { 5000, -256 } } },
        { 1, 1001, { { 1001, 511 }, { 5000, -256 } } },
        { 100, 1100, { { 1100, 412 }, { 5000, -256 } } },
        { 512, 1512, { { 1512, 0 }, { 5000, -256 } } },
        { 513, 4999, { { 4999, -255 } } },
        { 600, 4912, { { 4912, -168 } } },
        { 768, 4744, { { 4744, 0 } } },
        { 1000, 4744, { { 4744, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.samples);
        renderForwardThenBackward();
        EXPECT_EQ (cursor.advance (c.samples), c.position);
        EXPECT_EQ (history(), c.left);
        EXPECT_FALSE (cursor.isEmpty());
    }
}

TEST_F (CursorTest, SuccessiveAdvancesContinueWhereTheLastStopped)
{
    renderForwardThenBackward();
    EXPECT_EQ (cursor.advance (300), 1300);
    EXPECT_EQ (cursor.advance (300), 4912);
    EXPECT_EQ (cursor.advance (0), 4912);
    EXPECT_EQ (cursor.advance (168), 4744);
    EXPECT_EQ (history(), (std::vector<Range> { { 4744, 0 } }));

    // What the source plays next joins the history at the cursor's end.
    render (4744, 100, true);
    EXPECT_EQ (cursor.advance (40), 4704);
    EXPECT_EQ (history(), (std::vector<Range> { { 4704, -60 } }));
}

TEST_F (CursorTest, ResetAndFlushLeaveOneEmptySegment)
{
    renderForwardThenBackward();
    EXPECT_EQ (cursor.flush(), 4744) << "the newest played position";
    EXPECT_EQ (history(), (std::vector<Range> { { 4744, 0 } }));

    renderForwardThenBackward();
    cursor.reset (8000);
    EXPECT_EQ (history(), (std::vector<Range> { { 8000, 0 } }));
    EXPECT_EQ (cursor.advance (10), 8000) << "nothing played since: the cursor stays where it was set";
}

TEST_F (CursorTest, WithoutASourceTheCursorIsEmptyAtZeroAndTouchesNothing)
{
    renderForwardThenBackward();
    cursor.setSource (nullptr);
    EXPECT_TRUE (cursor.isEmpty());
    EXPECT_EQ (cursor.advance (100), 0);
    EXPECT_EQ (cursor.flush(), 0);
    cursor.reset (300);
    EXPECT_EQ (history(), (std::vector<Range> { { 1000, 512 }, { 5000, -256 } }));
}

} // namespace
