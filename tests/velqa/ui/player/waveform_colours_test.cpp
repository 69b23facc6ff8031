// The waveform colour schemes: band colours by deck, colour maps from the analysis bands, span
// colours, and the server's shared maps.

#include "WaveformTesting.h"
#include "maquillage/DataSourceRegistry.h"
#include "support/MessageLoop.h"
#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "velqa/ui/player/NewPeakTimeLine.h"
#include "velqa/ui/player/WaveformColours.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

namespace
{
using namespace velqa;

juce::PropertySet item (std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::PropertySet set;
    for (const auto& [key, value] : values)
        set.setValue (key, value);
    return set;
}

TEST (WaveformColours, ABandTakesTheDecksKeyThenItsSidesThenTheCommonOne)
{
    auto scheme = item ({ { "hi", "ffff0000" }, { "mid", "ff00ff00" }, { "low", "ff0000ff" } });
    for (const int deck : { 1, 2, 4, 8, 16, 32 })
        EXPECT_EQ (readBandColours (scheme, deck)[0], juce::Colour (0xffff0000)) << deck;

    scheme.setValue ("hiLeft", "ff111111");
    EXPECT_EQ (readBandColours (scheme, 1)[0], juce::Colour (0xff111111));
    EXPECT_EQ (readBandColours (scheme, 4)[0], juce::Colour (0xff111111));
    EXPECT_EQ (readBandColours (scheme, 16)[0], juce::Colour (0xff111111));
    EXPECT_EQ (readBandColours (scheme, 2)[0], juce::Colour (0xffff0000));
    EXPECT_EQ (readBandColours (scheme, 8)[0], juce::Colour (0xffff0000));

    scheme.setValue ("hiB", "ff222222");
    EXPECT_EQ (readBandColours (scheme, 2)[0], juce::Colour (0xff222222));
    EXPECT_EQ (readBandColours (scheme, 8)[0], juce::Colour (0xffff0000));
    EXPECT_EQ (readBandColours (scheme, 2)[1], juce::Colour (0xff00ff00)) << "only the band named";

    EXPECT_EQ (readBandColours (scheme, 255)[0], juce::Colour());
    EXPECT_EQ (readBandColours (item ({}), 1)[2], juce::Colour()) << "a missing key is transparent";
}

tracks_db::PeakData bands (std::vector<std::uint8_t> low, std::vector<std::uint8_t> mid, std::vector<std::uint8_t> high)
{
    tracks_db::PeakData peaks;
    peaks.entryCount = (int) low.size();
    peaks.resolutionMs = 5.0;
    peaks.channels[0].assign (low.size(), 0);
    peaks.channels[1].assign (low.size(), 0);
    peaks.channels[2] = std::move (low);
    peaks.channels[3] = std::move (mid);
    peaks.channels[4] = std::move (high);
    return peaks;
}

TEST (WaveformColours, AKeyframeMixesTheBandColoursByTheBandLevelsAndTheLastSegmentIsClosed)
{
    const BandColours rgb { juce::Colour (255, 0, 0), juce::Colour (0, 255, 0), juce::Colour (0, 0, 255) };
    ColourMap map;
    buildColourMap (bands ({ 128, 0 }, { 0, 0 }, { 255, 0 }), rgb, map);

    ASSERT_EQ (map.size(), 3);
    EXPECT_EQ (map[0].colour, juce::Colour (255, 1, 128)) << "the added 381 lifts an empty channel to 1";
    EXPECT_EQ (map[1].time, 5.0);
    EXPECT_EQ (map[2].time, 10.0);
    EXPECT_EQ (map[2].colour, map[1].colour);

    ColourMap noBands;
    auto incomplete = bands ({ 1 }, { 1 }, { 1 });
    incomplete.channels[4].clear();
    buildColourMap (incomplete, rgb, noBands);
    EXPECT_TRUE (noBands.isEmpty());
}

TEST (WaveformColours, ASpanAcrossKeysMixesThemByWhatItCovers)
{
    ColourMap map;
    map.set (0.0, juce::Colours::black);
    map.set (5.0, juce::Colours::white);
    map.set (10.0, juce::Colours::black);

    EXPECT_EQ (map.getSpanColour (2.5, 5.0), juce::Colour (128, 128, 128));
    EXPECT_EQ (map.getSpanColour (5.5, 2.0), juce::Colours::white) << "inside one segment";
    EXPECT_EQ (map.getSpanColour (-20.0, 5.0), juce::Colours::black) << "before the first key";

    // Past the last key: its segment lasts as long as the one before, never reading beyond the
    // map.
    EXPECT_EQ (map.getSpanColour (7.5, 5.0), juce::Colour (128, 128, 128));
    EXPECT_EQ (map.getSpanColour (12.0, 500.0), juce::Colours::black);

    auto copy = map;
    EXPECT_TRUE (copy.sharesKeyframesWith (map));
    copy.set (5.0, juce::Colours::red);
    EXPECT_FALSE (copy.sharesKeyframesWith (map));
    EXPECT_EQ (map.getSpanColour (6.0, 1.0), juce::Colours::white) << "changing a copy leaves the original";
}

//==============================================================================
struct Listener : WaveformColoursListener
{
    explicit Listener (int d) : deck (d) {}
    void waveformColoursChanged (const BandColours& colours) override { received.push_back (colours); }
    int getWaveformDeck() const override { return deck; }

