#include "tracks/xmltracks/rekordbox/RkbExport.h"
#include "tracks/xmltracks/rekordbox/RkbLibraryReader.h"

#include "tracks/ComposedBeatGrid.h"
#include "tracks/CueLoops.h"
#include "tracks/StraightBeatGrid.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using namespace tracks;

namespace
{
namespace Ids = TrackPropertyIds;

/** A track whose properties and cue points live in the object: the export's input. */
class ExportTrack : public Track
{
public:
    ExportTrack (std::int64_t rowId, const juce::String& title) : Track (nullptr), id (rowId)
    {
        values[Ids::name] = lube::Value (title);
        values[Ids::duration] = lube::Value (300000.0);
    }

    lube::Id getId() const override { return lube::Id (static_cast<std::uint64_t> (id)); }
    void getDisplayText (juce::String& text) const override { text = {}; }
    bool isPropertyEditable (lube::Id) const override { return true; }
    const lube::Value& getValue (lube::Id property) const override
    {
        const auto it = values.find (property);
        return it != values.end() ? it->second : getUndefinedValue();
    }
    bool doSetValue (lube::Id property, const lube::Value& value) override
    {
        values[property] = value;
        return true;
    }
    core::Ref<CueLoops> getCueLoops() const override { return cues; }

    std::int64_t id;
    std::map<lube::Id, lube::Value> values;
    core::Ref<CueLoops> cues { new CueLoops() };
    std::unique_ptr<BeatGridBase> grid;
};

struct Exported
{
    juce::TemporaryFile folderName;
    juce::File folder, target;
    std::vector<core::Ref<ExportTrack>> tracks;

    Exported()
    {
        folder = folderName.getFile();
        folder.createDirectory();
        target = folder.getChildFile ("main.xml");
        setRkbGridReader ([] (const core::Ref<Track>& track) -> std::unique_ptr<BeatGridBase>
                          {
                              const auto* own = dynamic_cast<const ExportTrack*> (track.get());
                              return own != nullptr && own->grid != nullptr ? own->grid->clone() : nullptr;
                          });
    }

    ~Exported()
    {
        setRkbGridReader ({});
        folder.deleteRecursively();
    }

    ExportTrack& add (const juce::String& title)
    {
        tracks.push_back (core::Ref<ExportTrack> (new ExportTrack (static_cast<std::int64_t> (tracks.size() + 1), title)));
        return *tracks.back();
    }

    bool write (const RkbExportProgress& progress = {}, juce::String* errorOut = nullptr)
    {
        RkbExportSource source;
        source.numTracks = static_cast<int> (tracks.size());
        source.getTrack = [this] (int i) { return core::Ref<Track> (tracks[static_cast<std::size_t> (i)].get()); };
        source.playlists.folder = true;
        source.smartPlaylists = { "Smart", true, {}, {} };
        RkbExportCounts counts;
        juce::String error;
        const auto written = writeRkbExport (target, { "Zindo", "1.0", "Brelvox Corporation" }, source, progress, counts, error);
        if (errorOut != nullptr)
            *errorOut = error;
        return written;
    }

    void readBack (RkbLibrary& library) const
    {
        LibraryReadingPause::setMilliseconds (0);
        RkbLibraryReader reader (library);
        ASSERT_TRUE (reader.open (target) && reader.read()) << reader.getFailure().describe();
    }

    std::vector<juce::String> files() const
    {
        std::vector<juce::String> names;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*"))
            names.push_back (file.getFileName());
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, ".*"))
            names.push_back (file.getFileName());
        return names;
    }
};

std::unique_ptr<BeatGridBase> straightGrid (double bpm, double firstBeat, int downbeatIndex)
{
    auto grid = std::make_unique<StraightBeatGrid> (bpm, firstBeat, 300000.0, firstBeat);
    grid->setMasterDownBeat (firstBeat + downbeatIndex * 60000.0 / bpm);
    return grid;
}
} // namespace

