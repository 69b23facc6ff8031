// Analysis results and their files: change bits and their delivery, copies and merges, the
// analysis file's XML (written and read back from outside), its name and its safe rewrite.
#include "support/MessageLoop.h"

#include "core/OutsideXml.h"
#include "tracks-db/AnalysisDocument.h"
#include "tracks-db/AnalysisResult.h"
#include "tracks-db/PeakData.h"
#include "tracks/EmptyBeatGrid.h"
#include "tracks/StraightBeatGrid.h"
#include "tracks/VirtualTrack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include <unistd.h>

namespace
{

class MessageEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new MessageEnvironment());

using ResultRef = core::Ref<tracks_db::AnalysisResult>;

struct Recorder : tracks_db::AnalysisResultListener
{
    void analysisResultChanged (tracks_db::AnalysisResult*, int changes) override
    {
        heard.push_back (changes);
    }
    std::vector<int> heard;
};

const std::uint8_t bytes[5][3] = { { 10, 20, 30 }, { 40, 50, 60 }, { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 255 } };
const std::uint8_t* const channels[5] = { bytes[0], bytes[1], bytes[2], bytes[3], bytes[4] };

/** Tempo 128, no gain, key "Am", three grains with bands and a straight grid. */
ResultRef makeResult()
{
    ResultRef result (new tracks_db::AnalysisResult());
    result->setTempo (128.0);
    result->setKey ("Am");
    result->setLength (181.25);
    result->setPeaks (channels, 3, 5.0);
    result->setBeatGrid (tracks::StraightBeatGrid (128.0, 10.0, 181250.0, 0.0));
    return result;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    auto reading = core::readXml (text);
    EXPECT_TRUE (reading) << reading.error;
    return std::move (reading.root);
}

juce::StringArray childTags (const juce::XmlElement& e)
{
    juce::StringArray tags;
    for (auto* child : e.getChildIterator())
        tags.add (child->getTagName());
    return tags;
}

juce::StringArray attributeNames (const juce::XmlElement& e)
{
    juce::StringArray names;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.add (e.getAttributeName (i));
    return names;
}

struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("zindo-analysis-test-" + juce::Uuid().toString());
};

} // namespace

//==============================================================================
TEST (AnalysisResultChanges, ClearSetsEveryBitTheEpsilonDecidesAndListenersHearTheBitsOnce)
{
    ResultRef result (new tracks_db::AnalysisResult());
    Recorder recorder;
    result->addListener (&recorder);

    result->setTempo (120.0);
    result->clearChanges();
    result->setTempo (120.0 + 1e-16);
    result->setLength (1e-17);
    EXPECT_EQ (result->getChanges(), 0u) << "within the double epsilon";
    EXPECT_EQ (result->getTempo(), 120.0);
    result->setTempo (120.0 + 1e-13);
    result->setLength (1e-15);
    EXPECT_EQ (result->getChanges(), 4u | 16u);

    std::thread worker ([&] { result->setKey ("8A"); result->setGainDb (-2.0f); });
    worker.join();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! recorder.heard.empty(); }));
    zindo::test::runMessageLoopFor (20);
    ASSERT_EQ (recorder.heard.size(), 1u) << "changes between two deliveries arrive together";
    EXPECT_EQ (recorder.heard[0], 4 | 16 | 64 | 8 | /* the first tempo */ 4);

    result->clearChanges();
    result->clear();
    EXPECT_EQ (result->getChanges(), 0x7Fu) << "clear sets the whole set, bit 32 included";
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return recorder.heard.size() == 2; }));
    EXPECT_EQ (recorder.heard[1], 0x7F);
    result->removeListener (&recorder);
}

