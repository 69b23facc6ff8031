#pragma once

#include "core/Ref.h"
#include "stuff/Node.h"
#include "stuff/NodeRows.h"
#include "stuff/Uri.h"
#include "vice/ViceThreadWithProgressWindow.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <exception>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <memory>
#include <mutex>
#include <vector>

namespace tracks
{

class BeatGridBase;
class LibraryModel;

/** Stores an imported grid in a collection track; the collection module installs it (it owns
    the tracks' analyses), with finish, which makes the grids stored so far durable: a grid need
    not reach the disk on its own, finish runs once on every way out of an import's tracks.
    Without a writer, grids are not copied. */
using ImportedGridWriter = std::function<void (stuff::Row& collectionTrack, const BeatGridBase& grid)>;
void setImportedGridWriter (ImportedGridWriter writer, std::function<bool()> finish = {});

/** What an import did. */
struct LibraryImportCounts
{
    int added = 0, held = 0, tagsLoaded = 0, refused = 0;
    int folders = 0, playlists = 0, entriesSkipped = 0, missing = 0;

    juce::String describe() const;
};

/** Copies an imported library's tracks into the collection on its thread, behind a window
    titled "Importing Library": each row the collection accepts is added (or matched with the
    track the collection holds for its file); a held track asks once whether its tags are to be
    loaded from the library, with "Don't ask me again." keeping the answer for the rest of the
    import; new tracks, and held ones whose tags are loaded, take the imported grid and cue
    points. Then the same thread recreates the playlist tree, a node or a run of entries at a time.

    The thread hands each track to the message thread and waits for it there without blocking a
    stop: a stop (the window's Cancel, or any stopThread) reaches the thread at once, ends the
    import after the track in progress (importXmlLibrary then takes back the tracks it added,
    and makes no playlist) and closes a duplicate question that is open, unanswered
    (its tags are not loaded). A track the collection takes as acceptable and then cannot store
    (a full disk) ends the import there: the tracks before it stay, the rest are not imported.
    So does an exception thrown while a track is imported, on either thread: the run in progress
    is committed, the thread ends, and getFailure holds the exception. */
class XmlImportProgressWindow : public vice::ViceThreadWithProgressWindow,
                                private juce::Button::Listener
{
public:
    XmlImportProgressWindow (const stuff::Uri& collectionRoot, const stuff::Uri& destination, const core::Ref<stuff::Node>& importedRoot,
                             bool replace);

    /** The library was opened for this import alone and is closed after it: what a copied track
        no longer needs is let go at once, and each run lets go of the rows it copied with their
        models, so that a large library is not held beside the tracks made of it. */
    void setLibraryOwned (bool owned) noexcept { libraryOwned = owned; }
    /** For a caller that shows no collection (the library tool): each run's new tracks leave
        memory once their commit is in, and are read again from the collection's file where
        the import needs one (a later track of the same file, a playlist's entry). */
    void setReleasesCommittedTracks (bool release) noexcept { releaseCommitted = release; }
    ~XmlImportProgressWindow() override;

    /** The tracks, on the calling thread: what the window's thread runs. */
    void importTracks();
    /** Tells the collection's listeners of the change and of the new tracks, for the views to
        select them. Message thread, once the tracks are in. */
    void announceTracks();

    /** After a stop (Cancel): takes the tracks this import added out of the collection again,
        so that it holds what it held before; the counts then say none was added. Message
        thread, once the thread has ended. */
    void takeBackNewTracks();

    /** The imported playlists root, recreated below the destination under the name once the
        tracks are in (a folder with its children, playlists with their entries). */
    void setPlaylists (const core::Ref<stuff::Node>& importedPlaylists, const juce::String& name);
    /** The playlists, on the calling thread (the window's thread runs it after the tracks):
        nothing after a stop, a failure or a collection that took no more. Each node made and
        each run of entries is a short call onto the message thread. With replace, the
        destination's child of the name is deleted first. */
    void importPlaylistsAfterTracks();
    /** After a stop: deletes the folder the playlists went into, with what it holds. Message
        thread, once the thread has ended. */
    void takeBackPlaylists();

    const LibraryImportCounts& getCounts() const noexcept { return counts; }
    /** The collection ids of the tracks the import added. */
    const std::vector<lube::Id>& getNewTracks() const noexcept { return newTracks; }
    bool wasStopped() const noexcept { return stopped; }
    /** True when the collection could not store a track it had accepted, which ended the import. */
    bool wasCutShort() const noexcept { return cutShort; }
    /** The number of the library's tracks, and of those the import went through. */
    int getLibrarySize() const noexcept { return librarySize; }
    /** The exception that ended the import of the tracks, if one did (read once the thread ended). */
    std::exception_ptr getFailure() const noexcept { return failure; }

    /** The properties copied to a held track when its tags are loaded. */
    static const std::vector<lube::Id>& getCopiedProperties();

    /** Asks the thread to stop at once (Cancel), without waiting for the window to close. */
    void userCancelled() override;

private:
    void run() override;
    void buttonClicked (juce::Button*) override;
    void importTrack (stuff::NodeRows& collection, stuff::Row& row);
    bool askLoadTags (const juce::String& fileName);
    void importPlaylists (stuff::Node& imported, const stuff::Uri& destination, const juce::String& name);
    void keepForTheMessageThread (std::vector<core::Ref<stuff::Node>>& nodes, core::Ref<stuff::NodeRows>& a, core::Ref<stuff::NodeRows>& b,
                                  core::Ref<stuff::NodeRows>& c);
    /** Runs the work on the message thread and waits for it; false when a stop came before it
        began (it then never runs). A stop while it runs closes the question it shows. */
    bool onMessageThread (const std::function<void()>& work);
    void closeOpenQuestion();
    void forgetTracksNotKept (std::size_t firstOfRun);
    /** For a library of the import's alone, on the message thread: lets go of its first rows,
        the copied ones; how many left. */
    int releaseLibraryRows (int copied);
    /** On the window's thread, once the tracks and playlists are in: the new tracks told as
        added, a slice per call onto the message thread. */
    void announceAddedInSlices();
    /** Off the message thread: holds the rows' commits for this thread to make (true), so that
        the wait for the disk is never the window's. */
    static bool holdCommits (stuff::NodeRows& rows);
    /** Message thread: whether the run from newBefore reached the file; ends the import if not. */
    void checkRunKept (std::size_t newBefore);
    /** Message thread: what a held commit lost is taken back, and the run checked. */
    void settleCommits (std::size_t newBefore);
    void noteFailure (std::exception_ptr thrown);
    /** Message thread, between two runs: the new tracks committed so far that nothing else
        holds leave memory (setReleasesCommittedTracks). */
    void releaseCommittedTracks();

    static constexpr int tracksPerRun = 64;
    static constexpr int entriesPerRun = 256;
    static constexpr int tracksPerAnnouncement = 1024;
    static constexpr double runMs = 40.0; // a run ends sooner when it takes longer: the window keeps answering
    static constexpr int tracksPerRunWithoutWindow = 2048;
    static constexpr double runMsWithoutWindow = 2000.0;

    const stuff::Uri root, destination;
    const core::Ref<stuff::Node> imported;
    const bool replaceFolder;
    bool replacedTop = false;
    core::Ref<stuff::Node> playlistsToImport;
    juce::String playlistFolderName;
    stuff::Uri createdTop;
    std::mutex keptLock;
    std::vector<core::Ref<stuff::Node>> keptNodes;
    std::vector<core::Ref<stuff::NodeRows>> keptRows;
    core::Ref<stuff::NodeRows> collectionRows, libraryRows; // released on the message thread
    /** The library that makes each track's row as the import copies it (an import of its own). */
    core::Ref<LibraryModel> rowsFrom;
    int questionFlags = 1; // 1: ask; 2: load the tags
    LibraryImportCounts counts;
    std::vector<lube::Id> importedTracks, newTracks;
    std::size_t announcedTracks = 0; // the first of newTracks, told as added on the way
    /** The collection's track of each of the library's tracks imported, by the library's id. */
    std::unordered_map<std::int64_t, lube::Id> collectionIdOfSource;
    /** The collection's tracks without a file, by title, artist and length (made when first needed). */
    std::unordered_multimap<juce::String, lube::Id> pathless;
    bool pathlessIndexed = false;
    /** The collection's tracks without a file that this import gave to one of the library's tracks. */
    std::unordered_set<std::uint64_t> claimed;
    std::atomic<bool> stopped { false };
    bool cutShort = false;
    bool runOpen = false;
    bool libraryOwned = false;
    bool releaseCommitted = false;
    /** New tracks not let go yet: from newTracks[releasedUpTo] on, and those still held. */
    std::size_t releasedUpTo = 0;
    std::vector<lube::Id> stillHeld;
    int librarySize = 0;
    std::exception_ptr failure;
    // Shared with the message thread's calls, which may outlive a wait that a stop ended.
    const std::shared_ptr<std::atomic<bool>> questionShows = std::make_shared<std::atomic<bool>> (false);
};

/** The import of one library file into the collection whose rows are at collectionRoot, its
    playlist tree recreated below playlists, without the file chooser: identification (an
    unknown file is told as "The collection file could not be identified"), the imported tree
    (a file that cannot be read is told once, by the tree, and nothing is imported), the folder
    question when the destination holds the imported folder's name ("Replace", "Add",
    "Cancel"), the tracks and playlists with the program's jobs suspended in a batch, and for
    a VirtualDJ database its "Playlists" folder. An import the collection cut short tells how
    many tracks were imported and that the rest were not, and makes no playlists; so does an
    import that an exception ended (the exception does not leave this function). The counts of
    every import that ran are traced under "LibraryImport". Message thread. */
struct LibraryImportOutcome
{
    enum Kind
    {
        imported,
        unidentified,
        unreadable,
        cancelled,
        noDestination,
        /** The collection could not store the rest (a full disk): told to the user. */
        cutShort,
        /** An exception ended the import: told to the user with the number of tracks imported. */
        failed
    };

    Kind kind = imported;
    juce::String failure;
    LibraryImportCounts counts;
    /** What the reading of the file passed over (a TrackID taken twice, a number out of range),
        one line each: told to the user once the import has ended. */
    juce::StringArray notes;
};

/** With holdNewTracks false (a caller that shows no collection, the library tool), the new
    tracks leave memory run by run once committed (XmlImportProgressWindow::setReleasesCommittedTracks),
    except a VirtualDJ database's, whose folder of playlist files is imported after them. */
LibraryImportOutcome importXmlLibrary (const juce::File& file, const stuff::Uri& collectionRoot, const stuff::Uri& playlists,
                                       bool holdNewTracks = true);

} // namespace tracks
