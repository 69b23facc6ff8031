#include "vmod/Migration.h"

#include "core/OutsideText.h"
#include "legacy/CollectionReader.h"
#include "legacy/Peak.h"
#include "legacy/VlkFinder.h"
#include "stuff/Command.h"
#include "lube/types/IndexSelection.h"
#include "lube/types/ObjectType.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/Node.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeRows.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/Albums.h"
#include "tracks-db/AnalysisDocument.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTrackTagger.h"
#include "tracks-db/MusicRecords.h"
#include "tracks-db/RepositorySchemes.h"
#include "vmod/CollectionBackup.h"
#include "tracks/CueLoops.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/commands/PlaylistCommands.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

namespace vmod
{

namespace ids = tracks::TrackPropertyIds;

namespace
{
// Properties the track model names only by number.
constexpr lube::Id lastPlayedProperty = 52, addTimeProperty = 57, analysisStatusProperty = 54;
} // namespace

//==============================================================================
MigrationTarget::~MigrationTarget()
{
    node = nullptr;
    repository = nullptr;
    root = {};
    collection = nullptr;
}

bool MigrationTarget::bind (const juce::File& targetFile)
{
    authority = targetFile.getFullPathName();

    if (targetFile == juce::File() || ! targetFile.getParentDirectory().createDirectory().wasOk())
        return false;

    collection = tracks_db::Collection::create (targetFile);

    if (collection == nullptr)
        return false;

    repository = collection->getRepository();
    root = collection->getRootPathUri();
    node = collection->getRootNode();
    return repository != nullptr && ! root.isEmpty() && node != nullptr;
}

//==============================================================================
ImportStep::ImportStep (const juce::String& name, bool showWindow, ImportContext& c) : vice::Step (name, showWindow), context (c) {}

bool ImportStep::perform (vice::ProgressReporter& reporter) { return perform (context, reporter); }

namespace
{
/** What one older location's peak file gave. */
struct FoundPeaks
{
    legacy::PeakFileContents contents;
    /** The analysis file written for it, when one was. */
    juce::File analysis;
    bool read = false, written = false;
};

bool writeAnalysis (tracks_db::NewAnalysisFiles& files, const juce::File& file, const juce::String& source,
                    const legacy::PeakFileContents& contents)
{
    // Made, written and dropped on this thread: nobody hears of its changes.
    tracks_db::AnalysisResult result { tracks_db::AnalysisResult::Unobserved() };
    result.setTempo (contents.tempo);
    result.setGainDb ((float) contents.gain);
    // The older programs' length: peaks times milliseconds per peak, as they wrote it.
    result.setLength ((double) contents.peakCount * contents.grain);

    if (contents.peakCount > 0)
    {
        const std::vector<std::uint8_t> silent ((size_t) contents.peakCount, 0);
        const std::uint8_t* channels[tracks_db::AnalysisResult::peakChannels] {};

        for (auto& channel : channels)
            channel = silent.data();

        channels[0] = contents.channel0.data();
        channels[1] = contents.channel1.data();
        result.setPeaks (channels, contents.peakCount, contents.grain);
    }

    return files.write (file, source, result);
}

/** Finds and reads the track's peak file and writes its analysis beside it unless there is one
    already; keeps only what the row takes over. Any thread. */
void readAndWrite (obsolete::VlkFinder& finder, tracks_db::NewAnalysisFiles& files, const juce::String& path, FoundPeaks& found)
{
    const auto peakFile = finder.findPeakFile (path);

    if (peakFile == juce::File() || ! found.contents.load (peakFile))
        return;

    found.read = true;
    const auto analysis = peakFile.getSiblingFile (peakFile.getFileNameWithoutExtension() + tracks_db::AnalysisDocument::fileExtension);

    if (! analysis.exists() && writeAnalysis (files, analysis, path, found.contents))
    {
        found.analysis = analysis;
        found.written = true;
    }

    std::vector<std::uint8_t>().swap (found.contents.channel0);
    std::vector<std::uint8_t>().swap (found.contents.channel1);
    std::vector<std::uint16_t>().swap (found.contents.peakPairs);
}
} // namespace

//==============================================================================
/** The peak files of the older locations, read on one thread of its own while the tracks are
    added and their properties taken over, each new analysis file written beside its peak file.
    The analyses step takes what a row's location found; a file written for a location that no
    row took, or by a migration that did not get as far as marking its rows, is deleted again
    (it was made by this run and nothing else knows it). */
class PeakFileReadAhead
{
public:
    PeakFileReadAhead (obsolete::VlkFinder& peakFinder, const juce::StringArray& olderLocations) : finder (peakFinder)
    {
        for (const auto& location : olderLocations)
            if (index.emplace (location, (int) locations.size()).second)
                locations.push_back (location);

        found.resize (locations.size());
        // One writer: the files go into one folder, whose updates the system makes one at a
        // time anyway.
        worker = std::thread ([this] { run(); });
    }

