#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"
#include "stuff/Node.h"
#include "stuff/Path.h"
#include "stuff/Row.h"

#include "machine/LocalStorageListener.h"
#include "machine/Volume.h"

#include <juce_core/juce_core.h>

namespace tracks
{

/** The data of another DJ program's library while its repository is open: filled and read by
    the library import. Shared by a repository and its clones, and freed with the last of
    them. */
class LibraryModel : public core::RefCounted
{
public:
    ~LibraryModel() override = default;

    /** What the reading of the file passed over and why, one line each (a TrackID taken
        twice, a number out of range): the track is kept or left out as the line says. Filled
        by the reading thread while nobody else reads the library, then only read. */
    const juce::StringArray& getReadingNotes() const noexcept { return readingNotes; }
    void addReadingNote (const juce::String& note) { readingNotes.add (note); }
    void clearReadingNotes() { readingNotes.clear(); }

    /** For an import that owns the library alone: the library lets go of its list of tracks
        and their look-ups, so that each track goes with the last row that shows it; the
        playlists keep what they list. Message thread, once the reading has ended. */
    virtual void releaseTracks() {}

    /** Whether takeTrackRow makes the rows of the library's tracks; false: only the library's
        list of all its tracks does, as it loads. */
    virtual bool makesTrackRows() const { return false; }
    /** The number of tracks read, those taken included. */
    virtual int getNumTracks() const { return 0; }
    /** For an import that makes the rows itself, one at a time: the row of the track at the
        index (owned by the list), once. The library lets go of the track as it hands it out
        (and of its look-ups at the first call), so that the track then lives as long as the
        row, or a playlist listing it. Null past the end, for a track taken already or for a
        library that makes no rows. Message thread, once the reading has ended. */
    virtual core::Ref<stuff::Row> takeTrackRow (stuff::Rows*, int) { return {}; }

private:
    juce::StringArray readingNotes;

protected:
    LibraryModel() = default;
};

/** The root of a track source's tree: the anchor of absolute paths, with the children its
    subclass loads. The track sources' own trees (local folders, remote services, imports,
    libraries) fill these in. */
class TrackSourceRootNode : public stuff::Node
{
public:
    TrackSourceRootNode (stuff::Repository* repository, int rootFlags) : stuff::Node (repository), flags (rootFlags) {}

    juce::String getName() const override { return {}; }
    lube::Id getId() const override { return lube::Id (1); }

    bool appendToPath (stuff::Path& path) const override
    {
        path.setAnchor (stuff::Path::absolute);
        return false;
    }

    int getRootFlags() const noexcept { return flags; }

protected:
    void populate() override {}

private:
    int flags;
};

/** The local file explorer's root, "Files": one drive node per volume that the volume watcher
    reports, each with its tree of folders below it. The root listens to the watcher from its
    first population until its children are dropped or it goes, adding and removing drives as
    volumes come and go (the tree hears of each while it is open). Message thread only. */
class LocalTracksRootNode : public TrackSourceRootNode, public machine::LocalStorageListener
{
public:
    class DriveNode;
    class DirectoryNode;

    LocalTracksRootNode (stuff::Repository* repository, const juce::String& folderPattern, const juce::String& filePattern,
                         int rootFlags);
    ~LocalTracksRootNode() override;

    juce::String getName() const override { return "Files"; }

    /** Where the explorer's paths start. */
    static stuff::Path getRootPath() { return stuff::Path ("/"); }

    /** The watcher the roots made from now on listen to; null for the program's own. */
    static void useStorage (machine::LocalStorage* storage);
    static machine::LocalStorage* getStorage();

    void volumesAdded (machine::LocalStorage*, const machine::Volumes& volumes) override;
    void volumesRemoved (machine::LocalStorage*, const machine::Volumes& volumes) override;
    void volumesChanged (machine::LocalStorage*, const machine::Volumes&) override {}
    void freeSpaceChanged (machine::LocalStorage*, const machine::Volumes&) override {}

protected:
    void populate() override;
    void childrenUnloaded() override { stopListening(); }

private:
    void stopListening();
    void addDrive (const machine::Volume& volume, bool notify, const char* caseName);

    juce::String folders, files;
    machine::Volumes drives;
    machine::LocalStorage* listenedTo = nullptr;
    bool populating = false;
};

/** The remote services' root, "Cloud": one drive per service the online services provide of
    "SoundCloud", "Dropbox" and "Deezer" (SoundCloud and Deezer searchable), in that order.
    Message thread. */
class RemoteTracksRootNode : public TrackSourceRootNode
{
public:
    RemoteTracksRootNode (stuff::Repository* repository, const juce::String& folderPattern, const juce::String& filePattern,
                          int rootFlags)
        : TrackSourceRootNode (repository, rootFlags), folders (folderPattern), files (filePattern)
    {
    }

