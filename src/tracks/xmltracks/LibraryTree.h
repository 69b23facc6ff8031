#pragma once

// The tree of an imported library, shared by the rekordbox, Traktor and VirtualDJ families: the
// collection node ("All Tracks", id 2) whose rows the root loads behind a loading window, the
// playlists root (id 3) and the playlist and folder nodes below it, made from the library's
// models. A family F names its types and texts:
//   F::Library, F::Reader (and F::ReaderBase, the one its listeners hear), F::Listener,
//   F::Track (the track model the listeners get), F::Playlist,
//   F::CollectionTracks (with addTrack (model)), F::PlaylistTracks (node, playlist),
//   F::playlistsRootName(), F::windowTitle(), F::noticeTitle(), F::failureText() (with FILE),
//   F::titleOf (track),
//   F::announcesCounts (false: the window sets no progress while reading),
//   F::skipsRepeatedFolders (a folder node passes over a child folder named like one it holds).

#include "tracks/list/Tracks.h"
#include "tracks/list/TracksNode.h"
#include "tracks/TrackSourceNodes.h"

#include "core/OutsideXmlStream.h"
#include "stuff/NodeRows.h"
#include "stuff/Questions.h"
#include "vice/ViceThreadWithProgressWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace tracks
{

template <typename F>
void loadLibraryRows (LibraryRootNode& root, typename F::CollectionTracks& list);

/** Declares the columns of an imported library's list, in order, each with its property's type
    and an empty default; the Artwork column (27) is marked with the flag. */
void fillLibraryColumns (lube::Columns& columns, const std::vector<std::uint64_t>& order);

/** What the loading windows of every family share: how they are run. */
class LibraryLoadingWindowBase : public vice::ViceThreadWithProgressWindow
{
public:
    using ViceThreadWithProgressWindow::ViceThreadWithProgressWindow;

    /** How the windows are run (tests run them their way); empty: runThread at priority 5. */
    using WindowRunner = std::function<void (vice::ViceThreadWithProgressWindow&)>;
    static void setWindowRunner (WindowRunner runner);

    /** Runs it (the runner, or runThread; without a screen, run here) and waits for its thread
        to end, without a time limit. Message thread. */
    void runAndWait();

    /** A text longer than 50 characters as its first 47 and "...". */
    static juce::String shownText (const juce::String& text);

    /** "<the family's text>: line N: reason." naming the file. */
    static juce::String describeFailure (const juce::String& text, const core::XmlStreamFailure& failure);
};

/** Reads a library file on its thread behind a window titled after the family, with "Cancel":
    the tracks read are collected (taken on the message thread afterwards), progress and the
    title or playlist name shown as they pass. Cancel stops the reader. */
template <typename F>
class LibraryLoadingProgressWindow : public LibraryLoadingWindowBase, private F::Listener
{
public:
    LibraryLoadingProgressWindow (typename F::Library& libraryToFill, const juce::String& libraryPath)
        : LibraryLoadingWindowBase (F::windowTitle(), true, -1), library (libraryToFill), path (libraryPath)
    {
    }

    bool wasRead() const noexcept { return read; }
    const core::XmlStreamFailure& getFailure() const noexcept { return failure; }
    const std::vector<core::Ref<typename F::Track>>& getTracksRead() const noexcept { return tracksRead; }

private:
    void run() override
    {
        setStatusMessage (juce::translate ("Preparing..."));
        typename F::Reader libraryReader (library);

        if (! libraryReader.open (juce::File (path)))
        {
            failure = libraryReader.getFailure();
            setProgress (1.0);
            return;
        }

        if (! cancelled.load())
        {
            {
                const std::lock_guard<std::mutex> guard (readerLock);
                reader = &libraryReader;
            }
            libraryReader.addListener (this);
            read = libraryReader.read();
            libraryReader.removeListener (this);
            {
                const std::lock_guard<std::mutex> guard (readerLock);
                reader = nullptr;
            }
            if (! read)
            {
                failure = libraryReader.getFailure();
                tracksRead.clear();
            }
        }
        else
            read = true;

        libraryReader.close();
        setProgress (1.0);
    }

    void userCancelled() override
    {
        cancelled = true;
        const std::lock_guard<std::mutex> guard (readerLock);
        if (reader != nullptr)
            reader->stop();
    }

    void trackRead (typename F::ReaderBase* r, int index, int count, typename F::Track* track) override
    {
        if (threadShouldExit() || cancelled.load())
        {
            r->stop();
            return;
        }

        tracksRead.push_back (core::Ref<typename F::Track> (track));
        if (F::announcesCounts)
            setProgress (count > 0 ? static_cast<double> (index) / count : 0.0);
        setStatusMessage (shownText (F::titleOf (*track)));
    }

    void playlistRead (typename F::ReaderBase*, std::int64_t index, int count, typename F::Playlist* playlist) override
    {
        if (threadShouldExit() || cancelled.load())
            return;

        if (F::announcesCounts)
            setProgress (count > 0 ? static_cast<double> (index) / count : 0.0);
        setStatusMessage (shownText (playlist->name));
    }

    typename F::Library& library;
    const juce::String path;
    std::mutex readerLock;
    typename F::ReaderBase* reader = nullptr;
    std::atomic<bool> cancelled { false };
    bool read = false;
    core::XmlStreamFailure failure;
    std::vector<core::Ref<typename F::Track>> tracksRead;
};

/** A playlist, named after its model (held, so that a refresh that clears the library leaves
    the node and its rows whole), its id the model's. */
template <typename F>
class LibraryPlaylistNode : public TracksNode
{
public:
    LibraryPlaylistNode (stuff::Repository* repository, const core::Ref<typename F::Playlist>& model)
        : TracksNode (repository, model->name, lube::Id (static_cast<std::uint64_t> (model->id))), playlist (model)
    {
        setCanHaveChildren (false);
    }

    const core::Ref<typename F::Playlist>& getPlaylist() const noexcept { return playlist; }

protected:
    stuff::NodeRows* createRows() override { return new typename F::PlaylistTracks (this, playlist); }

    const core::Ref<typename F::Playlist> playlist;
};

/** Adds a folder or playlist node per model, in order; sibling names may repeat, except that a
    family that skips repeated folders passes over a folder named like a child already there. */
template <typename F>
void addLibraryPlaylistNodes (stuff::Node& parent, const std::vector<core::Ref<typename F::Playlist>>& playlists);

/** A folder: a node per child folder or playlist. */
template <typename F>
class LibraryPlaylistFolderNode : public LibraryPlaylistNode<F>
{
public:
    LibraryPlaylistFolderNode (stuff::Repository* repository, const core::Ref<typename F::Playlist>& model)
        : LibraryPlaylistNode<F> (repository, model)
    {
        this->setCanHaveChildren (true);
    }

protected:
    void populate() override { addLibraryPlaylistNodes<F> (*this, this->playlist->children); }
    stuff::NodeRows* createRows() override { return new stuff::EmptyNodeRows (this); }
};

template <typename F>
void addLibraryPlaylistNodes (stuff::Node& parent, const std::vector<core::Ref<typename F::Playlist>>& playlists)
{
    juce::StringArray folders;

    for (const auto& playlist : playlists)
    {
        if (playlist->folder && F::skipsRepeatedFolders)
        {
            if (folders.contains (playlist->name))
                continue;
            folders.add (playlist->name);
        }

        core::Ref<stuff::Node> node (playlist->folder ? static_cast<stuff::Node*> (new LibraryPlaylistFolderNode<F> (parent.getRepository(), playlist))
                                                      : new LibraryPlaylistNode<F> (parent.getRepository(), playlist));
        parent.addChild (node, false);
    }
}

/** The playlists root (id 3), named after the family: a node per top-level folder or playlist. */
template <typename F>
class LibraryPlaylistsRootNode : public TracksNode
{
public:
    LibraryPlaylistsRootNode (stuff::Repository* repository, const core::Ref<typename F::Library>& libraryModel)
        : TracksNode (repository, F::playlistsRootName(), lube::Id (3)), library (libraryModel)
    {
        setCanHaveChildren (true);
    }

protected:
    void populate() override
    {
        if (library != nullptr)
            addLibraryPlaylistNodes<F> (*this, library->getRootPlaylists());
    }
    stuff::NodeRows* createRows() override { return new stuff::EmptyNodeRows (this); }

private:
    const core::Ref<typename F::Library> library;
};

/** "All Tracks" (id 2): its rows are loaded by the root. */
template <typename F>
class LibraryCollectionContentNode : public TracksNode
{
public:
    explicit LibraryCollectionContentNode (stuff::Repository* repository) : TracksNode (repository, juce::translate ("All Tracks"), lube::Id (2))
    {
        setCanHaveChildren (false);
    }

protected:
    stuff::NodeRows* createRows() override
    {
        auto* list = new typename F::CollectionTracks (this);
        if (auto* root = dynamic_cast<LibraryRootNode*> (getParent().get()))
            loadLibraryRows<F> (*root, *list);
        return list;
    }
};

/** The root's population: the collection node, whose rows are read first (the playlists come
    from the library they fill), then the playlists root. */
template <typename F>
void populateLibraryRoot (LibraryRootNode& root)
{
    core::Ref<stuff::Node> collection (new LibraryCollectionContentNode<F> (root.getRepository()));
    root.addChild (collection, false);
    collection->getRows();

    core::Ref<stuff::Node> playlists (new LibraryPlaylistsRootNode<F> (
        root.getRepository(), core::Ref<typename F::Library> (dynamic_cast<typename F::Library*> (root.getModel().get()))));
    root.addChild (playlists, false);
}

/** Reads the root's file into its library and the rows into the list: behind the loading
    window when the file exists; nothing when it does not; one notice naming the file, the
    line and the reason when it cannot be read (the lists then stay empty). */
template <typename F>
void loadLibraryRows (LibraryRootNode& root, typename F::CollectionTracks& list)
{
    auto* library = dynamic_cast<typename F::Library*> (root.getModel().get());
    const juce::File file (juce::File::isAbsolutePath (root.getLocation()) ? juce::File (root.getLocation()) : juce::File());

    if (library == nullptr || ! file.existsAsFile())
        return;

    library->clear();
    root.setReadFailure ({});
    LibraryLoadingProgressWindow<F> window (*library, file.getFullPathName());
    window.runAndWait();

    if (! window.wasRead())
    {
        library->clear();
        root.setReadFailure (window.getFailure().describe());
        stuff::tellUser ({ F::noticeTitle(), LibraryLoadingWindowBase::describeFailure (F::failureText(), window.getFailure()) });
        return;
    }

    // An import that makes the rows itself takes the tracks from the library.
    if (root.areRowsMadeByImport())
        return;
    for (const auto& model : window.getTracksRead())
        list.addTrack (model);
}

/** Forgets the library when the root drops its children, so that the next population reads
    the file again. */
template <typename F>
void unloadLibraryRoot (LibraryRootNode& root)
{
    if (auto* library = dynamic_cast<typename F::Library*> (root.getModel().get()))
        library->clear();
}

} // namespace tracks