    ~PeakFileReadAhead()
    {
        stop();

        if (! kept)
            for (auto& f : found)
                forget (f);
    }

    /** Waits until every location was looked at, reporting how many were. */
    void waitForAll (vice::ProgressReporter& reporter)
    {
        const auto total = (int) locations.size();

        while (! allDone.wait (50))
            reporter.setProgress (done.load(), total);

        stop();
    }

    /** What the location found, for its row; null when the location was not among the older
        ones. Once waitForAll returned. */
    FoundPeaks* take (const juce::String& location)
    {
        const auto at = index.find (location);

        if (at == index.end())
            return nullptr;

        taken.insert (at->second);
        return &found[(size_t) at->second];
    }

    /** Deletes the files written for locations that no row took. */
    void forgetUntaken()
    {
        for (size_t i = 0; i < found.size(); ++i)
            if (taken.count ((int) i) == 0)
                forget (found[i]);
    }

    /** Whether every file written by the reading was synced to its disk. Once waitForAll
        returned. */
    bool wasSynced() const noexcept { return synced; }

    /** The files written stay, whatever happens to the run afterwards (its rows are marked). */
    void keep() noexcept { kept = true; }

    tracks_db::NewAnalysisFiles files;

private:
    void run()
    {
        for (size_t i = 0; i < locations.size() && ! stopping.load(); ++i)
        {
            readAndWrite (finder, files, locations[i], found[i]);
            ++done;
        }

        // Made durable here, while the other steps go on, rather than when the rows wait for it.
        if (! stopping.load())
            synced = files.finish();

        allDone.signal();
    }

    void stop()
    {
        stopping = true;

        if (worker.joinable())
            worker.join();
    }

    static void forget (FoundPeaks& f)
    {
        if (f.written)
            f.analysis.deleteFile();

        f.written = false;
    }

    obsolete::VlkFinder& finder;
    std::vector<juce::String> locations;
    std::unordered_map<juce::String, int> index;
    std::vector<FoundPeaks> found;
    std::set<int> taken;
    std::atomic<int> done { 0 };
    std::atomic<bool> stopping { false };
    bool synced = false; // written by the worker before allDone is signalled
    juce::WaitableEvent allDone;
    std::thread worker;
    bool kept = false;
};

ImportContext::ImportContext (MigrationTarget& migrationTarget, std::unique_ptr<legacy::CollectionReader> olderReader)
    : target (migrationTarget), reader (std::move (olderReader))
{
}

ImportContext::~ImportContext() = default;

namespace
{
core::Ref<tracks_db::CollectionTrack> rowOf (ImportContext& context, lube::Id id)
{
    auto track = context.target.collection->findTrack (id);
    return core::Ref<tracks_db::CollectionTrack> (dynamic_cast<tracks_db::CollectionTrack*> (track.get()));
}

/** Calls the function for each added row that is still there, holding the message thread's
    lock for a slice of rows at a time (a step on its window's worker waits for the lock once a
    slice, not once a row), and reports the progress once a slice. */
template <typename Function>
void forRowsInSlices (ImportContext& c, vice::ProgressReporter* reporter, Function&& function)
{
    constexpr int slice = 256;
    const auto total = c.addedRows.size();

    for (int first = 0; first < total; first += slice)
    {
        if (reporter != nullptr)
            reporter->setProgress (first, total);

        const juce::MessageManagerLock lock;

        for (int i = first; i < juce::jmin (total, first + slice); ++i)
            if (const auto row = rowOf (c, c.addedRows.getId (i)))
                function (i, *row);
    }
}

/** Values of a property's own type, made as the collection reads its columns. */
lube::Value textValue (lube::Id property, const juce::String& text)
{
    const auto utf8 = text.toStdString();
    tracks_db::MusicCell cell;
    cell.bytes = utf8.data();
    cell.length = (int) utf8.size();
    cell.hasBytes = true;
    return tracks_db::valueOfMusicCell (property, cell);
}

lube::Value integerValue (lube::Id property, std::int64_t number)
{
    tracks_db::MusicCell cell;
    cell.bits = (std::uint64_t) number;
    return tracks_db::valueOfMusicCell (property, cell);
}

lube::Value realValue (lube::Id property, double number)
{
    tracks_db::MusicCell cell;
    std::memcpy (&cell.bits, &number, sizeof (number));
    return tracks_db::valueOfMusicCell (property, cell);
}

/** Sets the value when it differs from the row's; true when it did. */
bool setIfDifferent (tracks_db::CollectionTrack& row, lube::Id property, const lube::Value& value)
{
    // Case-blind texts compare equal across a change of case, which is still a change here.
    const auto& current = row.getValue (property);
    if (current == value && current.toString() == value.toString())
        return false;

    return row.setValue (property, value);
}

//==============================================================================
class LoadingStep final : public ImportStep
{
public:
    LoadingStep (bool window, ImportContext& c) : ImportStep (TRANS ("Loading Tracks"), window, c) {}

