#pragma once

#include "lube/Id.h"
#include "lube/Value.h"
#include "task/AsyncThreadedTask.h"
#include "task/Task.h"
#include "task/TaskListener.h"
#include "tracks-db/AnalysisResult.h"
#include "tracks-db/TrackValues.h"
#include "tracks/MediaTagger.h"
#include "tracks/Track.h"

#include <juce_events/juce_events.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tracks_db
{

class AnalysisDocument;
class NewAnalysisFiles;
class CollectionTracks;
class RecordUpdateThread;
class TrackUpdateSeveralColumnsRecord;
class VideoTrackObserver;

/** The analysis status codes kept in property 54 (as their stored two-letter texts). */
enum AnalysisStatusValue : int
{
    analysisMissing = 1,
    analysisQueued = 2,
    analysisStarted = 3,
    analysisCrashing = 4,
    analysisExisting = 5
};

/** "MI", "QU", "ST", "CR" or "EX"; empty for any other number. */
juce::String getAnalysisStatusCode (int status);
/** The number of a stored code, 0 for none. */
int getAnalysisStatusFromCode (const juce::String& code);

/** Tells collection tracks the task properties by which the program's analysis task reports its
    outcome: its result (a lube::ObjectValType<AnalysisResult>) and its failure mark. The module
    that analyses sets them at start-up, before any analysis runs; until then a finished analysis
    counts as one that left neither. */
void setAnalysisTaskProperties (lube::Id resultProperty, lube::Id errorProperty) noexcept;

/** The in-memory object of one row of the collection's music table.

    Properties live in memory, exactly the columns of the owning set (a track made without one
    takes any property, as the tools and tests that read single rows need). Each real change
    goes to the owning set, which queues it for the record update thread. The analysis (peaks,
    beat grid, tempo, key) is read from its file only when asked for and dropped a minute
    after its last listener left.

    Property values change on the message thread, or on a thread that holds the message
    manager's lock. The analysis members are guarded by the analysis lock; the pending update
    record by the update thread's queue lock. The track follows the tasks that analyse it or
    fetch its artwork (their events arrive on the message thread) and passes the analysis
    task's events on to its own task listeners. Shared through core::Ref. Not copyable. */
class CollectionTrack : public tracks::Track,
                        public task::TaskListener,
                        public task::TaskNotifier,
                        private juce::AsyncUpdater
{
public:
    /** A track of the set, its properties at the set's column defaults. With readFromRow the
        track is about to be filled from its row, which gives it its own cue loops and keyer:
        none are made for it meanwhile. */
    explicit CollectionTrack (CollectionTracks& owner, bool readFromRow = false);
    /** A track outside any set (the name is property 2). */
    explicit CollectionTrack (lube::Id rowId, const juce::String& name = {}, stuff::Rows* owner = nullptr);
    ~CollectionTrack() override;

    //==============================================================================
    bool hasAlternateLook() const override;
    std::uint32_t getRowFlags() const override;
    lube::Id getId() const override { return id; }
    /** The id of the track's Music row; also points the video observer at it. */
    void setId (lube::Id rowId);
    /** The name (property 2). */
    void getDisplayText (juce::String& text) const override;
    /** The properties the browser may edit in place: 2 to 8, 10 to 17, 27, 29 to 32, 34, 35, 45,
        49, 55 and 58. */
    bool isPropertyEditable (lube::Id property) const override;
    /** The status (property 1) or a stored value. */
    const lube::Value& getValue (lube::Id property) const override;
    /** True whenever the track has the property; only a real change is stored and handed to
        the owning set. Message thread (or under the message manager's lock). */
    bool doSetValue (lube::Id property, const lube::Value& value) override;

    /** Stores a differing value and tells the row's listeners; nothing is queued. */
    void setValueQuietly (lube::Id property, const lube::Value& value);

    /** Keeps a column read from the track's row as setValue would store its value (a key by
        its notation, the video track id for the observer), telling nobody and queueing
        nothing: for filling a track that nobody sees yet. A property the track lacks is
        ignored. The value itself is made when it is first asked for, or shared with the set's
        other tracks that hold an equal one. */
    void loadColumn (lube::Id property, const MusicCell& cell);
    /** Held while one row is loaded into the track (one loader at a time per set). */
    TrackValueLayout::Loading beginLoading() const { return values.beginLoading(); }

    /** A copy of the value; a value the track has not made yet is made for the copy only. */
    lube::Value copyValue (lube::Id property) const override;
    const lube::Value* findReadyValue (lube::Id property) const override;

    //==============================================================================
    core::Ref<tracks::CueLoops> getCueLoops() const override;
    /** Stores a copy through setValue, under the message manager's lock. Any thread. */
    void setCueLoops (const tracks::CueLoops& cueLoops) override;
    /** The main cue (index 8) at the time, or removed; written only when that changed it. */
    void setMainCue (std::optional<double> timeMs);

    int getAnalysisStatus() const;
    /** Through setValue: listeners hear it and, unless the set is suspended, it is queued. */
    void setAnalysisStatus (int status);
    /** Existing when the analysis file is there, missing otherwise; a crashing status stays. */
    void refreshAnalysisStatus();
    /** The program-wide quality evaluator's answer, through setValue. */
    void updateQuality();

    bool hasAnalysis() const override;
    /** "<file name>.analysis" in the owning set's peak files folder. */
    juce::File getAnalysisFile() const override;

    //==============================================================================
    /** The document of the analysis file, read on first use; with startTrasher the trasher
        (re)starts. Call under the analysis lock. */
    AnalysisDocument& getAnalysisDocument (bool startTrasher);
    /** The track's analysis result: never null. Taken under the analysis lock, so the trasher
        cannot free it under the caller. Any thread. */
    core::Ref<AnalysisResult> getAnalysisResult (bool startTrasher) override;
    /** Hands the result to the document (which saves it) and refreshes the track's result
        from the document's, telling its listeners. Any thread. */
    void setAnalysisResult (const AnalysisResult& result, bool merge);
    void updateAnalysis (AnalysisResult* update, bool notify) override;
    /** A clone of the beat grid (empty when there is none). */
    std::unique_ptr<tracks::BeatGridBase> getBeatGrid (bool load);
    /** The reference beat of the loaded grid for the time (its time in ms and its number) and
        the grid's tempo there, read under the result's lock. False, loading nothing, when no
        analysis is loaded. Any thread. */
    bool getBeatAt (double timeMs, double& referenceBeatMs, double& tempo, int& referenceBeat) const;
    /** Stores a clone of the grid in the analysis; without keepLoaded the analysis is dropped
        when nobody listens to it. Any thread. */
    void setBeatGrid (const tracks::BeatGridBase& grid, bool keepLoaded);
    /** For a track without an analysis, on disk or loaded: has the bulk writer write one
        holding the grid alone, on its own threads (there and durable once the writer finishes).
        False, writing nothing, for any other track (one whose file waits for the writer too):
        setBeatGrid is then the way. Any thread. */
    bool writeFirstBeatGrid (NewAnalysisFiles& files, const tracks::BeatGridBase& grid);

    void addAnalysisResultListener (AnalysisResultListener* listener);
    void removeAnalysisResultListener (AnalysisResultListener* listener);

    /** The trasher's tick: drops an analysis that nobody listens to. Message thread. */
    void trashUnobservedAnalysis();
    bool isAnalysisLoaded() const;
    bool isTrasherRunning() const;

    //==============================================================================
    /** After a bpm change (id 10): offers to make a variable beat grid constant at the new
        tempo. Message thread (the question is modal). The owning set calls it after every
        accepted change, stored in a column or not. */
    virtual void askStraightenBeatGrid (lube::Id property, const lube::Value& value);
    /** Writes the property into the file's tags when the user allows it. The owning set calls
        it after every accepted change, stored in a column or not. */
    virtual void writeTag (lube::Id property, const lube::Value& value);
    void setWriteTags (bool write) noexcept { writeTags = write; }

    /** The video track the track is linked to (property 46), once the observer exists. */
    const VideoTrackObserver* getVideoObserver() const noexcept { return videoObserver.get(); }
    /** Ends the video link's observation (its set is going away). */
    void dropVideoObserver();

    /** Keeps the track's artwork retrieval and listens to it, leaving the one it kept before.
        Message thread. */
    void setArtworkTask (const core::Ref<task::AsyncThreadedTask>& retrieval);
    const core::Ref<task::AsyncThreadedTask>& getArtworkTask() const noexcept { return artworkTask; }

    /** Keeps the task that analyses the track now and listens to it, leaving the one it kept
        before; null releases it. Message thread. */
    void setAnalysisTask (const core::Ref<task::Task>& analysisTask);
    const core::Ref<task::Task>& getAnalysisTask() const noexcept { return analysisTask; }
    /** Listens to a further task (once) without holding it. Message thread. */
    void watchTask (task::Task* watched);

    /** Puts the artwork into the cache, stores the status quietly (property 28) and tells the
        row's listeners of the artwork; nothing is written. */
    void setArtwork (const lube::Value& artwork, std::int32_t status);
    /** The cached artwork, retrieved at once on this thread when the cache has none; the
        retriever's placeholder when there is still none. */
    lube::Value getArtworkNow();

    /** Writes every property into the file's tags, whatever the track's flag and the setting
        say (the explicit tag update); false when nothing was written. */
    bool writeAllTags();
    /** The values writeAllTags writes, read now: a worker thread may write them into the file
        afterwards through the track's tagger (CollectionTrackTagger::getTaggerFor). */
    tracks::PropertyMap getTagValues() const;

    //==============================================================================
    void taskStarted (task::Task* task) override;
    void taskAborted (task::Task* task) override;
    void taskFinished (task::Task* task) override;
    void taskProgressChanged (task::Task* task, float progress) override;
    void taskPropertyChanged (task::Task* task, const lube::Id& key) override;
    void taskLaunched (task::Task* task) override;

    static constexpr int trasherPeriodMs = 60000;

private:
    friend class RecordUpdateThread;

    /** Drops the analysis on the message thread's timer. */
    struct AnalysisResultTrasher final : juce::Timer
    {
        explicit AnalysisResultTrasher (CollectionTrack& t) : track (t) {}
        void timerCallback() override { track.trashUnobservedAnalysis(); }
        CollectionTrack& track;
    };

    /** The analysis file, with the names the writer holds for files it has yet to write. */
    juce::File analysisFileAmong (const NewAnalysisFiles* queued) const;
    bool storeValue (lube::Id property, const lube::Value& value);
    void tellOwner (lube::Id property, const lube::Value& value);
    void refreshResultFromDocument();
    void startTrasher();
    /** The trasher, made when first needed. Message thread (or under the message manager's
        lock). */
    AnalysisResultTrasher& getTrasher();
    void releaseAnalysis();
    void handleAsyncUpdate() override;
    void finishAnalysis (task::Task& task);
    void takeArtwork (task::Task& task);
    void stopWatching (task::Task* task);

    CollectionTracks* tracks = nullptr;
    lube::Id id;
    TrackValues values;
    bool openProperties = false;
    bool writeTags = true;
    core::Ref<task::AsyncThreadedTask> artworkTask;
    core::Ref<task::Task> analysisTask;
    std::vector<task::Task*> watchedTasks;

    mutable juce::CriticalSection analysisLock;
    std::unique_ptr<AnalysisDocument> analysisDocument;
    core::Ref<AnalysisResult> analysis;
    std::unique_ptr<AnalysisResultTrasher> trasher;

    /** Guarded by the update thread's queue lock. */
    std::unique_ptr<TrackUpdateSeveralColumnsRecord> pendingUpdate;

    std::unique_ptr<VideoTrackObserver> videoObserver;
    lube::Id pendingVideoTrackId;

    JUCE_DECLARE_NON_COPYABLE (CollectionTrack)
};

} // namespace tracks_db