    int deck;
    std::vector<BandColours> received;
};

struct Counter : tracks_db::AnalysisResultListener
{
    void analysisResultChanged (tracks_db::AnalysisResult*, int) override {}
};

struct ColourServerTest : ::testing::Test
{
    void SetUp() override
    {
        list = maquillage::DataSourceRegistry::getInstance()->getDataSource (waveformTypesUri);
        list->clear (false);
        list->addItem (item ({ { "hi", "ffff0000" }, { "mid", "ff00ff00" }, { "low", "ff0000ff" } }), false);
        list->addItem (item ({ { "hi", "ffffffff" }, { "mid", "ffffffff" }, { "low", "ffffffff" }, { "lowB", "ff000000" } }), false);
        list->setSelected (0, true, false);

        result = new tracks_db::AnalysisResult();
        std::vector<std::uint8_t> zeros (4, 0), full (4, 255);
        const std::uint8_t* channels[] = { zeros.data(), zeros.data(), zeros.data(), zeros.data(), full.data() };
        result->setPeaks (channels, 4, 5.0);
        zindo::test::runMessageLoopFor (20);
    }

    maquillage::DataSource* list = nullptr;
    core::Ref<tracks_db::AnalysisResult> result;
};

TEST_F (ColourServerTest, APairsMapIsSharedByItsAcquisitionsAndTheServerListensWhileOneIsHeld)
{
    WaveformColoursServer server;
    server.acquireColourMap (result.get(), 1);
    server.acquireColourMap (result.get(), 1);
    EXPECT_TRUE (result->hasListeners());

    bool found = false;
    const auto& map = server.findColourMap (result.get(), 1, found);
    EXPECT_TRUE (found);
    EXPECT_EQ (map.size(), 5);
    EXPECT_EQ (server.getColour (result.get(), 1, 0.0, 5.0), juce::Colour (255, 1, 1)) << "the high band alone";

    server.releaseColourMap (result.get(), 1);
    EXPECT_EQ (server.getNumEntries(), 1);
    server.releaseColourMap (result.get(), 1);
    EXPECT_EQ (server.getNumEntries(), 0);
    EXPECT_FALSE (result->hasListeners());

    server.findColourMap (result.get(), 1, found);
    EXPECT_FALSE (found);
    EXPECT_EQ (server.getColour (result.get(), 1, 0.0, 5.0), juce::Colour (204, 204, 204));
    server.releaseColourMap (result.get(), 3);   // unknown: nothing
}

TEST_F (ColourServerTest, ASchemeChangeRebuildsEveryMapAndTellsEveryListenerItsDecksColours)
{
    WaveformColoursServer server;
    Listener deckA (1), deckB (2);
    server.acquireColourMap (result.get(), 1);
    server.acquireColourMap (result.get(), 2);

    list->setSelected (1, true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! deckB.received.empty(); }));

    EXPECT_EQ (deckA.received.back()[2], juce::Colour (0xffffffff));
    EXPECT_EQ (deckB.received.back()[2], juce::Colour (0xff000000));
    EXPECT_EQ (server.getColour (result.get(), 1, 0.0, 5.0), juce::Colour (255, 255, 255));
    EXPECT_EQ (server.getColours (2)[2], juce::Colour (0xff000000));

    server.releaseColourMap (result.get(), 1);
    server.releaseColourMap (result.get(), 2);
}