    bool perform (ImportContext& c, vice::ProgressReporter& reporter) override
    {
        reporter.setProgress (-1.0);
        const bool loaded = c.reader->load();
        c.counts.tracksRead = (int) c.reader->getTrackRecords().size();
        c.counts.playlistsRead = (int) c.reader->getPlaylistRecords().size();

        // The peak files are read from now on, while the next steps run.
        if (loaded)
            if (auto* finder = obsolete::VlkFinder::getInstance())
                c.readAhead = std::make_unique<PeakFileReadAhead> (*finder, c.reader->getLocations());

        return loaded;
    }
};

class AddingStep final : public ImportStep
{
public:
    AddingStep (ImportContext& c) : ImportStep (TRANS ("Adding Tracks"), false, c) {}

    bool perform (ImportContext& c, vice::ProgressReporter&) override
    {
        // Only paths of this system: a drive-letter path ("C:/Music/a.mp3") or another
        // relative one names a file of the machine the older file came from, never one below
        // the folder the migration runs in.
        juce::StringArray locations;
        for (const auto& location : c.reader->getLocations())
        {
            if (! juce::File::isAbsolutePath (location) || ! juce::File (location).existsAsFile())
                ++c.counts.missingFiles;
            if (juce::File::isAbsolutePath (location))
                locations.add (location);
        }

        if (locations.isEmpty())
            return true;

        auto* provider = stuff::getNodeCommandProvider();

        if (provider == nullptr)
            return false;

        auto command = provider->getImportFilesCommand (c.target.root, locations);

        // Every older file missing here: nothing to add, and nothing failed.
        if (command == nullptr)
            return c.counts.missingFiles == c.reader->getLocations().size();

        const auto result = command->execute();

        if (result == nullptr || ! result->isOk())
            return false;

        if (auto* move = dynamic_cast<stuff::MoveCommand*> (command.get()))
            c.addedRows.merge (move->getCreatedIds());

        c.counts.tracksAdded = c.addedRows.size();
        return true;
    }
};

class PairingStep final : public ImportStep
{
public:
    PairingStep (bool window, ImportContext& c) : ImportStep (TRANS ("Pairing Tracks"), window, c) {}

