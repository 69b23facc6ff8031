// Click tracks made with sox, analysed by the program's own track analysis, exported as rekordbox
// XML through the collection's grid hook and read back: every beat and bar of the grid the
// analysis found comes back within 1 ms over the whole track, and the nested playlist keeps its
// entries.

#include "tracks/xmltracks/rekordbox/RkbExport.h"
#include "tracks/xmltracks/rekordbox/RkbLibraryReader.h"

#include "tracks-db/CollectionTrack.h"
#include "tracks-db/RekordboxExports.h"
#include "tracks/BeatGridBase.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/xmltracks/LibraryReadingPause.h"
#include "velqa/core/audio/analysis/BpmAnalyser.h"
#include "velqa/core/audio/analysis/SpectrumFft.h"
#include "velqa/engine/media/CodecFormats.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/player/AnalysisTask.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

namespace
{

namespace Ids = tracks::TrackPropertyIds;

class AnalysisEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        vsp::initialise();
        velqa::setBpmDetectionRange (75, 150);
        velqa::buildSquareRootTable();
        velqa::installCodecFormats();
        tracks_db::registerRekordboxExports();
    }

    void TearDown() override
    {
        tracks::setRkbGridReader ({});
        velqa::deleteAnalysisPool();
        velqa::MediaFormatManager::deleteInstance();
        velqa::releaseSquareRootTable();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new AnalysisEnvironment());

/** A click track: a 40 ms burst of pink noise on every beat after the lead-in, mono, made by sox
    in two steps (one beat, then repeated). */
struct ClickTrack
{
    const char* name;
    double bpm, leadIn;
    int beats;
};

bool makeClicks (const juce::File& folder, const ClickTrack& track, juce::File& made)
{
    const auto beat = folder.getChildFile (juce::String (track.name) + "-beat.wav");
    made = folder.getChildFile (juce::String (track.name) + ".wav");
    const auto rest = 60.0 / track.bpm - 0.04 - track.leadIn;
    juce::ChildProcess one, all;
    const juce::StringArray first { "sox", "-n", "-r", "44100", "-c", "1", "-b", "16", beat.getFullPathName(),
                                    "synth", "0.04", "pinknoise",
                                    "fade", "q", "0.002", "0.04", "0.035", "pad", juce::String (track.leadIn, 6), juce::String (rest, 6) };
    if (! one.start (first) || ! one.waitForProcessToFinish (30000) || one.getExitCode() != 0)
        return false;
    // The lead-in stands before every beat, so each beat keeps the period.
    const juce::StringArray repeat { "sox", beat.getFullPathName(), made.getFullPathName(), "repeat", juce::String (track.beats - 1) };
    const bool ok = all.start (repeat) && all.waitForProcessToFinish (30000) && all.getExitCode() == 0;
    beat.deleteFile();
    return ok && made.existsAsFile();
}

/** The beats (or bars) of a grid from its first beat to the end, one by one: each the grid's
    next one at or after a millisecond past the one before. */
std::vector<double> beatsOf (const tracks::BeatGridBase& grid, double endMs, std::uint8_t resolution)
{
    std::vector<double> beats;
    double position = grid.getFirstBeat (0.0) - 1.0;
    while (beats.size() < 100000)
    {
        const double next = grid.getNextBeat (position, resolution, 0.0);
        if (! (next >= position) || next > endMs)
            break;
        beats.push_back (next);
        position = next + 1.0;
    }
    return beats;
}

} // namespace

