#include "support/MediaSettingsProvider.h"
#include "velqa/engine/player/HotSampleTracks.h"
#include "velqa/engine/player/MemoryTrack.h"
#include "velqa/engine/player/PartialTrack.h"

#include "lube/types/StringTypes.h"
#include "settings/SettingsManager.h"
#include "stuff/ExportRowsCommand.h"
#include "support/MessageLoop.h"
#include "tracks-db/AnalysisResult.h"
#include "tracks-db/HotSampleTracks.h"
#include "tracks/StraightBeatGrid.h"
#include "tracks/CueLoops.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/VirtualTrack.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSettings.h"
#include "velqa/engine/media/SampleMemory.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{

namespace Ids = tracks::TrackPropertyIds;
using velqa::MediaFormatManager;

/** A track whose properties live in a map; keeps the cue points it is given. */
class MapTrack : public tracks::Track
{
public:
    explicit MapTrack (lube::Id rowId) : Track (nullptr), id (rowId) {}

    lube::Id getId() const override { return id; }
    void getDisplayText (juce::String& text) const override { text = {}; }
    bool isPropertyEditable (lube::Id) const override { return true; }
    const lube::Value& getValue (lube::Id property) const override
    {
        if (property == Ids::status)
            return getIdValue();
        const auto it = values.find (property);
        return it != values.end() ? it->second : getUndefinedValue();
    }
    bool doSetValue (lube::Id property, const lube::Value& value) override
    {
        values[property] = value;
        return true;
    }
    void setCueLoops (const tracks::CueLoops& c) override { cues = std::make_unique<tracks::CueLoops> (c); }
    core::Ref<tracks_db::AnalysisResult> getAnalysisResult (bool) override { return analysis; }
    void updateAnalysis (tracks_db::AnalysisResult* update, bool) override { analysis = update; }

    core::Ref<tracks_db::AnalysisResult> analysis;

    lube::Id id;
    std::map<lube::Id, lube::Value> values;
    std::unique_ptr<tracks::CueLoops> cues;
};

/** Two seconds of a 440 Hz sine at 48 kHz, ten seconds long. */
class SineReader : public juce::AudioFormatReader
{
public:
    SineReader() : juce::AudioFormatReader (nullptr, "WAV file")
    {
        sampleRate = 48000.0;
        lengthInSamples = 480000;
        numChannels = 2;
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }
    bool readSamples (int* const* destinations, int numDestinations, int offset, juce::int64 start, int count) override
    {
        for (int c = 0; c < numDestinations; ++c)
            if (destinations[c] != nullptr)
                for (int i = 0; i < count; ++i)
                    reinterpret_cast<float*> (destinations[c] + offset)[i] =
                        0.5f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 440.0 * static_cast<double> (start + i) / 48000.0));
        return true;
    }
};

struct HotSampleTracksTest : ::testing::Test
{
    HotSampleTracksTest()
    {
        vsp::initialise();
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("hot-samples-" + juce::Uuid().toString())
                     .getChildFile ("User Samples");
        manager = MediaFormatManager::getInstance();
        store.registerProvider (provider);
        store.setProperty (velqa::MediaSettings::userSamplesDirectory, settings::PropertyValue (folder.getFullPathName()));
        manager->followSettings (store);
        velqa::installHotSampleRowFactories (partialList, memoryList);

        // The collection makes a track of its own for each exported file.
        stuff::ExportRowsCommand::registerTarget (velqa::getCollectionExportUri(), [this] (stuff::Row& row) -> core::Ref<stuff::Row> {
            auto track = core::Ref<MapTrack> (new MapTrack (lube::Id (1000 + collection.size())));
            track->values[Ids::fullpath] = row.getValue (Ids::fullpath);
            collection.push_back (track);
            return core::Ref<stuff::Row> (track.get());
        });

        intro = new MapTrack (lube::Id (7));
        intro->values[Ids::name] = lube::Value ("Intro");
        intro->values[Ids::fullpath] = lube::Value ("/music/intro.wav");
    }

    ~HotSampleTracksTest() override
    {
        stuff::ExportRowsCommand::unregisterTarget (velqa::getCollectionExportUri());
        manager->stopFollowingSettings();
        folder.getParentDirectory().deleteRecursively();
    }