    bool perform (ImportContext& c, vice::ProgressReporter& reporter) override
    {
        const auto total = c.addedRows.size();
        std::vector<juce::String> paths ((size_t) total);

        forRowsInSlices (c, &reporter, [&] (int i, tracks_db::CollectionTrack& row)
        {
            paths[(size_t) i] = row.getValue (ids::fullpath).toString().replaceCharacter ('\\', '/');
        });

        for (int i = 0; i < total; ++i)
        {
            const auto id = c.addedRows.getId (i);
            const auto older = c.reader->findTrackId (paths[(size_t) i]);
            c.rowByOlderId[older] = id;
            c.olderIdByRow[id] = older;
            c.recordByRow[id] = c.reader->findTrackRecordOf (paths[(size_t) i]);

            if (older != 0)
                ++c.counts.tracksPaired;
        }

        return true;
    }
};

core::Ref<stuff::Node> childNamed (const stuff::Uri& parent, const juce::String& name)
{
    auto node = stuff::findNode (parent);

    if (node == nullptr)
        return nullptr;

    node->loadChildren();

    for (int i = 0; i < node->getNumChildren(); ++i)
        if (auto child = node->getChildAt (i); child != nullptr && child->getName() == name)
            return child;

    return nullptr;
}

/** Where each row stands in the Music list, read once for all lists. */
std::unordered_map<std::uint64_t, int> positionsOf (const core::Ref<stuff::NodeRows>& music)
{
    std::unordered_map<std::uint64_t, int> positions;

    for (int i = 0; music != nullptr && i < music->getSize(); ++i)
        if (const auto* row = music->getRow (i))
            positions.emplace (row->getId().getValue(), i);

    return positions;
}

std::vector<lube::IdSelection> runsInOrder (const lube::IdSelection& ids, const std::unordered_map<std::uint64_t, int>& positions)
{
    std::vector<lube::IdSelection> runs;
    int previous = -1;

    for (int i = 0; i < ids.size(); ++i)
    {
        const auto found = positions.find (ids.getId (i).getValue());

        if (found == positions.end())
            continue;

        if (runs.empty() || found->second <= previous)
            runs.emplace_back();

        runs.back().add (ids.getId (i));
        previous = found->second;
    }

    return runs;
}

/** The target's connection commits without syncing for the guard's life (SQLite's "NORMAL"
    in write-ahead-log mode: a commit stays whole, and the log is synced by the next full
    commit), then syncs every commit again. */
class RelaxedSync
{
public:
    explicit RelaxedSync (tracks_db::Collection& collection)
        : repository (collection.getCollectionRepository())
    {
        if (repository != nullptr)
            repository->getDatabase().exec ("PRAGMA synchronous = NORMAL;");
    }

    ~RelaxedSync()
    {
        // The checkpoint syncs the log before it copies it into the file, and the file after.
        if (repository != nullptr)
        {
            repository->getDatabase().exec ("PRAGMA synchronous = FULL;");
            repository->getDatabase().exec ("PRAGMA wal_checkpoint(PASSIVE);");
        }
    }

private:
    tracks_db::CollectionRepository* repository;

    JUCE_DECLARE_NON_COPYABLE (RelaxedSync)
};

class PlaylistStep final : public ImportStep
{
public:
    PlaylistStep (ImportContext& c) : ImportStep (TRANS ("Rebuilding Track Lists"), false, c) {}

    bool perform (ImportContext& c, vice::ProgressReporter&) override
    {
        const auto& records = c.reader->getPlaylistRecords();

        if (records.empty())
            return true;

        const auto playlists = c.target.collection->getPlaylistsUri();
        auto migrated = childNamed (playlists, "Migrated");

        if (migrated == nullptr)
        {
            tracks::CreatePlaylistFolderCommand folder (playlists, "Migrated");
            const auto made = folder.execute();

            if (made == nullptr || ! made->isOk())
                return false;

            migrated = stuff::findNode (folder.getCreatedUri());

            if (migrated == nullptr)
                return false;
        }

        // A list migrated before (a merge into the same collection) is not made twice.
        migrated->loadChildren();
        juce::StringArray before;

        for (int i = 0; i < migrated->getNumChildren(); ++i)
            if (auto child = migrated->getChildAt (i))
                before.add (child->getName());

        const auto migratedUri = migrated->getUri();
        const auto musicUri = c.target.collection->getRootUri();
        const auto positions = positionsOf (c.target.collection->getMusicRows());

        for (const auto& record : records)
        {
            if (before.contains (record.name))
                continue;

            tracks::CreatePlaylistCommand create (migratedUri, record.name);
            const auto made = create.execute();

            if (made == nullptr || ! made->isOk())
                continue;

            ++c.counts.playlistsMade;
            lube::IdSelection rows;

            for (const auto older : record.trackIds)
                if (const auto found = c.rowByOlderId.find (older); found != c.rowByOlderId.end() && older != 0 && found->second.isValid())
                    rows.add (found->second);

            // Into the first list of the name: a second older list of a name already made here
            // adds its tracks to it, whatever name the creation gave the new one.
            auto list = childNamed (migratedUri, record.name);
            auto* provider = stuff::getNodeCommandProvider();
            auto* pool = stuff::DragAndDropDataPool::getInstance();

            if (rows.isEmpty() || list == nullptr || provider == nullptr || pool == nullptr)
                continue;

            // A drop takes its rows in the Music list's order: the list's own order is kept by
            // dropping it in runs that follow that order.
            for (const auto& run : runsInOrder (rows, positions))
            {
                const stuff::Uri selected (musicUri, stuff::IdSelectionQuery (run));
                const auto key = pool->add (lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>, selected));

                if (auto drop = provider->getDropCommand (*list, key, 16, -1))
                    if (const auto dropped = drop->execute(); dropped != nullptr && dropped->isOk())
                        c.counts.playlistEntries += run.size();
            }
        }

