#pragma once

#include "core/RefCounted.h"
#include "core/OutsideXml.h"
#include "core/Ref.h"
#include "tracks-db/AnalysisResult.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tracks_db
{

/** One analysis result bound to its analysis file. Created for a file, it reads it at once (an
    unreadable or missing file leaves the result empty and is written at the next save after a
    change); it writes the file on setResult and when it goes, only when the result changed.

    The file is outside input: it is read through core::readXmlFile (bounded size and depth).
    It is written through a temporary file beside it and a rename, so a crash mid-write never
    leaves a torn analysis; a failed write keeps the old file whole. The track's location is
    recorded in the root's "Source" attribute, which tells two tracks whose files share a name
    apart (see analysisFileFor). No dialog is ever shown. */
class AnalysisDocument : public core::RefCounted,
                         public juce::FileBasedDocument
{
public:
    /** source is the location of the track the analysis belongs to (may be empty). */
    explicit AnalysisDocument (const juce::File& file, const juce::String& source = {});
    ~AnalysisDocument() override;

    AnalysisResult& getResult() noexcept { return *result; }

    /** Copies (or merges, taking only what the other has) the given result into the document's
        own, then writes the file if that changed it. False when the write failed. */
    bool setResult (const AnalysisResult& other, bool merge);

    /** Writes the file now when the result changed since it was last read or written. */
    bool save();

    juce::String getDocumentTitle() override { return {}; }
    juce::Result loadDocument (const juce::File& file) override;
    juce::Result saveDocument (const juce::File& file) override;
    juce::File getLastDocumentOpened() override { return {}; }
    void setLastDocumentOpened (const juce::File&) override {}

    static constexpr const char* fileExtension = ".analysis";

private:
    core::Ref<AnalysisResult> result;
    juce::String source;
};

/** Writes analysis files that do not exist yet, in bulk (a migration's thousands, an imported
    library's grids): each as AnalysisDocument writes it, through a temporary file beside it that
    is renamed into place only while no file has that name, so an existing analysis is never
    replaced. Unlike a document's save, a write does not wait for the disk: finish() makes every
    file written so far durable at once (one sync of each file system written to), and a file
    counts as written only once finish() answered true.

    write() writes on the caller's thread and may run on several threads at once. writeSoon()
    leaves the file to writer threads of this object's own, which start the file's way to the
    disk as they write it; until then its name is held for its track (ownerOf), so that the next
    track whose file shares the name is given a name of its own (analysisFileFor) as if the file
    were there. finish() waits for those writes first. writeSoon() and finish() are called from
    one thread at a time. */
class NewAnalysisFiles
{
public:
    NewAnalysisFiles();
    ~NewAnalysisFiles();

    /** Writes the result (its "Source" the location) as the new file; false when a file of that
        name exists or the write failed (no temporary file is left behind then). */
    bool write (const juce::File& file, const juce::String& source, AnalysisResult& result);

    /** Queues the result's write as the new file. False, queueing nothing, when that name waits
        for its write already: this returns once that write is over, so the file is there then
        unless its write failed. Waits for room while many writes wait. */
    bool writeSoon (const juce::File& file, const juce::String& source, std::unique_ptr<AnalysisResult> result);

    /** The source a queued file is written for while it waits or is being written; empty for
        any other name. Any thread. */
    juce::String ownerOf (const juce::File& file) const;

    /** Returns once no write of that name waits or runs here (at once for any other name), so
        that whoever opens the file next finds what was queued for it. Any thread but a writer's. */
    void waitUntilWritten (const juce::File& file) const;

    /** Waits for the queued writes, then syncs the file systems of the files written since the
        last call; false when a queued write failed or a file system could not be synced (what
        was written may then be lost). */
    bool finish();

    /** What a test may watch, with the calling thread held as long as it likes: a writer about to
        write a queued file (its name still held), and a caller about to wait for a queued name
        (writeSoon or waitUntilWritten; called under the queue's lock, so the writer cannot give
        the name up before the caller waits). Set before the first write. */
    enum class Step { writing, awaitingName };
    void setObserverForTesting (std::function<void (Step, const juce::File&)> observer) { observe = std::move (observer); }

private:
    struct Queued;
    static constexpr int writerCount = 2;
    static constexpr std::size_t maximumQueued = 256;

    bool writeNew (const juce::File& file, const juce::String& source, AnalysisResult& result, bool startWriteback);
    void writeQueued();
    void stopWriters();

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    juce::StringArray folders; // guarded by lock: the folders written to since the last finish
    std::deque<Queued> queue; // guarded by lock
    std::map<juce::String, juce::String> owners; // guarded by lock: each queued file's source, by path
    std::vector<std::thread> writers;
    bool stopping = false, queuedFailed = false; // guarded by lock
    std::function<void (Step, const juce::File&)> observe;

    JUCE_DECLARE_NON_COPYABLE (NewAnalysisFiles)
};

/** The analysis file of a track in the peak files directory (created when missing): the media
    file's name plus ".analysis" ("song.mp3.analysis"); for a location without a file name (a
    remote track) the location with '@', ':', '\' and '/' made '-' as a legal file name; for a
    virtual track its audio file's name. When that file already belongs to another track (its
    "Source" differs), the name gets the location's hash: "song.mp3.1a2b3c4d.analysis". With
    queued, a name whose write that writer holds belongs to the track it is written for. */
juce::File analysisFileFor (const juce::File& directory, const juce::String& location, const NewAnalysisFiles* queued = nullptr);

/** The writer of the grids an imported library brings to tracks that had no analysis: one for
    the program, so that a track's analysis file is not opened while its grid is on its way
    (CollectionTrack::getAnalysisFile waits for it). */
NewAnalysisFiles& importedGridFiles();

/** The "Source" recorded in an analysis file, read from the head of the file only; empty when
    it has none or cannot be read. */
juce::String readAnalysisSource (const juce::File& file);

/** Makes the analysis file of the track at from, in directory, the one of the same media at to
    (its files moved): its "Source" rewritten and the file renamed as analysisFileFor names it for
    to, so that the grid and the peaks follow the track. False when there was none, or it could
    not be read or rewritten (it is then left as it was). */
bool moveAnalysisToLocation (const juce::File& directory, const juce::String& from, const juce::String& to);

/** The bounds an analysis file is read with. */
core::XmlLimits analysisFileLimits();

} // namespace tracks_db