TEST (AnalysisResultChanges, CopyTakesEverythingMergeOnlyWhatTheOtherHas)
{
    auto full = makeResult();
    full->setGainDb (-4.5f);

    ResultRef partial (new tracks_db::AnalysisResult());
    partial->setTempo (100.0);

    // Merge: only the tempo and the length (0, which differs) come across.
    auto merged = makeResult();
    merged->clearChanges();
    merged->mergeFrom (*partial);
    EXPECT_EQ (merged->getChanges(), 4u | 16u);
    EXPECT_EQ (merged->getTempo(), 100.0);
    EXPECT_EQ (merged->getKey(), "Am");
    EXPECT_TRUE (merged->hasPeaks());
    EXPECT_TRUE (merged->hasBeatGrid());
    EXPECT_EQ (merged->getLength(), 0.0);
    merged->mergeFrom (*full);
    EXPECT_FLOAT_EQ (merged->getGainDb(), -4.5f);

    // A merge of a result that has everything takes its grid, peaks and key, and tells.
    ResultRef other (new tracks_db::AnalysisResult());
    const std::uint8_t more[5][2] = { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 } };
    const std::uint8_t* const moreChannels[5] = { more[0], more[1], more[2], more[3], more[4] };
    other->setPeaks (moreChannels, 2, 5.0);
    other->setBeatGrid (tracks::StraightBeatGrid (90.0, 0.0, 100000.0, 0.0));
    other->setKey ("8A");
    Recorder recorder;
    merged->addListener (&recorder);
    merged->clearChanges();
    merged->mergeFrom (*other);
    EXPECT_EQ (merged->getChanges(), 1u | 2u | 64u | 16u) << "the other's length 0 is taken too";
    EXPECT_EQ (merged->getPeaks(), other->getPeaks());
    EXPECT_EQ (merged->getKey(), "8A");
    std::unique_ptr<tracks::BeatGridBase> mergedGrid;
    merged->copyBeatGrid (mergedGrid);
    EXPECT_NEAR (mergedGrid->getBpm (0.0), 90.0, 1e-9);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return recorder.heard.size() == 1; }));
    merged->copyFrom (*full);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return recorder.heard.size() == 2; })) << "merges and copies tell";
    merged->removeListener (&recorder);

    // Copy: a full assignment, empty grid and no key included.
    auto copied = makeResult();
    copied->clearChanges();
    copied->copyFrom (*partial);
    EXPECT_TRUE (copied->isEmpty());
    EXPECT_FALSE (copied->hasKey());
    EXPECT_EQ (copied->getChanges() & (1u | 2u | 4u | 16u | 64u), 1u | 2u | 4u | 16u | 64u);

    // A clone and a copy hold every value of the original.
    const auto expectSame = [&] (const tracks_db::AnalysisResult& r, const char* what) {
        EXPECT_EQ (r.getTempo(), 128.0) << what;
        EXPECT_FLOAT_EQ (r.getGainDb(), -4.5f) << what;
        EXPECT_EQ (r.getKey(), "Am") << what;
        EXPECT_EQ (r.getLength(), 181.25) << what;
        EXPECT_EQ (r.getPeaks(), full->getPeaks()) << what;
        EXPECT_TRUE (r.hasBeatGrid()) << what;
        EXPECT_TRUE (r.isModified()) << what;
    };
    ResultRef clone (full->clone());
    expectSame (*clone, "clone");
    ResultRef target (new tracks_db::AnalysisResult());
    target->copyFrom (*full);
    expectSame (*target, "copy");

    // Copies in both directions at once on two threads end consistent (no torn state).
    auto a = makeResult();
    std::thread t1 ([&] { for (int i = 0; i < 200; ++i) a->copyFrom (*full); });
    std::thread t2 ([&] { for (int i = 0; i < 200; ++i) full->setTempo (120.0 + (i % 2)); });
    t1.join();
    t2.join();
    a->copyFrom (*full);
    EXPECT_EQ (a->getTempo(), full->getTempo());
    zindo::test::runMessageLoopFor (10);
}

TEST (AnalysisResultChanges, TwoResultsCopiedIntoEachOtherAtOnceBothFinish)
{
    // Each copy holds both locks; one order for every pair keeps two threads from waiting on
    // each other forever.
    auto first = makeResult();
    ResultRef second (new tracks_db::AnalysisResult());
    second->setTempo (90.0);

    std::atomic<int> finished { 0 };
    std::thread forwards ([&] { for (int i = 0; i < 20000; ++i) first->assign (*second, false); ++finished; });
    std::thread backwards ([&] { for (int i = 0; i < 20000; ++i) second->mergeFrom (*first); ++finished; });
    forwards.join();
    backwards.join();
    EXPECT_EQ (finished.load(), 2);
}

TEST (AnalysisResultChanges, ALastReleaseDeliversWhatIsStillPending)
{
    Recorder recorder;
    {
        ResultRef result (new tracks_db::AnalysisResult());
        result->addListener (&recorder);
        result->setTempo (128.0);
    }
    ASSERT_EQ (recorder.heard.size(), 1u);
    EXPECT_EQ (recorder.heard[0], 4);
    zindo::test::runMessageLoopFor (10);
    EXPECT_EQ (recorder.heard.size(), 1u) << "the queued message is dropped";
}

