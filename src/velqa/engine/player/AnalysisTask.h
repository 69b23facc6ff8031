#pragma once

#include "core/Ref.h"
#include "lube/Id.h"
#include "task/Task.h"
#include "tracks-db/AnalysisResult.h"
#include "tracks/Track.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace settings
{
class SettingsManager;
}

namespace sqlite_wrapper
{
class Database;
}

namespace velqa
{

class AnalysisTask;
class BpmAnalyser;
class GainAnalyser;
class KeyAnalyser;
class PeakAnalyser;

/** The reusable work object of one analysis: the analysers, a buffer of 2 x 32768 samples,
    the result being filled and the open reader. Used by one analysis task at a time, on that
    task's thread; an idle context keeps its analysers and result until its next track. Contexts
    are made and deleted only by the analysis pool. Not copyable. */
class AnalysisContext
{
public:
    static constexpr int chunkSamples = 32768;

    AnalysisContext();
    /** Gives a reader it still holds back (the pool's release does so first anyway). */
    ~AnalysisContext();

    /** The open reader, null when none. */
    juce::AudioFormatReader* getReader() const noexcept { return reader; }

    /** Under the pool's lock: opens the task's track through the media format manager (a remote
        track through its stream) and prepares the analysers of the task's flags. On success the
        context serves the task. */
    bool openTrack (AnalysisTask& task);

    /** Under the pool's lock: takes a reader of the address from the stream (which passes to the
        media format manager; null asks only for a reader the manager already shares) and
        prepares the analysers of the flags; false without a reader of at least one sample. */
    bool openStream (const juce::String& address, juce::InputStream* stream, bool isVideo, std::uint32_t flags);

    /** Replaces the analysers by new ones for the flags (2 peaks, 4 tempo, 8 gain, 64 key)
        over the open reader; false, changing nothing, without a reader of at least one sample. */
    bool prepareAnalysers (std::uint32_t flags);

    /** Gives the reader back (an extended reader to the media format manager, which deletes it
        with its last user; any other is deleted); the context becomes free and the task it
        served forgets it. */
    void releaseReader();

    int gainMode = 1;
    int keyMode = 0;

private:
    friend class AnalysisTask;
    friend class AnalysisPool;

    std::unique_ptr<BpmAnalyser> bpmAnalyser;
    std::unique_ptr<PeakAnalyser> peakAnalyser;
    std::unique_ptr<GainAnalyser> gainAnalyser;
    /** The loudest sample (the gain analyser's peak mode), beside the loudness: the most gain
        that a deck may apply without clipping. */
    std::unique_ptr<GainAnalyser> samplePeak;
    std::unique_ptr<KeyAnalyser> keyAnalyser;
    juce::AudioSampleBuffer buffer { 2, chunkSamples };
    core::Ref<tracks_db::AnalysisResult> result;
    std::int64_t position = 0;
    std::int64_t length = 0;
    juce::AudioFormatReader* reader = nullptr;
    AnalysisTask* task = nullptr;

    JUCE_DECLARE_NON_COPYABLE (AnalysisContext)
};

/** The program-wide pool of analysis contexts, in the order of their last use. Its lock guards
    the pool, the taking of a context and the opening of its track; contexts are given back
    without it being held by anyone else for long. Not copyable. */
class AnalysisPool
{
public:
    /** The pool's lock; recursive, so that a context given back under it needs no second one. */
    static std::recursive_mutex& getLock();

    /** Under the lock: the first free context, moved to the end, or a new one appended there. */
    AnalysisContext* acquire();

    /** How many contexts the pool holds. */
    std::size_t size() const;