    /** A memory track of two seconds of the deck from 2 s on, copied and ready to save. */
    core::Ref<velqa::MemoryTrack> hotSample()
    {
        auto row = velqa::createMemoryTrack (*intro);
        EXPECT_NE (row, nullptr);
        auto* deck = new velqa::ExtendedStreamedAudioFormatReader (new SineReader());
        auto* sample = manager->createSampleMemory (deck, 96000, 96000, 44100.0, 0.0);
        EXPECT_NE (sample, nullptr);
        auto& memory = dynamic_cast<velqa::SampleMemoryReadWriterFromReader&> (sample->getSampleMemory());
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! memory.holdsSource(); }, 10000));
        row->setSampleMemory (sample, 2000.0, 2000.0, 1.0);
        manager->releaseReader (sample);
        manager->releaseReader (deck);
        return row;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::File folder;
    MediaFormatManager* manager = nullptr;
    settings::SettingsManager store;
    zindo::test::MediaSettingsProvider provider;
    tracks_db::PartialHotSamples partialList;
    tracks_db::MemoryHotSamples memoryList;
    std::vector<core::Ref<MapTrack>> collection;
    core::Ref<MapTrack> intro;
};

TEST_F (HotSampleTracksTest, AHotSampleOfATrackIsTitledHotAndTheTracksTitleInItsList)
{
    auto partial = velqa::createPartialTrack (*intro);
    auto memory = velqa::createMemoryTrack (*intro);
    ASSERT_NE (partial, nullptr);
    ASSERT_NE (memory, nullptr);
    EXPECT_EQ (partial->getValue (Ids::name).toString(), "Hot_Intro");
    EXPECT_EQ (memory->getValue (Ids::name).toString(), "Hot_Intro");
    EXPECT_EQ (partial->getValue (Ids::fullpath).toString(), "/music/intro.wav") << "the source's file";
    EXPECT_EQ (partialList.getRow (0), partial.get());
    EXPECT_EQ (memoryList.getRow (0), memory.get());

    EXPECT_TRUE (memoryList.remove (memory.get()));
    EXPECT_EQ (memoryList.getNumRows(), 0);

    {
        // A second list takes the URI over and, when it goes, leaves none to make the row.
        tracks_db::MemoryHotSamples replaced;
    }
    EXPECT_EQ (velqa::createMemoryTrack (*intro), nullptr);
}

TEST_F (HotSampleTracksTest, AMemoryTrackReportsCdQualityAndTheDurationOfItsRange)
{
    auto row = hotSample();
    const struct
    {
        lube::Id id;
        double value;
    } expected[] = { { Ids::sampleRate, 44100.0 }, { Ids::bitdepth, 16.0 }, { Ids::bitrate, 1411.0 },
                     { Ids::fileType, 1.0 }, { Ids::duration, 2.0 } };
    for (const auto& e : expected)
        EXPECT_DOUBLE_EQ (row->getValue (e.id).toDouble(), e.value) << e.id.getValue();
    EXPECT_FALSE (row->hasFile());
    EXPECT_EQ (row->getFile(), juce::File());

    auto* reader = row->getReader();
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 88200);
    manager->releaseReader (reader);
    EXPECT_NE (row->getReader(), nullptr) << "the row keeps its own reference";
    manager->releaseReader (row->getSampleMemory());
}

TEST_F (HotSampleTracksTest, AMemoryTrackCarriesTheSourcesAnalysisCutToItsRangeIntoTheCollection)
{
    // The source: 120 BPM, first beat at 250 ms, a minute long.
    intro->analysis = new tracks_db::AnalysisResult();
    intro->analysis->setTempo (120.0);
    intro->analysis->setLength (60.0);
    intro->analysis->setBeatGrid (tracks::StraightBeatGrid (120.0, 250.0, 60000.0, 0.0));

    auto row = hotSample(); // 2000 ms from 2000 ms on
    auto analysis = row->getAnalysis();
    ASSERT_NE (analysis, nullptr);
    EXPECT_NE (analysis.get(), intro->analysis.get()) << "a copy";
    EXPECT_DOUBLE_EQ (analysis->getLength(), 2.0);
    std::unique_ptr<tracks::BeatGridBase> grid;
    analysis->copyBeatGrid (grid);
    ASSERT_NE (grid, nullptr);
    EXPECT_NEAR (grid->getNextBeat (0.0, 3, 0.0), 250.0, 1.0e-6) << "the beat at 2250 ms of the source";
    EXPECT_DOUBLE_EQ (intro->analysis->getLength(), 60.0) << "the source's own is left alone";

    ASSERT_EQ (row->saveAsFile(), juce::String());
    ASSERT_EQ (collection.size(), 1u);
    ASSERT_NE (collection[0]->analysis, nullptr) << "the collection track takes it over";
    EXPECT_DOUBLE_EQ (collection[0]->analysis->getLength(), 2.0);
}