        return true;
    }
};

class PropertiesStep final : public ImportStep
{
public:
    PropertiesStep (bool window, ImportContext& c) : ImportStep (TRANS ("Updating Track Properties"), window, c) {}

    bool perform (ImportContext& c, vice::ProgressReporter& reporter) override
    {
        // No row changed here reaches its file's tags, from the first row on.
        const tracks_db::CollectionTrackTagger::ScopedSuppression noTags;
        forRowsInSlices (c, &reporter, [&] (int i, tracks_db::CollectionTrack& row)
        {
            const auto own = c.recordByRow.find (c.addedRows.getId (i));

            if (own != c.recordByRow.end() && own->second != nullptr)
                takeOver (row, *own->second, c.counts);
        });

        return true;
    }

private:
    static void takeOver (tracks_db::CollectionTrack& row, const legacy::TrackRecord& r, MigrationCounts& counts)
    {
        auto set = [&] (lube::Id property, const lube::Value& value)
        {
            if (setIfDifferent (row, property, value))
                ++counts.propertiesSet;
        };
        auto text = [&] (lube::Id property, const std::optional<juce::String>& field)
        {
            if (field)
                set (property, textValue (property, *field));
        };
        auto integer = [&] (lube::Id property, const std::optional<std::int64_t>& field)
        {
            if (field)
                set (property, integerValue (property, *field));
        };
        auto int32 = [&] (lube::Id property, const std::optional<std::int32_t>& field)
        {
            if (field)
                set (property, integerValue (property, *field));
        };
        auto real = [&] (lube::Id property, const std::optional<double>& field)
        {
            if (field)
                set (property, realValue (property, *field));
        };

        text (ids::name, r.name);
        text (ids::artist, r.artist);
        text (ids::album, r.album);
        text (ids::genre, r.genre);
        text (ids::comments, r.comments);
        int32 (ids::year, r.year);
        int32 (ids::rating, r.rating);
        int32 (ids::counter, r.counter);
        real (ids::bpm, r.bpm);
        int32 (ids::track, r.trackNumber);
        text (ids::remixedBy, r.remixedBy);
        text (ids::producer, r.producer);
        text (ids::label, r.label);
        text (ids::key, r.key);
        text (ids::grouping, r.grouping);
        integer (lastPlayedProperty, r.lastPlayed);
        integer (addTimeProperty, r.addTime);
        integer (ids::dateCreated, r.creationTime);
        integer (ids::dateModified, r.modificationTime);
        real (ids::duration, r.totalTime);
        real (ids::sampleRate, r.sampleRate);

        if (r.bitrate)
        {
            // Formats 1 and 2 are WAV and AIFF: their older "bitrate" was the bit depth.
            const auto format = (int) row.getValue (ids::fileType).toDouble();

            if (format == 1 || format == 2)
                set (ids::bitdepth, integerValue (ids::bitdepth, (std::int64_t) *r.bitrate));
            else
                set (ids::bitrate, integerValue (ids::bitrate, (std::int64_t) *r.bitrate));
        }

        if (r.startPosition.isNotEmpty() || r.locationSave.isNotEmpty() || r.loopSave.isNotEmpty())
        {
            const auto before = row.getCueLoops();
            auto cueLoops = before != nullptr ? tracks::CueLoops (*before) : tracks::CueLoops();

            const auto converted = convertCueText (r.startPosition, r.locationSave, r.loopSave, row.getValue (ids::bpm).toDouble(), cueLoops);
            counts.cuePoints += converted.cues;
            counts.loops += converted.loops;

            if (before == nullptr || before->compareTo (cueLoops) != 0)
                row.setCueLoops (cueLoops);
        }

        if (r.gainMedia != 0.0)
            set (ids::gainDb, realValue (ids::gainDb, r.gainMedia));
    }
};

class AnalysesStep final : public ImportStep
{
public:
    AnalysesStep (bool window, ImportContext& c) : ImportStep (TRANS ("Updating Track Analyses"), window, c) {}