//==============================================================================
TEST (AnalysisFileXml, WritesTheTreeInOrderWithJuceBase64DataAndNaNForNoGain)
{
    auto result = makeResult();
    ASSERT_TRUE (result->isModified());
    const auto xml = result->createXml();
    EXPECT_FALSE (result->isModified());

    EXPECT_EQ (xml->getTagName(), "Analysis");
    EXPECT_EQ (childTags (*xml), juce::StringArray ({ "Info", "Peak", "BeatGrid" }));
    const auto* info = xml->getChildByName ("Info");
    EXPECT_EQ (attributeNames (*info), juce::StringArray ({ "Tempo", "GainDb", "Key", "LengthSec" }));
    EXPECT_EQ (info->getStringAttribute ("Tempo"), "128");
    EXPECT_EQ (info->getStringAttribute ("GainDb"), "NaN");
    EXPECT_EQ (info->getStringAttribute ("Key"), "Am");
    EXPECT_EQ (info->getStringAttribute ("LengthSec"), "181.25");

    const auto* peak = xml->getChildByName ("Peak");
    EXPECT_EQ (childTags (*peak), juce::StringArray ({ "Info", "LeftBuffer", "RightBuffer", "FrequencyBuffer" }));
    EXPECT_EQ (peak->getChildByName ("Info")->getStringAttribute ("NumSamples"), "3");
    EXPECT_EQ (peak->getChildByName ("Info")->getStringAttribute ("GrainMs"), "5");
    const auto* bands = peak->getChildByName ("FrequencyBuffer");
    EXPECT_EQ (childTags (*bands), juce::StringArray ({ "LowFrequencyBuffer", "MidFrequencyBuffer", "HiFrequencyBuffer" }));

    // "<byte count>.<payload>", the low bits of each byte first: 10, 20, 30 -> "3.JPgG".
    EXPECT_EQ (peak->getChildByName ("LeftBuffer")->getStringAttribute ("Data"), "3.JPgG");
    EXPECT_EQ (bands->getChildByName ("HiFrequencyBuffer")->getStringAttribute ("Data").upToFirstOccurrenceOf (".", false, false), "3");

    // Nine significant digits, a full stop whatever the locale.
    result->setTempo (1.0 / 3.0);
    EXPECT_EQ (result->createXml()->getChildByName ("Info")->getStringAttribute ("Tempo"), "0.333333333");

    result->clear();
    const auto cleared = result->createXml();
    EXPECT_EQ (cleared->getChildByName ("Peak")->getChildByName ("Info")->getStringAttribute ("GrainMs"), "0");
    EXPECT_EQ (cleared->getChildByName ("Peak")->getChildByName ("Info")->getStringAttribute ("NumSamples"), "0");
    EXPECT_EQ (cleared->getChildByName ("Info")->getStringAttribute ("Key"), "");
}

TEST (AnalysisFileXml, ReadsBackWhatItWroteButNotTheLength)
{
    auto written = makeResult();
    written->setGainDb (-3.5f);
    const auto text = written->createXml()->toString();

    ResultRef read (new tracks_db::AnalysisResult());
    ASSERT_TRUE (read->loadFromXml (*parse (text)));
    EXPECT_FALSE (read->isModified());
    EXPECT_EQ (read->getTempo(), 128.0);
    EXPECT_FLOAT_EQ (read->getGainDb(), -3.5f);
    EXPECT_EQ (read->getKey(), "Am");
    EXPECT_EQ (read->getLength(), 0.0) << "LengthSec is written but never read";
    const auto peaks = read->getPeaks();
    ASSERT_NE (peaks, nullptr);
    EXPECT_EQ (peaks->entryCount, 3);
    EXPECT_EQ (peaks->resolutionMs, 5.0);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ (peaks->channels[(size_t) c], std::vector<std::uint8_t> (bytes[c], bytes[c] + 3)) << c;
    std::unique_ptr<tracks::BeatGridBase> grid;
    read->copyBeatGrid (grid);
    EXPECT_NEAR (grid->getBpm (0.0), 128.0, 1e-6);

    ResultRef noGain (new tracks_db::AnalysisResult());
    noGain->loadFromXml (*parse (makeResult()->createXml()->toString()));
    EXPECT_TRUE (std::isnan (noGain->getGainDb()));
}