TEST_F (HotSampleTracksTest, SavingTwoMemoryTracksWritesNumberedWavFilesWhoseLoadingReusesTheCopy)
{
    auto first = hotSample();
    auto second = hotSample();
    EXPECT_EQ (first->saveAsFile(), juce::String());
    EXPECT_EQ (second->saveAsFile(), juce::String());

    const auto firstFile = folder.getChildFile ("Hot_Intro.wav");
    const auto secondFile = folder.getChildFile ("Hot_Intro_0.wav");
    ASSERT_TRUE (firstFile.existsAsFile());
    ASSERT_TRUE (secondFile.existsAsFile());
    EXPECT_EQ (second->getValue (Ids::name).toString(), "Hot_Intro_0");
    EXPECT_EQ (second->getValue (Ids::fullpath).toString(), secondFile.getFullPathName());
    EXPECT_TRUE (second->hasFile());

    std::unique_ptr<juce::AudioFormatReader> written (juce::WavAudioFormat().createReaderFor (secondFile.createInputStream().release(), true));
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->sampleRate, 44100.0);
    EXPECT_EQ (written->numChannels, 2u);
    EXPECT_EQ (written->bitsPerSample, 16u);
    EXPECT_EQ (written->lengthInSamples, 88200);

    // Loading the saved file finds the copy under the file's path instead of decoding it.
    auto* loaded = manager->openFileReader (firstFile, false);
    EXPECT_EQ (loaded, first->getSampleMemory());
    manager->releaseReader (loaded);

    // The row now stands for the file's collection track, marked as a sample with its cue at 0.
    ASSERT_EQ (collection.size(), 2u);
    EXPECT_EQ (first->getSourceTrack(), collection[0].get());
    EXPECT_EQ (collection[1]->getValue (Ids::name).toString(), "Hot_Intro_0");
    EXPECT_EQ (collection[1]->getValue (Ids::isSample).toDouble(), 1.0);
    ASSERT_NE (collection[1]->cues, nullptr);
    tracks::CueLoops::Entry cue;
    ASSERT_TRUE (collection[1]->cues->get (8, cue));
    EXPECT_EQ (cue.inMs, 0.0);
    EXPECT_EQ (intro->getValue (Ids::fileName).toString(), "Hot_Intro_0.wav") << "the wrapped track's file name";
}

TEST_F (HotSampleTracksTest, APartialTrackOfAVirtualTrackRefersToItsFileWithBothStartsAdded)
{
    const auto audio = folder.getParentDirectory().getChildFile ("set.wav");
    const auto virtualFile = folder.getParentDirectory().getChildFile ("set.zindomedia");
    ASSERT_TRUE (folder.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (tracks::VirtualTrack (audio.getFullPathName(), 1500.0, 60000.0).write (virtualFile));
    intro->values[Ids::fullpath] = lube::Value (virtualFile.getFullPathName());

    const struct
    {
        int pluginFlags;
        juce::String audioPath;
    } cases[] = { { 1, audio.getFullPathName() }, { 0, {} } };
    for (const auto& c : cases)
    {
        core::Ref<velqa::PartialTrack> partial (new velqa::PartialTrack (intro.get(), c.pluginFlags));
        partial->setRange (2000.0, 4000.0, 120.0);
        EXPECT_DOUBLE_EQ (partial->getValue (Ids::duration).toDouble(), 4.0);
        EXPECT_DOUBLE_EQ (partial->getValue (Ids::sampleStart).toDouble(), 2.0);
        partial->saveAsVirtualTrack();
        ASSERT_TRUE (partial->isSaved());

        tracks::VirtualTrack written;
        written.read (juce::File (partial->getValue (Ids::fullpath).toString()));
        EXPECT_EQ (written.getAudioPath(), c.audioPath) << "flags " << c.pluginFlags;
        EXPECT_EQ (written.getVideoPath(), audio.getFullPathName());
        EXPECT_DOUBLE_EQ (written.getAudioStart(), 3500.0);
        EXPECT_DOUBLE_EQ (written.getLength(), 4000.0);
        intro->values[Ids::fullpath] = lube::Value (virtualFile.getFullPathName());
    }
    EXPECT_TRUE (folder.getChildFile ("Hot_Intro.zindomedia").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Hot_Intro_0.zindomedia").existsAsFile());
}

TEST_F (HotSampleTracksTest, TitlesFromTagsNeverLeaveTheSamplesFolder)
{
    const struct
    {
        const char* title;
        const char* fileName;
    } cases[] = { { "../../etc/passwd", "_.._etc_passwd.wav" },
                  { "/tmp/x", "_tmp_x.wav" },
                  { ".hidden", "hidden.wav" },
                  { "..", "Hot_Sample.wav" },
                  { "line\nbreak\x01", "linebreak.wav" },
                  { "  Deep House Intro ", "Deep House Intro.wav" },
                  { "Hot_Intro", "Hot_Intro.wav" } };
    for (const auto& c : cases)
    {
        const auto target = velqa::makeHotSampleTarget (c.title, "wav");
        EXPECT_EQ (target.getParentDirectory(), folder) << c.title;
        EXPECT_EQ (target.getFileName(), c.fileName) << c.title;
    }
}

} // namespace