TEST (RekordboxExport, CuePointsAndLoopsAreWrittenWithTheFirstThreeTwiceAndReadBackOnceEachInOrder)
{
    Exported exported;
    auto& track = exported.add ("marks");
    track.cues->set (10, 1000.0, 3000.0);
    track.cues->setCue (14, 12345.0);
    track.cues->setCue (9, 500.0);
    track.cues->setName (9, "Drop");
    track.cues->setCue (24, 99000.0);
    track.cues->setCue (3, 77000.0);  // below the imported indexes: not written
    ASSERT_TRUE (exported.write());

    const auto text = exported.target.loadFileAsString();
    EXPECT_TRUE (text.contains ("<POSITION_MARK Type=\"0\" Start=\"0.5\" Name=\"Drop\" Num=\"-1\"/>\n"
                                "      <POSITION_MARK Type=\"0\" Start=\"0.5\" Name=\"Drop\" Num=\"0\"/>\n"
                                "      <POSITION_MARK Type=\"4\" Start=\"1\" End=\"3\" Num=\"-1\"/>\n"
                                "      <POSITION_MARK Type=\"4\" Start=\"1\" End=\"3\" Num=\"1\"/>\n"
                                "      <POSITION_MARK Type=\"0\" Start=\"12.345\" Num=\"-1\"/>\n"
                                "      <POSITION_MARK Type=\"0\" Start=\"99\" Num=\"-1\"/>\n"))
        << text;
    EXPECT_FALSE (text.contains ("77")) << text;

    // Read back: the hot cues that repeat a memory cue are that cue, so four points come back
    // (not seven), in their order, from index 9 on.
    RkbLibrary library;
    exported.readBack (library);
    ASSERT_EQ (library.getTracks().size(), 1u);
    CueLoops cues;
    library.getTracks().front()->fillCueLoops (cues);
    std::vector<std::pair<int, std::pair<double, double>>> read;
    const std::vector<std::pair<int, std::pair<double, double>>> written { { 9, { 500.0, 500.0 } },
                                                                            { 10, { 1000.0, 3000.0 } },
                                                                            { 11, { 12345.0, 12345.0 } },
                                                                            { 12, { 99000.0, 99000.0 } } };
    for (int i = 0; i < CueLoops::maxPoints; ++i)
    {
        CueLoops::Entry entry;
        if (cues.get (i, entry))
            read.push_back ({ i, { entry.inMs, entry.outMs } });
    }
    EXPECT_EQ (read, written);
}

TEST (RekordboxExport, StraightAndComposedGridsComeBackWithTheSameBeats)
{
    Exported exported;
    for (int downbeat = 0; downbeat < 4; ++downbeat)
    {
        auto& track = exported.add ("straight " + juce::String (downbeat));
        track.values[Ids::bpm] = lube::Value (120.0);
        track.grid = straightGrid (120.0, 25.0, downbeat);
    }

    auto& changing = exported.add ("changing");
    changing.values[Ids::bpm] = lube::Value (122.0);
    auto composed = std::make_unique<ComposedBeatGrid> (120.0, 300000.0);
    composed->addSubGrid (straightGrid (120.0, 0.0, 0));
    composed->addSubGrid (straightGrid (124.0, 60000.0, 2));
    changing.grid = std::move (composed);

    ASSERT_TRUE (exported.write());
    const auto text = exported.target.loadFileAsString();
    for (const auto* battito : { "Battito=\"1\"", "Battito=\"4\"", "Battito=\"3\"", "Battito=\"2\"" })
        EXPECT_TRUE (text.contains (juce::String ("<TEMPO Inizio=\"0.025\" Bpm=\"120\" ") + battito)) << battito;
    EXPECT_TRUE (text.contains ("<TEMPO Inizio=\"60\" Bpm=\"124\" Battito=\"3\"/>")) << text;

    RkbLibrary library;
    exported.readBack (library);
    ASSERT_EQ (library.getTracks().size(), 5u);

    for (std::size_t i = 0; i < 5; ++i)
    {
        const auto& original = *exported.tracks[i]->grid;
        const auto read = library.getTracks()[i]->makeBeatGrid();
        for (const double at : { 100.0, 30000.0, 59990.0, 60010.0, 200000.0 })
        {
            EXPECT_NEAR (read->getNextBeat (at, BeatResolution::beat, 0.0), original.getNextBeat (at, BeatResolution::beat, 0.0), 1.0)
                << i << " at " << at;
            EXPECT_NEAR (read->getMasterDownBeatPosition (at), original.getMasterDownBeatPosition (at), 1.0) << i << " at " << at;
        }
    }
}

TEST (RekordboxExport, AStoppedExportLeavesTheTargetAsItWasAndNoTemporaryFile)
{
    for (const bool existed : { false, true })
    {
        Exported exported;
        for (int i = 0; i < 100; ++i)
            exported.add ("t" + juce::String (i));

        const std::string earlier ("<earlier export/>\n");
        if (existed)
            exported.target.replaceWithData (earlier.data(), earlier.size());

        int asked = 0;
        RkbExportProgress progress;
        progress.shouldStop = [&asked] { return ++asked > 50; };
        juce::String error;
        EXPECT_FALSE (exported.write (progress, &error));
        EXPECT_EQ (error, "stopped");

        if (existed)
        {
            EXPECT_EQ (exported.target.loadFileAsString().toStdString(), earlier);
            EXPECT_EQ (exported.files(), std::vector<juce::String> { "main.xml" });
        }
        else
            EXPECT_TRUE (exported.files().empty());
    }

    // A folder that does not exist is a failure with its reason, and nothing is made.
    Exported exported;
    exported.add ("x");
    exported.target = exported.folder.getChildFile ("missing/main.xml");
    juce::String error;
    EXPECT_FALSE (exported.write ({}, &error));
    EXPECT_TRUE (error.contains ("missing")) << error;
}

TEST (RekordboxExport, TheTargetIsTheCollectionFileWithXmlInPlaceOfItsExtension)
{
    EXPECT_EQ (rkbExportTargetFor (juce::File ("/home/u/Music/main.zindodb")), juce::File ("/home/u/Music/main.xml"));
    EXPECT_EQ (rkbExportTargetFor (juce::File ("/home/u/my.collection.zindodb")), juce::File ("/home/u/my.collection.xml"));
}