TEST (AnalysisFileXml, DamagedFilesFailOrLoadAsTheirPartsAllow)
{
    const juce::String info ("<Info Tempo=\"120\" GainDb=\"-1\" Key=\"Am\" LengthSec=\"5\"/>");
    const auto grid = tracks::StraightBeatGrid (120.0, 0.0, 5000.0, 0.0).toXml()->toString (
        juce::XmlElement::TextFormat().withoutHeader().singleLine());
    const auto peak = [] (const juce::String& count, const juce::String& left, bool withBands, const char* grain = "5") {
        juce::String s ("<Peak><Info NumSamples=\"" + count + "\" GrainMs=\"" + grain + "\"/><LeftBuffer Data=\"" + left
                        + "\"/><RightBuffer Data=\"3.JPgG\"/>");
        if (withBands)
            s << "<FrequencyBuffer><LowFrequencyBuffer Data=\"3.JPgG\"/><MidFrequencyBuffer Data=\"3.JPgG\"/>"
                 "<HiFrequencyBuffer Data=\"3.JPgG\"/></FrequencyBuffer>";
        return s + "</Peak>";
    };

    struct Case
    {
        const char* what;
        juce::String body;
        bool loads;
        int grains;
        std::vector<std::uint8_t> left;
    };

    const Case cases[] = {
        { "peaks without bands, no grid", info + peak ("3", "3.JPgG", false), false, 0, {} },
        { "peaks and no grid", info + peak ("3", "3.JPgG", true), true, 3, { 10, 20, 30 } },
        { "short data: zero tail", info + peak ("3", "2.JPA", true), true, 3, { 10, 20, 0 } },
        { "a huge claimed count is held to the data", info + peak ("2000000000", "2000000000.JPgG", true), true, 3, { 10, 20, 30 } },
        { "a negative count", info + peak ("-5", "3.JPgG", true), false, 0, {} },
        { "a grain of 0, as a cleared block writes it", info + peak ("3", "3.JPgG", true, "0"), true, 3, { 10, 20, 30 } },
        { "a grain far below a sample", info + peak ("3", "3.JPgG", true, "1e-300"), false, 0, {} },
        { "a grain past a minute", info + peak ("3", "3.JPgG", true, "1e300"), false, 0, {} },
        { "a negative grain", info + peak ("3", "3.JPgG", true, "-5"), false, 0, {} },
        { "a grain that is no number", info + peak ("3", "3.JPgG", true, "nan"), false, 0, {} },
        { "neither peaks nor grid", info, false, 0, {} },
        { "a grid alone", info + grid, true, 0, {} },
    };

    for (const auto& c : cases)
    {
        ResultRef result (new tracks_db::AnalysisResult());
        const auto root = parse ("<Analysis>" + c.body + "</Analysis>");
        EXPECT_EQ (result->loadFromXml (*root), c.loads) << c.what;
        EXPECT_EQ (result->getTempo(), 120.0) << c.what << ": read before the failure stays";
        EXPECT_EQ (result->hasPeaks(), c.grains > 0) << c.what;
        EXPECT_EQ (result->hasBeatGrid(), c.body.contains ("BeatGrid")) << c.what;
        if (c.grains > 0)
        {
            EXPECT_EQ (result->getPeaks()->entryCount, c.grains) << c.what;
            EXPECT_EQ (result->getPeaks()->channels[0], c.left) << c.what;
        }
    }

    // A load replaces the whole result: nothing of what it held before stays.
    auto held = makeResult();
    EXPECT_TRUE (held->loadFromXml (*parse ("<Analysis><Info Tempo=\"120\"/>" + grid + "</Analysis>")));
    EXPECT_FALSE (held->hasPeaks() || held->hasKey() || held->hasGain());
    EXPECT_EQ (held->getLength(), 0.0);

    ResultRef wrongRoot (new tracks_db::AnalysisResult());
    EXPECT_FALSE (wrongRoot->loadFromXml (*parse ("<analysis>" + info + grid + "</analysis>")));
    EXPECT_FALSE (wrongRoot->loadFromXml (*parse ("<Analysis>" + grid + "</Analysis>"))) << "no Info";
}

TEST (AnalysisFileXml, Base64MatchesJuceBothWaysAndDecodingNeverTrustsTheCount)
{
    juce::Random random (44);
    for (int size = 0; size < 40; ++size)
    {
        juce::MemoryBlock block ((size_t) size);
        random.fillBitsRandomly (block.getData(), block.getSize());
        const auto decoded = tracks_db::decodeMemoryBlockBase64 (block.toBase64Encoding(), 1000);
        ASSERT_EQ (decoded.size(), (size_t) size);
        EXPECT_EQ (std::memcmp (decoded.data(), block.getData(), block.getSize()), 0) << size;
        // The one-pass encoder writes exactly what the memory block writes.
        EXPECT_EQ (tracks_db::encodeMemoryBlockBase64 (static_cast<const std::uint8_t*> (block.getData()), block.getSize()),
                   block.toBase64Encoding()) << size;
    }

    // Without any bound of the caller's, the payload alone decides what is allocated.
    EXPECT_EQ (tracks_db::decodeMemoryBlockBase64 ("99999999999999999999.JPgG", std::numeric_limits<std::size_t>::max()).size(), 3u);
    EXPECT_TRUE (tracks_db::decodeMemoryBlockBase64 ("x.JPgG", 100).empty());
    EXPECT_TRUE (tracks_db::decodeMemoryBlockBase64 ("JPgG", 100).empty());
    EXPECT_EQ (tracks_db::decodeMemoryBlockBase64 ("3.JPgG", 2).size(), 2u);
    EXPECT_EQ (tracks_db::decodeMemoryBlockBase64 ("3.JP!G", 100).size(), 1u) << "a stray character ends the payload";
}