TEST (RekordboxAnalysed, GridsTheAnalysisFindsOnClickTracksComeBackBeatForBeatAndBarForBar)
{
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());

    // Tempos that are not whole in the analysis's eyes, first beats that fall between
    // milliseconds, and bars that start on the first, second or later beat.
    const ClickTrack specs[] = {
        { "steady 120", 120.0, 0.0, 60 },
        { "late 128", 128.0, 0.253, 64 },
        { "quick 140", 140.0, 0.0, 140 },
    };

    std::vector<core::Ref<tracks_db::CollectionTrack>> tracks;
    std::vector<std::unique_ptr<tracks::BeatGridBase>> found;
    std::vector<double> lengths;

    for (const auto& spec : specs)
    {
        juce::File file;
        ASSERT_TRUE (makeClicks (folder, spec, file)) << spec.name;

        const auto id = static_cast<std::uint64_t> (tracks.size() + 1);
        core::Ref<tracks_db::CollectionTrack> track (new tracks_db::CollectionTrack (lube::Id (id), spec.name));
        track->setValue (Ids::fullpath, lube::Value (file.getFullPathName()));
        velqa::AnalysisTask analysis (nullptr, track, velqa::AnalysisTask::defaultUserFlags);
        analysis.start (nullptr);

        const auto result = track->getAnalysisResult (false);
        ASSERT_NE (result, nullptr) << spec.name;
        ASSERT_TRUE (result->hasBeatGrid()) << spec.name;
        EXPECT_NEAR (result->getTempo(), spec.bpm, 0.05) << spec.name;
        // The collection shows the analysed tempo as the track's BPM, which AverageBpm writes.
        if (! track->getValue (Ids::bpm).isDefined())
            track->setValue (Ids::bpm, lube::Value (result->getTempo()));

        std::unique_ptr<tracks::BeatGridBase> grid;
        result->copyBeatGrid (grid);
        ASSERT_NE (grid, nullptr) << spec.name;
        ASSERT_FALSE (grid->isEmpty()) << spec.name;
        found.push_back (std::move (grid));
        lengths.push_back (result->getLength() * 1000.0);
        tracks.push_back (track);
    }

    tracks::RkbExportSource source;
    source.numTracks = static_cast<int> (tracks.size());
    source.getTrack = [&tracks] (int i) { return core::Ref<tracks::Track> (tracks[static_cast<std::size_t> (i)].get()); };
    source.playlists = { "ROOT", true, { { "Crates", true, { { "Clicks", false, {}, { 3, 1, 2, 1 } } }, {} } }, {} };
    source.smartPlaylists = { "Smartlists", true, {}, {} };

    const auto target = folder.getChildFile ("main.xml");
    tracks::RkbExportCounts counts;
    juce::String error;
    ASSERT_TRUE (tracks::writeRkbExport (target, { "Zindo", "1.0", "Brelvox Corporation" }, source, {}, counts, error)) << error;
    EXPECT_EQ (counts.tracks, 3);

    tracks::LibraryReadingPause::setMilliseconds (0);
    tracks::RkbLibrary library;
    tracks::RkbLibraryReader reader (library);
    ASSERT_TRUE (reader.open (target) && reader.read()) << reader.getFailure().describe();
    ASSERT_EQ (library.getTracks().size(), tracks.size());

    for (std::size_t i = 0; i < tracks.size(); ++i)
    {
        const auto& model = *library.getTracks()[i];
        const auto& name = specs[i].name;
        EXPECT_EQ (model.id, static_cast<std::int64_t> (i + 1)) << name;
        EXPECT_EQ (model.name, name);
        EXPECT_EQ (model.location, tracks[i]->getValue (Ids::fullpath).toString()) << name;
        EXPECT_NEAR (model.bpm, found[i]->getBpm (0.0), 0.005) << name;

        const auto& original = *found[i];
        const auto read = model.makeBeatGrid();
        ASSERT_NE (read, nullptr) << name;
        ASSERT_FALSE (read->isEmpty()) << name << "\n" << target.loadFileAsString();
        EXPECT_NEAR (read->getFirstBeat (0.0), original.getFirstBeat (0.0), 1.0) << name;
        EXPECT_NEAR (read->getMasterDownBeatPosition (0.0), original.getMasterDownBeatPosition (0.0), 1.0) << name;

        for (const auto resolution : { tracks::BeatResolution::beat, tracks::BeatResolution::bar })
        {
            const auto want = beatsOf (original, lengths[i], resolution);
            const auto got = beatsOf (*read, lengths[i], resolution);
            ASSERT_GT (want.size(), 4u) << name;
            ASSERT_EQ (got.size(), want.size()) << name << (resolution == tracks::BeatResolution::bar ? " bars" : " beats");
            double worst = 0.0;
            for (std::size_t b = 0; b < want.size(); ++b)
                worst = std::max (worst, std::abs (got[b] - want[b]));
            std::cout << name << (resolution == tracks::BeatResolution::bar ? ": bars " : ": beats ") << got.size() << ", off by up to "
                      << worst << " ms" << std::endl;
            EXPECT_LE (worst, 1.0) << name << (resolution == tracks::BeatResolution::bar ? ": bars" : ": beats") << " off by up to "
                                   << worst << " ms\n" << target.loadFileAsString();
        }
    }

    // The nested playlist keeps its entries in order, a track listed twice twice.
    ASSERT_EQ (library.getRootPlaylists().size(), 2u);
    const auto& crates = *library.getRootPlaylists()[0];
    ASSERT_EQ (crates.children.size(), 1u);
    std::vector<std::int64_t> entries;
    for (const auto& entry : crates.children[0]->tracks)
        entries.push_back (entry->id);
    EXPECT_EQ (entries, (std::vector<std::int64_t> { 3, 1, 2, 1 }));

    folder.deleteRecursively();
}