    bool perform (ImportContext& c, vice::ProgressReporter& reporter) override
    {
        auto* finder = obsolete::VlkFinder::getInstance();
        const auto total = c.addedRows.size();

        if (finder == nullptr || total == 0 || c.readAhead == nullptr)
            return true;

        auto& readAhead = *c.readAhead;
        readAhead.waitForAll (reporter);

        // Each row's location as the older file gave it; a row whose path differs (none that
        // the pairing paired) is looked at here.
        std::vector<FoundPeaks*> found ((size_t) total, nullptr);
        std::vector<juce::String> others ((size_t) total);

        forRowsInSlices (c, nullptr, [&] (int i, tracks_db::CollectionTrack& row)
        {
            const auto path = row.getValue (ids::fullpath).toString();

            if ((found[(size_t) i] = readAhead.take (path)) == nullptr)
                others[(size_t) i] = path;
        });

        std::vector<FoundPeaks> own;
        own.reserve ((size_t) total);

        for (size_t i = 0; i < found.size(); ++i)
            if (found[i] == nullptr && others[i].isNotEmpty())
            {
                own.emplace_back();
                readAndWrite (*finder, readAhead.files, others[i], own.back());
                found[i] = &own.back();
            }

        readAhead.forgetUntaken();

        // The rows are marked only once every file written is on the disk: those of the reading
        // were synced by it, those written here (if any) now.
        if (! (readAhead.wasSynced() && readAhead.files.finish()))
        {
            for (auto& f : own)
                if (f.written)
                    f.analysis.deleteFile();

            c.failure = TRANS ("The analysis files could not be saved to the disk.");
            return false;
        }

        readAhead.keep();

        forRowsInSlices (c, nullptr, [&] (int i, tracks_db::CollectionTrack& row)
        {
            const auto* f = found[(size_t) i];

            if (f == nullptr || ! f->read)
                return;

            ++c.counts.peakFilesFound;

            if (f->written)
                ++c.counts.analysesWritten;

            takeOver (row, f->contents, c.counts);
        });

        return true;
    }

private:
    static void takeOver (tracks_db::CollectionTrack& row, const legacy::PeakFileContents& contents, MigrationCounts& counts)
    {
        const auto before = row.getCueLoops();
        auto cueLoops = before != nullptr ? tracks::CueLoops (*before) : tracks::CueLoops();

        // A peak file's point replaces whatever the cue text put at its index, its name too.
        if (contents.hasLoop)
        {
            cueLoops.set (0, contents.loopIn, contents.loopOut);
            cueLoops.setName (0, {});
            ++counts.loops;
        }

        for (const auto& [index, position] : contents.cues)
        {
            cueLoops.setCue (8 + index, position);
            cueLoops.setName (8 + index, {});
            ++counts.cuePoints;
        }

        if (before == nullptr || before->compareTo (cueLoops) != 0)
            row.setCueLoops (cueLoops);

        setIfDifferent (row, ids::bpm, realValue (ids::bpm, contents.tempo));
        setIfDifferent (row, ids::gainDb, realValue (ids::gainDb, contents.gain));
        setIfDifferent (row, analysisStatusProperty, textValue (analysisStatusProperty, "EX"));
    }
};

class QualitiesStep final : public ImportStep
{
public:
    QualitiesStep (bool window, ImportContext& c) : ImportStep (TRANS ("Updating Track Qualities"), window, c) {}

    bool perform (ImportContext& c, vice::ProgressReporter& reporter) override
    {
        forRowsInSlices (c, &reporter, [&] (int, tracks_db::CollectionTrack& row)
        {
            row.updateQuality();
            ++c.counts.qualitiesUpdated;
        });

        return true;
    }
};

class FinalStep final : public ImportStep
{
public:
    FinalStep (bool window, ImportContext& c) : ImportStep (TRANS ("Finishing"), window, c) {}