TEST (PeakData, GrainRangeRoundsSamplesToEvenThenCountsUp)
{
    tracks_db::PeakData peaks;
    peaks.resolutionMs = 5.0;

    struct Case { double start, length, rate; int first, count; };
    const Case cases[] = {
        { 0, 1000, 48000, 0, 200 },
        { 0, 1000, 44100, 0, 201 }, // a grain of 220.5 samples is 220
        { 12, 10, 48000, 2, 2 },
        { -7, 5, 48000, -1, 1 },    // cut toward zero
    };
    for (const auto& c : cases)
    {
        const auto range = peaks.getGrainRange ({ c.start, c.length }, c.rate);
        EXPECT_EQ (range.first, c.first) << c.start << " " << c.rate;
        EXPECT_EQ (range.second, c.count) << c.length << " " << c.rate;
    }

    // Spans past an int's grains stop at its limits.
    peaks.resolutionMs = tracks_db::PeakData::minimumGrainMs;
    const auto maximum = std::numeric_limits<int>::max();
    EXPECT_EQ (peaks.getGrainRange ({ 1e300, 1e300 }, 48000), std::make_pair (maximum, maximum));
    EXPECT_EQ (peaks.getGrainRange ({ -1e300, 1e12 }, 48000).first, std::numeric_limits<int>::min());

    peaks.resolutionMs = 0.0; // as a clear leaves it
    EXPECT_EQ (peaks.getGrainRange ({ 100, 1000 }, 48000), std::make_pair (0, 0));
}

TEST (PeakData, ExtractsOfASpanPadWithZeroBytesOutsideTheTrack)
{
    tracks_db::PeakData peaks;
    peaks.resolutionMs = 5.0;
    peaks.entryCount = 3;
    for (int c = 0; c < 5; ++c)
        peaks.channels[(size_t) c].assign (bytes[c], bytes[c] + 3);

    // 48 kHz: 10 ms are two grains of 240 samples.
    const auto tail = peaks.createExtract ({ 10.0, 10.0 }, 48000.0);
    EXPECT_EQ (tail->entryCount, 2);
    EXPECT_EQ (tail->resolutionMs, 5.0);
    EXPECT_EQ (tail->channels[0], (std::vector<std::uint8_t> { 30, 0 }));
    EXPECT_EQ (tail->channels[4], (std::vector<std::uint8_t> { 255, 0 }));

    for (const int band : { -1, 3 })
        EXPECT_EQ (peaks.getBand (band), nullptr) << band;
    for (const int band : { 0, 1, 2 })
        EXPECT_EQ (peaks.getBand (band), peaks.channels[(size_t) (2 + band)].data()) << band;

    // A block without bands gives extracts without bands.
    auto bandless = peaks;
    for (int c = 2; c < 5; ++c)
        bandless.channels[(size_t) c].clear();
    EXPECT_EQ (bandless.createExtract ({ 0.0, 10.0 }, 48000.0)->getBand (0), nullptr);
    EXPECT_EQ (bandless.createExtract ({ 0.0, 10.0 }, 48000.0)->channels[0], (std::vector<std::uint8_t> { 10, 20 }));

    std::uint8_t left[3] = { 9, 9, 9 }, hi[3] = { 9, 9, 9 };
    peaks.copyGrains ({ -5.0, 15.0 }, 3, left, nullptr, nullptr, nullptr, hi);
    EXPECT_EQ (std::vector<std::uint8_t> (left, left + 3), (std::vector<std::uint8_t> { 0, 10, 20 })) << "-5 ms is grain -1";
    EXPECT_EQ (std::vector<std::uint8_t> (hi, hi + 3), (std::vector<std::uint8_t> { 0, 7, 8 }));

    tracks_db::PeakData none;
    EXPECT_EQ (none.getBand (0), nullptr) << "no grains, no bands";
}

//==============================================================================
TEST (AnalysisFileNames, NamesFromTheMediaFileTheRemoteLocationOrTheVirtualTracksAudio)
{
    TempFolder temp;
    const auto dir = temp.folder.getChildFile ("Analyses");

    EXPECT_EQ (tracks_db::analysisFileFor (dir, "/m/a/song.mp3"), dir.getChildFile ("song.mp3.analysis"));
    EXPECT_TRUE (dir.isDirectory()) << "the peak files directory is made on demand";
    EXPECT_EQ (tracks_db::analysisFileFor (dir, "remote-track://soundcloud/123").getFileName(),
               "remote-track---soundcloud-123.analysis");
    EXPECT_EQ (tracks_db::analysisFileFor (dir, "user@host:c\\x/y").getFileName(), "user-host-c-x-y.analysis");

    const auto virtualFile = temp.folder.getChildFile ("set.zindomedia");
    ASSERT_TRUE (tracks::VirtualTrack ("/m/b/loop.wav", 0.0, 1000.0).write (virtualFile));
    EXPECT_EQ (tracks_db::analysisFileFor (dir, virtualFile.getFullPathName()).getFileName(), "loop.wav.analysis");
}