TEST_F (ColourServerTest, NewPeaksRebuildTheMapsAndAResultWithoutBandsLeavesThemEmpty)
{
    WaveformColoursServer server;
    core::Ref<tracks_db::AnalysisResult> bare (new tracks_db::AnalysisResult());
    server.acquireColourMap (bare.get(), 4);
    bool found = false;
    EXPECT_TRUE (server.findColourMap (bare.get(), 4, found).isEmpty());
    EXPECT_EQ (server.getColour (bare.get(), 4, 0.0, 5.0), juce::Colour (204, 204, 204));

    std::vector<std::uint8_t> zeros (2, 0), full (2, 255);
    const std::uint8_t* channels[] = { zeros.data(), zeros.data(), full.data(), zeros.data(), zeros.data() };
    bare->setPeaks (channels, 2, 5.0);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! server.findColourMap (bare.get(), 4, found).isEmpty(); }));
    EXPECT_EQ (server.getColour (bare.get(), 4, 0.0, 5.0), juce::Colour (1, 1, 255)) << "the low band alone";
    server.releaseColourMap (bare.get(), 4);
}

TEST_F (ColourServerTest, TheOverviewColoursEachPeakSampleByTheKeyThatHoldsItsTime)
{
    // Grains 0 and 1 high band only (red), 2 and 3 low band only (blue), 4 and 5 high again;
    // the overview starts 10 ms into the analysis, one peak sample a column.
    core::Ref<tracks_db::AnalysisResult> coloured (new tracks_db::AnalysisResult());
    std::vector<std::uint8_t> zeros (6, 0), level (6, 200), low { 0, 0, 255, 255, 0, 0 }, high { 255, 255, 0, 0, 255, 255 };
    const std::uint8_t* channels[] = { level.data(), zeros.data(), low.data(), zeros.data(), high.data() };
    coloured->setPeaks (channels, 6, 5.0);

    vsp::initialise(); // the peak buffers live on the vector back end, as in the program
    auto* server = WaveformColoursServer::getInstance();
    {
        velqa::NewPeakTimeLine peaks;
        auto buffer = std::make_unique<velqa::AudioPeakSampleBuffer> (2, 4);
        std::fill_n (buffer->getChannel (0), 4, std::uint8_t (200));
        peaks.setTrackLength (20.0);
        peaks.setPeakGrain (5.0);
        peaks.setTimeScale (5.0);
        peaks.setPeakBuffer (std::move (buffer), 4);
        peaks.setAnalysis (coloured.get(), 1, 10.0);

        juce::Image image (juce::Image::ARGB, 4, 20, true);
        {
            juce::Graphics g (image);
            peaks.paintIfVisible (g, image.getBounds(), 0.0, 20.0);
        }
        for (int x = 0; x < 4; ++x)
        {
            const auto expected = server->getColour (coloured.get(), 1, x * 5.0 + 10.0, 0.0);
            EXPECT_EQ (image.getPixelAt (x, 10), expected) << x;
            EXPECT_EQ (image.getPixelAt (x, 5), expected) << x;
        }
        EXPECT_NE (image.getPixelAt (0, 10), image.getPixelAt (2, 10)) << "two keys, two colours";
        peaks.setAnalysis (nullptr, 1, 0.0);
    }
    WaveformColoursServer::deleteInstance();
}

} // namespace
