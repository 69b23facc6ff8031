#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"
#include "lube/Id.h"
#include "lube/types/IdSelection.h"
#include "stuff/Uri.h"
#include "vice/Step.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace legacy
{
class CollectionReader;
struct TrackRecord;
}

namespace stuff
{
class Node;
class Repository;
}

namespace tracks
{
class CueLoops;
}

namespace tracks_db
{
class Collection;
class CollectionTrack;
}

namespace vmod
{

/** The collection a migration writes into: its file's "database-tracks" repository, the root
    node "/" and the open collection of the file that holds them. */
class MigrationTarget
{
public:
    MigrationTarget() = default;
    ~MigrationTarget();

    /** Opens (or creates) the collection file and finds its repository and root node; true
        only when all three are there. */
    bool bind (const juce::File& targetFile);

    juce::String authority;
    stuff::Uri root;
    core::Ref<stuff::Node> node;
    core::Ref<stuff::Repository> repository;
    core::Ref<tracks_db::Collection> collection;
};

/** What each step took over, for the user and the tool that runs a migration without windows. */
struct MigrationCounts
{
    int tracksRead = 0, playlistsRead = 0;
    int tracksAdded = 0, tracksPaired = 0, missingFiles = 0;
    int playlistsMade = 0, playlistEntries = 0;
    int propertiesSet = 0, cuePoints = 0, loops = 0;
    int peakFilesFound = 0, analysesWritten = 0;
    int qualitiesUpdated = 0;
    /** How long each step took, in step order. */
    double stepMs[8] {};
};

class PeakFileReadAhead;

/** What the steps share in one run. Only one step runs at a time, so it has no lock. */
struct ImportContext
{
    MigrationTarget& target;
    std::unique_ptr<legacy::CollectionReader> reader;
    lube::IdSelection addedRows;
    std::map<std::int32_t, lube::Id> rowByOlderId;
    std::map<lube::Id, std::int32_t> olderIdByRow;
    /** Each row's own older record, by its location: two records may share a Track ID. */
    std::map<lube::Id, const legacy::TrackRecord*> recordByRow;
    MigrationCounts counts;
    /** Why a step after the loading failed, when it says. */
    juce::String failure;
    /** The older peak files read and their analyses written beside the steps, from the end
        of the loading on. */
    std::unique_ptr<PeakFileReadAhead> readAhead;

    ImportContext (MigrationTarget& migrationTarget, std::unique_ptr<legacy::CollectionReader> olderReader);
    ~ImportContext();
};

/** One step of the migration: runs behind its own busy window (titled after it) on the
    window's worker, or at once on the caller's thread. */
class ImportStep : public vice::Step
{
public:
    ImportStep (const juce::String& name, bool showWindow, ImportContext& context);

    bool perform (vice::ProgressReporter& reporter) override;
    virtual bool perform (ImportContext& context, vice::ProgressReporter& reporter) = 0;

protected:
    ImportContext& context;
};

/** Migrates one older collection file into a collection file: the tracks are added, paired
    with their older records, the playlists rebuilt under /Playlists/Migrated, the older
    properties, cue points, loops and peak files taken over, the qualities and albums brought
    up to date. The older file is read whole before any row is added: a file that cannot be
    read migrates nothing. Message thread (the steps with a window run on its worker). */
class Migration : public core::RefCounted
{
public:
    /** A migration into the target file; none when it cannot be bound. The steps write into a
        staged copy beside it (of the target as it is when keepTarget and it exists, else a new
        collection), renamed over the target once the last step has succeeded: a run that
        fails or is killed leaves the target as it was, and a later one starts again from it.
        A collection this process has open is migrated into in place (its views hold its rows). */
    static core::Ref<Migration> create (const juce::File& targetFile, bool keepTarget = true);
    ~Migration() override;

    /** Whether the steps show their windows (the program) or all run on the caller's thread
        (the command-line tool). */
    void setShowsWindows (bool shows) noexcept { showsWindows = shows; }

    /** Runs the steps in order on the older file; false at the first step that fails. */
    bool run (const juce::File& olderFile);

    const MigrationTarget& getTarget() const noexcept { return target; }
    const MigrationCounts& getCounts() const noexcept { return counts; }
    /** The step that failed ("Loading Tracks", ...) and, for a file that could not be read,
        "FILE:LINE:COLUMN: reason". */
    const juce::String& getFailedStep() const noexcept { return failedStep; }
    const juce::String& getFailure() const noexcept { return failure; }

    /** The step names, in order. */
    static juce::StringArray getStepNames();

private:
    Migration() = default;
    /** The staged file renamed over the target and the target bound again. */
    bool swapIn();

    MigrationTarget target;
    juce::File finalFile, stagedFile;
    MigrationCounts counts;
    juce::String failedStep, failure;
    bool showsWindows = true;
};

/** The cue text of an older ".vlqx" track put into the cue points and loops: the start
    position at index 8, then the cue lines and loop lines from index 9 on (at most eight
    together, each kind keeping at least four when both have more). A loop end with a "." is a
    length in beats at the tempo; at tempo 0 that loop is left out. */
struct CueTextCounts
{
    int cues = 0, loops = 0;
};
CueTextCounts convertCueText (const juce::String& startPosition, const juce::String& locationSave, const juce::String& loopSave,
                              double bpm, tracks::CueLoops& cueLoops);

} // namespace vmod