TEST (AnalysisFileNames, TwoTracksWithOneFileNameKeepTheirOwnAnalyses)
{
    TempFolder temp;
    const auto dir = temp.folder.getChildFile ("Analyses");

    const auto first = tracks_db::analysisFileFor (dir, "/m/x/01.mp3");
    {
        core::Ref<tracks_db::AnalysisDocument> doc (new tracks_db::AnalysisDocument (first, "/m/x/01.mp3"));
        EXPECT_TRUE (doc->setResult (*makeResult(), false));
    }
    EXPECT_EQ (first.getFileName(), "01.mp3.analysis");
    EXPECT_EQ (tracks_db::readAnalysisSource (first), "/m/x/01.mp3");

    // The owner is read from the head of the file, escapes and all.
    const auto odd = temp.folder.getChildFile ("odd.analysis");
    for (const juce::String source : { "/m/<a> & \"b\"/01.mp3", "" })
    {
        juce::XmlElement root ("Analysis");
        if (source.isNotEmpty())
            root.setAttribute ("Source", source);
        root.createNewChildElement ("Info");
        ASSERT_TRUE (root.writeTo (odd));
        EXPECT_EQ (tracks_db::readAnalysisSource (odd), source);
    }
    odd.replaceWithText ("<Analysis Source=\"/m/cut");
    EXPECT_EQ (tracks_db::readAnalysisSource (odd), "");

    const auto second = tracks_db::analysisFileFor (dir, "/m/y/01.mp3");
    EXPECT_NE (second, first);
    EXPECT_TRUE (second.getFileName().matchesWildcard ("01.mp3.????????.analysis", false)) << second.getFileName();
    EXPECT_EQ (second, tracks_db::analysisFileFor (dir, "/m/y/01.mp3")) << "the same name on every call";
    {
        ResultRef other (new tracks_db::AnalysisResult());
        other->setTempo (90.0);
        other->setBeatGrid (tracks::StraightBeatGrid (90.0, 0.0, 100000.0, 0.0));
        core::Ref<tracks_db::AnalysisDocument> doc (new tracks_db::AnalysisDocument (second, "/m/y/01.mp3"));
        EXPECT_TRUE (doc->setResult (*other, false));
    }

    EXPECT_EQ (tracks_db::analysisFileFor (dir, "/m/x/01.mp3"), first) << "the first keeps the plain name";
    core::Ref<tracks_db::AnalysisDocument> reread (new tracks_db::AnalysisDocument (first, "/m/x/01.mp3"));
    EXPECT_EQ (reread->getResult().getTempo(), 128.0) << "not overwritten by the other song";
    core::Ref<tracks_db::AnalysisDocument> rereadSecond (new tracks_db::AnalysisDocument (second, "/m/y/01.mp3"));
    EXPECT_EQ (rereadSecond->getResult().getTempo(), 90.0);
}

TEST (AnalysisDocument, WritesOnlyAfterAChangeMergesAndReportsAFailedWrite)
{
    TempFolder temp;
    const auto file = temp.folder.getChildFile ("song.mp3.analysis");

    core::Ref<tracks_db::AnalysisDocument> missing (new tracks_db::AnalysisDocument (file, "/m/song.mp3"));
    EXPECT_TRUE (missing->getResult().isEmpty());
    EXPECT_EQ (missing->getFile(), file) << "a missing file is still the document's file";
    missing = nullptr;
    EXPECT_FALSE (file.exists()) << "nothing changed, nothing written";

    {
        core::Ref<tracks_db::AnalysisDocument> doc (new tracks_db::AnalysisDocument (file, "/m/song.mp3"));
        doc->setResult (*makeResult(), false);
        ResultRef gain (new tracks_db::AnalysisResult());
        gain->setGainDb (-6.0f);
        doc->setResult (*gain, true);
    }
    {
        core::Ref<tracks_db::AnalysisDocument> doc (new tracks_db::AnalysisDocument (file, "/m/song.mp3"));
        EXPECT_EQ (doc->getResult().getTempo(), 128.0);
        EXPECT_FLOAT_EQ (doc->getResult().getGainDb(), -6.0f);
        EXPECT_TRUE (doc->getResult().hasPeaks());
        EXPECT_FALSE (doc->getResult().isModified());
    }
    EXPECT_EQ (temp.folder.findChildFiles (juce::File::findFiles, false).size(), 1) << "no temporary file left";

    // A folder that cannot be made (a file stands in its place): the failure is reported and
    // the result stays to be written at the next save.
    const auto blocker = temp.folder.getChildFile ("not-a-folder");
    blocker.replaceWithText ("x");
    const auto blocked = blocker.getChildFile ("blocked.analysis");
    core::Ref<tracks_db::AnalysisDocument> doc (new tracks_db::AnalysisDocument (blocked, "/m/blocked.mp3"));
    EXPECT_FALSE (doc->setResult (*makeResult(), false));
    EXPECT_TRUE (doc->getResult().isModified()) << "still to be written";
    blocker.deleteFile();
    blocker.createDirectory();
    EXPECT_TRUE (doc->save());
    EXPECT_TRUE (blocked.existsAsFile());
    zindo::test::runMessageLoopFor (10);
}