    /** Every context gives its reader back and is detached from its task before it is deleted,
        then the pool goes. At shutdown, once no analysis runs. */
    ~AnalysisPool();

private:
    std::deque<std::unique_ptr<AnalysisContext>> contexts;
};

/** The pool, created on first use under its lock. Any thread. */
AnalysisPool& getAnalysisPool();
/** The pool when it exists, else null. */
AnalysisPool* getAnalysisPoolWithoutCreating();
/** Deletes the pool (see ~AnalysisPool) under its lock; a later getAnalysisPool makes a new one. */
void deleteAnalysisPool();

/** Analyses one track in the background and stores what it finds: length, waveform peaks,
    tempo and beat grid, gain and key, each as the flags ask. Runs as a task on a worker thread
    of the task manager (launch), reads the track through the media format manager in chunks of
    32768 samples with a 2 ms pause after each, publishes its partial result as a task property
    whenever the rounded progress changes (so that views can draw the waveform as it grows),
    then hands the result to the track and writes tempo, gain, key and the status "EX" to the
    track's row of the Music table. The background analysis of a new track (the flags of the
    user's choice, 255) fills only what the track lacks: a grid it already holds (an imported
    library's, an edit) is kept with its tempo, and so are a tempo and a key it holds; an
    analysis asked for with its own flags replaces them. A missing or unreadable file sets the status "MI" and the
    missing-file property; a cancelled analysis returns false and leaves the status "ST".

    Made on the message thread; the database connection and the track are shared, not owned.
    Not copyable. */
class AnalysisTask : public task::Task
{
public:
    enum Flag : std::uint32_t
    {
        lengthFlag = 1,
        peaksFlag = 2,
        tempoFlag = 4,
        gainFlag = 8,
        videoFlag = 32,
        keyFlag = 64,
        /** Replaced by the setting "User Analysis Flags". */
        userChoice = 255
    };

    /** The flags of the user's choice when no settings store is registered. */
    static constexpr std::uint32_t defaultUserFlags = 111;

    AnalysisTask (sqlite_wrapper::Database* database, const core::Ref<tracks::Track>& track, std::uint32_t flags);
    /** Gives back a context it still holds. */
    ~AnalysisTask() override;

    /** The analysis itself, on the calling thread: false when it was cancelled. */
    bool launch() override;

    /** The store whose "User Analysis Flags" replaces the flags 255; null forgets it. Set on
        the message thread at start-up, before any analysis is made. */
    static void setUserSettings (settings::SettingsManager* store) noexcept;

    /** The key of the published result: a lube::ObjectValType<tracks_db::AnalysisResult>. */
    static lube::Id getResultProperty();
    /** The key of the missing-file property: true when the file is missing or unreadable. */
    static lube::Id getMissingFileProperty();

    std::uint32_t getFlags() const noexcept { return flags; }
    const juce::String& getLocation() const noexcept { return location; }
    const core::Ref<tracks::Track>& getTrack() const noexcept { return track; }
    /** The track's Music row as the last run found it; -1 for none. */
    std::int64_t getRowId() const noexcept { return rowId; }
    /** Samples read by the last run, and the track's length in samples. */
    std::int64_t getPosition() const noexcept { return finalPosition; }
    std::int64_t getLength() const noexcept { return finalLength; }

private:
    friend class AnalysisContext;

    bool run();
    void findRow();
    void writeStatus (const juce::String& statusText);
    void writeResult (const tracks_db::AnalysisResult& result);
    void publish (const tracks_db::AnalysisResult& result);
    void reportMissing();
    bool readChunk (AnalysisContext& w, int count);
    void finishAnalysers (AnalysisContext& w);
    void dropContext();

    sqlite_wrapper::Database* const database;
    const core::Ref<tracks::Track> track;
    juce::String location;
    AnalysisContext* context = nullptr;
    std::uint32_t flags;
    /** The background analysis: what the track holds is kept. */
    const bool fillsOnlyEmpty;
    std::int64_t rowId = -1;
    std::int64_t finalPosition = 0;
    std::int64_t finalLength = 0;

    JUCE_DECLARE_NON_COPYABLE (AnalysisTask)
};

/** The "downloadID" of a remote track's service properties (property 51), or empty: the
    location a "remote-track://" track is opened from. */
juce::String getRemoteDownloadId (const tracks::Track& track);

} // namespace velqa