    bool perform (ImportContext& c, vice::ProgressReporter& reporter) override
    {
        reporter.setProgress (-1.0);
        const juce::MessageManagerLock lock;

        if (auto rows = c.target.collection->getAlbumsRows())
            if (auto* albums = dynamic_cast<tracks_db::Albums*> (rows.get()))
                albums->syncAlbums();

        return true;
    }
};

//==============================================================================
/** The fields of one line of cue text: each ends at a tab, a line feed or the end and holds at
    most 100 characters (the rest of a longer one starts the next field). */
class CueTextLines
{
public:
    explicit CueTextLines (const juce::String& text) : bytes (text.toStdString()) {}

    bool atEnd() const noexcept { return at >= bytes.size(); }

    /** The next field of the current line; empty at the line's end. */
    std::string field()
    {
        std::string out;

        while (at < bytes.size() && bytes[at] != '\t' && bytes[at] != '\n' && out.size() < 100)
            out.push_back (bytes[at++]);

        if (at < bytes.size() && bytes[at] == '\t')
            ++at;

        return out;
    }

    /** Skips what is left of the line, its line feed included. */
    void endLine()
    {
        while (at < bytes.size() && bytes[at] != '\n')
            ++at;

        if (at < bytes.size())
            ++at;
    }

private:
    std::string bytes;
    std::size_t at = 0;
};

juce::String utf8 (const std::string& bytes) { return core::utf8OrLatin1Text (bytes.data(), bytes.size()); }
} // namespace

CueTextCounts convertCueText (const juce::String& startPosition, const juce::String& locationSave, const juce::String& loopSave, double bpm,
                              tracks::CueLoops& cueLoops)
{
    CueTextCounts counts;

    if (startPosition.isNotEmpty())
    {
        cueLoops.setCue (8, (double) core::intFromText (startPosition));
        ++counts.cues;
    }

    int d = locationSave.length() - locationSave.removeCharacters ("\n").length();
    int e = loopSave.length() - loopSave.removeCharacters ("\n").length();

    if (d + e > 8)
    {
        if (d < e)
        {
            e = juce::jmax (4, 8 - d);
            d = 8 - e;
        }
        else
        {
            d = juce::jmax (4, 8 - e);
            e = 8 - d;
        }
    }

    int index = 9;
    CueTextLines cues (locationSave);

    for (int line = 0; line < d && ! cues.atEnd(); ++line, ++index)
    {
        const auto position = cues.field();
        const auto name = cues.field();
        cues.endLine();

        if (! position.empty() && position[0] != ' ')
        {
            cueLoops.setCue (index, (double) core::intFromText (utf8 (position)));
            cueLoops.setName (index, utf8 (name));
            ++counts.cues;
        }
    }

    CueTextLines loops (loopSave);

    for (; index - 9 < d + e && ! loops.atEnd(); ++index)
    {
        const auto in = (double) core::intFromText (utf8 (loops.field()));
        const auto end = utf8 (loops.field());
        loops.field();
        const auto name = utf8 (loops.field());
        loops.endLine();
        double out = core::doubleFromText (end);

        if (end.containsChar ('.'))
        {
            // A length in beats: without a tempo there is no length.
            if (bpm <= 0.0)
                continue;

            out = in + out * 60000.0 / bpm;
        }

        cueLoops.set (index, in, out);
        cueLoops.setName (index, name);
        ++counts.loops;
    }

    return counts;
}

//==============================================================================
namespace
{
void removeDatabaseFiles (const juce::File& file)
{
    for (const auto* suffix : { "", "-wal", "-shm", "-journal" })
        file.getSiblingFile (file.getFileName() + suffix).deleteFile();
}
} // namespace

core::Ref<Migration> Migration::create (const juce::File& targetFile, bool keepTarget)
{
    core::Ref<Migration> migration (new Migration());
    migration->finalFile = targetFile;

    const auto open = stuff::findExistingRepository (tracks_db::makeDatabaseKey (targetFile.getFullPathName()));
    if (targetFile == juce::File() || (open != nullptr && open->isOpen()))
        return migration->target.bind (targetFile) ? migration : nullptr;

    const auto staged = targetFile.getSiblingFile ("." + targetFile.getFileName() + ".migrating");
    // What a run killed part-way left: the next one starts again from the target.
    removeDatabaseFiles (staged);
    if (! targetFile.getParentDirectory().createDirectory().wasOk())
        return nullptr;

    if (keepTarget && targetFile.existsAsFile())
    {
        // Opened once by the program's own opening (refused for code of its own, damage or a
        // later format, and told so), then copied whole, what its log holds included.
        if (tracks_db::Collection::create (targetFile) == nullptr || ! copyDatabaseFile (targetFile, staged))
        {
            removeDatabaseFiles (staged);
            return nullptr;
        }
    }

    migration->stagedFile = staged;
    if (! migration->target.bind (staged))
    {
        migration->target = {};
        removeDatabaseFiles (staged);
        return nullptr;
    }
    return migration;
}