// New files in bulk: the bytes a document's save writes, never over a file that is there (a
// merge into a collection migrated before), nothing but the file left in the folder, and a sync
// that fails (the folder went) is reported.
TEST (NewAnalysisFiles, WriteWhatADocumentWritesOnlyUnderFreeNamesAndReportAFailedSync)
{
    TempFolder temp;
    const auto saved = temp.folder.getChildFile ("saved/song.mp3.analysis");
    const auto fresh = temp.folder.getChildFile ("fresh/song.mp3.analysis");
    saved.getParentDirectory().createDirectory();
    fresh.getParentDirectory().createDirectory();

    {
        core::Ref<tracks_db::AnalysisDocument> doc (new tracks_db::AnalysisDocument (saved, "/m/song.mp3"));
        EXPECT_TRUE (doc->setResult (*makeResult(), false));
    }

    tracks_db::NewAnalysisFiles files;
    EXPECT_TRUE (files.write (fresh, "/m/song.mp3", *makeResult()));
    EXPECT_TRUE (files.finish());
    juce::MemoryBlock a, b;
    ASSERT_TRUE (saved.loadFileAsData (a) && fresh.loadFileAsData (b));
    EXPECT_EQ (a, b);

    // A file that is there stays as it was, whatever the result.
    fresh.replaceWithText ("mine");
    EXPECT_FALSE (files.write (fresh, "/m/song.mp3", *makeResult()));
    EXPECT_EQ (fresh.loadFileAsString(), "mine");
    EXPECT_EQ (fresh.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1) << "no temporary file left";

    // A name taken where the look before the write does not see it (a link to nothing, as a
    // file made between the look and the move would be): refused at the move, the link kept,
    // no temporary file left. A folder that is not there: refused.
    const auto linked = temp.folder.getChildFile ("linked/song.mp3.analysis");
    linked.getParentDirectory().createDirectory();
    ASSERT_EQ (::symlink ("nowhere", linked.getFullPathName().toRawUTF8()), 0);
    EXPECT_FALSE (files.write (linked, "/m/song.mp3", *makeResult()));
    EXPECT_TRUE (linked.isSymbolicLink());
    EXPECT_EQ (linked.getParentDirectory().findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file left";
    EXPECT_FALSE (files.write (temp.folder.getChildFile ("absent/song.mp3.analysis"), "/m/song.mp3", *makeResult()));

    const auto gone = temp.folder.getChildFile ("gone/song.mp3.analysis");
    gone.getParentDirectory().createDirectory();
    EXPECT_TRUE (files.write (gone, "/m/song.mp3", *makeResult()));
    gone.getParentDirectory().deleteRecursively();
    EXPECT_FALSE (files.finish());
    zindo::test::runMessageLoopFor (10);
}

// Holds the writer of one queued name until somebody waits for that name, so that the name is
// still queued when the test looks at it and asks for it again, however busy the machine.
struct HeldName
{
    using Step = tracks_db::NewAnalysisFiles::Step;

    void hold (const juce::File& file)
    {
        const std::lock_guard<std::mutex> held (lock);
        name = file;
        awaited = false;
    }

    void open()
    {
        hold (juce::File());
        opened.notify_all();
    }

    void observe (Step step, const juce::File& file)
    {
        std::unique_lock<std::mutex> held (lock);

        if (file != name)
            return;

        if (step == Step::awaitingName)
        {
            awaited = true;
            opened.notify_all();
        }
        else
        {
            // Not for ever: a name nobody asks for again (a fault) fails the test, not hangs it.
            opened.wait_for (held, std::chrono::seconds (30), [&] { return awaited || file != name; });
        }
    }

    std::mutex lock;
    std::condition_variable opened;
    juce::File name;
    bool awaited = false;
};

// Queued files: a name waiting for its writer is its track's already (the next track of that
// file name gets a name of its own, a second write of it waits and is refused), finish() waits
// for every file, and a queued write that cannot be made fails finish().
TEST (NewAnalysisFiles, AQueuedFileHoldsItsNameUntilWrittenAndFinishWaitsForEveryOne)
{
    TempFolder temp;
    HeldName gate;
    const auto dir = temp.folder.getChildFile ("Analyses");
    dir.createDirectory();
    const auto unobserved = [] (double bpm)
    {
        auto result = std::make_unique<tracks_db::AnalysisResult> (tracks_db::AnalysisResult::Unobserved());
        result->setBeatGrid (tracks::StraightBeatGrid (bpm, 0.0, 100000.0, 0.0));
        return result;
    };

    tracks_db::NewAnalysisFiles files;
    files.setObserverForTesting ([&gate] (HeldName::Step step, const juce::File& file) { gate.observe (step, file); });
    struct OpenAtEnd
    {
        HeldName& gate;
        ~OpenAtEnd() { gate.open(); } // a failed assertion leaves no writer held
    } openAtEnd { gate };

    // More files than the queue holds: the first ones are written while the last ones wait for
    // room. The last one's writer is held until its name is asked for again.
    const int count = 400;
    const auto last = dir.getChildFile (juce::String (count - 1) + ".mp3.analysis");
    gate.hold (last);
    for (int i = 0; i < count; ++i)
    {
        const auto source = "/m/x/" + juce::String (i) + ".mp3";
        const auto file = tracks_db::analysisFileFor (dir, source, &files);
        ASSERT_EQ (file.getFileName(), juce::String (i) + ".mp3.analysis");
        ASSERT_TRUE (files.writeSoon (file, source, unobserved (100.0 + i)));
    }
    EXPECT_EQ (files.ownerOf (last), "/m/x/" + juce::String (count - 1) + ".mp3");
    EXPECT_FALSE (last.existsAsFile()) << "written while its writer is held";
    const auto other = tracks_db::analysisFileFor (dir, "/m/y/" + juce::String (count - 1) + ".mp3", &files);
    EXPECT_TRUE (other.getFileName().matchesWildcard ("*.mp3.????????.analysis", false)) << other.getFileName();
    EXPECT_EQ (tracks_db::analysisFileFor (dir, "/m/x/" + juce::String (count - 1) + ".mp3", &files), last);

    EXPECT_FALSE (files.writeSoon (last, "/m/x/" + juce::String (count - 1) + ".mp3", unobserved (90.0)));
    EXPECT_TRUE (last.existsAsFile()) << "a second write of a queued name returns once the first is there";

    EXPECT_TRUE (files.finish());
    for (int i = 0; i < count; ++i)
    {
        const auto file = dir.getChildFile (juce::String (i) + ".mp3.analysis");
        SCOPED_TRACE (file.getFileName().toStdString());
        EXPECT_EQ (files.ownerOf (file), "");
        EXPECT_EQ (tracks_db::readAnalysisSource (file), "/m/x/" + juce::String (i) + ".mp3");
        core::Ref<tracks_db::AnalysisDocument> reread (new tracks_db::AnalysisDocument (file));
        std::unique_ptr<tracks::BeatGridBase> grid;
        reread->getResult().copyBeatGrid (grid);
        ASSERT_NE (grid, nullptr);
        EXPECT_NEAR (grid->getBpm (1000.0), 100.0 + i, 1.0e-9);
    }
    EXPECT_EQ (dir.findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "a temporary file is left";

    // A queued file whose name was taken meanwhile is not written over, and finish() says so.
    const auto taken = dir.getChildFile ("taken.mp3.analysis");
    ASSERT_TRUE (files.writeSoon (taken, "/m/taken.mp3", unobserved (120.0)));
    EXPECT_TRUE (files.finish());
    taken.replaceWithText ("mine");
    ASSERT_TRUE (files.writeSoon (dir.getChildFile ("fresh.mp3.analysis"), "/m/fresh.mp3", unobserved (120.0)));
    ASSERT_TRUE (files.writeSoon (taken, "/m/taken.mp3", unobserved (120.0)));
    EXPECT_FALSE (files.finish());
    EXPECT_EQ (taken.loadFileAsString(), "mine");
    EXPECT_TRUE (dir.getChildFile ("fresh.mp3.analysis").existsAsFile());
    EXPECT_TRUE (files.finish()) << "a failure is reported once";

    // Whoever is about to open a queued file waits until it is written (the track's analysis
    // opened while the import's writers are still behind it).
    const auto lastLater = dir.getChildFile ("later" + juce::String (count - 1) + ".mp3.analysis");
    gate.hold (lastLater);
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE (files.writeSoon (dir.getChildFile ("later" + juce::String (i) + ".mp3.analysis"), "/m/later/" + juce::String (i) + ".mp3",
                                      unobserved (100.0)));
    EXPECT_FALSE (lastLater.existsAsFile()) << "written while its writer is held";
    files.waitUntilWritten (lastLater);
    EXPECT_TRUE (lastLater.existsAsFile());
    EXPECT_EQ (files.ownerOf (lastLater), "");
    EXPECT_TRUE (files.finish());
    zindo::test::runMessageLoopFor (10);
}