    juce::String getName() const override { return "Cloud"; }

    bool isPopulating() const noexcept { return populating; }

protected:
    void populate() override;

private:
    juce::String folders, files;
    bool populating = false;
};

/** The area of files being imported into the collection. */
class ImportRootNode : public TrackSourceRootNode
{
public:
    using TrackSourceRootNode::TrackSourceRootNode;

    /** Every request becomes a new import list, under a name no other list holds. */
    bool canCreateChild (const stuff::ChildRequest&) const override { return true; }
    core::Ref<stuff::Node> createChild (const stuff::ChildRequest& request) override;

private:
    std::uint64_t nextListId = 2;
};

/** One import list: the files dropped or chosen in one go, as file tracks (its rows are an
    ImportTracks, the file importer) until they are transferred to their target. Lives in memory
    only; holds no children. */
class ImportListNode : public stuff::Node
{
public:
    ImportListNode (stuff::Repository* repository, const juce::String& listName, lube::Id listId);

    juce::String getName() const override { return name; }
    lube::Id getId() const override { return id; }

protected:
    void populate() override {}
    stuff::NodeRows* createRows() override;

private:
    const juce::String name;
    const lube::Id id;
};

/** The area of remote tracks being imported into the collection: import lists as for files,
    filled with the services' tracks. */
class ImportRemoteRootNode : public ImportRootNode
{
public:
    using ImportRootNode::ImportRootNode;

    /** A remote import list (its rows import remote addresses), under a name no other holds. */
    core::Ref<stuff::Node> createChild (const stuff::ChildRequest& request) override;
};

/** The root of another program's library, read from the location into the model. */
class LibraryRootNode : public TrackSourceRootNode
{
public:
    LibraryRootNode (stuff::Repository* repository, const juce::String& libraryName, const core::Ref<LibraryModel>& libraryModel,
                     const juce::String& libraryLocation, int rootFlags)
        : TrackSourceRootNode (repository, rootFlags), name (libraryName), model (libraryModel), location (libraryLocation)
    {
    }

    juce::String getName() const override { return name; }
    const core::Ref<LibraryModel>& getModel() const noexcept { return model; }
    const juce::String& getLocation() const noexcept { return location; }

    /** Why the last reading of the file failed ("FILE:LINE:COLUMN: reason"); empty after a
        reading that succeeded or none. */
    const juce::String& getReadFailure() const noexcept { return readFailure; }
    void setReadFailure (const juce::String& failure) { readFailure = failure; }

    /** For an import of its own (nobody browses the library) of a library that makes its rows:
        "All Tracks" is left without rows once read, and the import makes each track's row as it
        copies it (LibraryModel::takeTrackRow), so that a large library is never held twice.
        Set before the children are loaded. */
    void setRowsMadeByImport (bool byImport) noexcept { rowsByImport = byImport; }
    bool areRowsMadeByImport() const noexcept { return rowsByImport && model != nullptr && model->makesTrackRows(); }

private:
    juce::String name;
    core::Ref<LibraryModel> model;
    bool rowsByImport = false;
    juce::String location;
    juce::String readFailure;
};

class RkbCollectionTracks;

/** The root of a rekordbox library ("import-rekordbox"): "All Tracks", whose rows are read
    from the file behind a loading window when they are first asked for, then
    "import-Rekordbox" with the file's folders and playlists. Dropping its children (a refresh)
    forgets the library, so that the next population reads the file again. Message thread. */
class RkbRootNode : public LibraryRootNode
{
public:
    using LibraryRootNode::LibraryRootNode;

    /** Reads the file into the library and the rows into the list: behind the loading window
        when the file exists; nothing when it does not; one notice naming the file, the line
        and the reason when it cannot be read (the lists then stay empty). */
    void loadLibrary (RkbCollectionTracks& list);

protected:
    void populate() override;
    void childrenUnloaded() override;
};

/** The root of a Traktor collection ("import-traktor"): "All Tracks" and "import-Traktor", as
    the rekordbox root does it. Message thread. */
class TraktorRootNode : public LibraryRootNode
{
public:
    using LibraryRootNode::LibraryRootNode;

protected:
    void populate() override;
    void childrenUnloaded() override;
};

/** The root of a VirtualDJ database ("import-vdj"): "All Tracks" and "import-VirtualDJ".
    Message thread. */
class VdjRootNode : public LibraryRootNode
{
public:
    using LibraryRootNode::LibraryRootNode;

protected:
    void populate() override;
    void childrenUnloaded() override;
};

} // namespace tracks