bool Migration::swapIn()
{
    if (stagedFile == juce::File())
        return true;

    // Closed first: every queued row written and the log moved into the file.
    target.node = nullptr;
    target.repository = nullptr;
    target.root = {};
    target.collection = nullptr;

    const auto log = stagedFile.getSiblingFile (stagedFile.getFileName() + "-wal");
    if (log.getSize() > 0)
    {
        failure = stagedFile.getFullPathName() + ": " + TRANS ("the migrated collection was not closed whole");
        return false;
    }
    // The target's own log, if a crash left one, belongs to the file being replaced.
    for (const auto* suffix : { "-wal", "-shm", "-journal" })
        finalFile.getSiblingFile (finalFile.getFileName() + suffix).deleteFile();

    // One rename: the target is either the old collection or the migrated one, never neither.
    if (std::rename (stagedFile.getFullPathName().toRawUTF8(), finalFile.getFullPathName().toRawUTF8()) != 0)
    {
        failure = finalFile.getFullPathName() + ": " + TRANS ("the migrated collection cannot be put in place") + " ("
                  + juce::String (std::strerror (errno)) + ")";
        return false;
    }
    removeDatabaseFiles (stagedFile);
    stagedFile = juce::File();
    return target.bind (finalFile);
}

Migration::~Migration()
{
    // A run that did not reach its end leaves the target as it was.
    if (stagedFile != juce::File())
    {
        target = {};
        removeDatabaseFiles (stagedFile);
    }
}


juce::StringArray Migration::getStepNames()
{
    return { "Loading Tracks", "Adding Tracks", "Pairing Tracks", "Rebuilding Track Lists", "Updating Track Properties",
             "Updating Track Analyses", "Updating Track Qualities", "Finishing" };
}

bool Migration::run (const juce::File& olderFile)
{
    failedStep = {};
    failure = {};

    if (! olderFile.existsAsFile())
    {
        failure = olderFile.getFullPathName() + ": " + TRANS ("the file does not exist");
        return false;
    }

    ImportContext context (target, std::make_unique<legacy::CollectionReader> (olderFile));
    const bool windows = showsWindows;
    std::vector<std::unique_ptr<ImportStep>> steps;
    steps.push_back (std::make_unique<LoadingStep> (windows, context));
    steps.push_back (std::make_unique<AddingStep> (context));
    steps.push_back (std::make_unique<PairingStep> (windows, context));
    steps.push_back (std::make_unique<PlaylistStep> (context));
    steps.push_back (std::make_unique<PropertiesStep> (windows, context));
    steps.push_back (std::make_unique<AnalysesStep> (windows, context));
    steps.push_back (std::make_unique<QualitiesStep> (windows, context));
    steps.push_back (std::make_unique<FinalStep> (windows, context));

    // From the pairing to the qualities, the lists' commands and the rows' batches commit
    // without a sync each; the log is synced once, when the guard ends before the last step.
    std::unique_ptr<RelaxedSync> relaxed;

    for (size_t n = 0; n < steps.size(); ++n)
    {
        auto& step = steps[n];
        relaxed = n >= 2 && n + 1 < steps.size() ? (relaxed != nullptr ? std::move (relaxed) : std::make_unique<RelaxedSync> (*target.collection))
                                                 : nullptr;
        const auto started = juce::Time::getMillisecondCounterHiRes();
        const bool done = step->execute();
        context.counts.stepMs[n] = juce::Time::getMillisecondCounterHiRes() - started;

        if (! done)
        {
            failedStep = step->getName();

            if (step.get() == steps.front().get())
                failure = context.reader->getFailure().describe();
            else
                failure = context.failure;

            counts = context.counts;
            return false;
        }
    }

    counts = context.counts;
    context.readAhead = nullptr;
    if (! swapIn())
    {
        failedStep = steps.back()->getName();
        return false;
    }
    return true;
}

} // namespace vmod
