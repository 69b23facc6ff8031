#include "tracks/files/LocalFiles.h"

#include "tracks/FileTrack.h"
#include "tracks/ImportTracks.h"
#include "tracks/commands/TrackTypeCommands.h"

#include "lube/CommandPopupMenu.h"
#include "machine/LocalStorage.h"
#include "stuff/RepositoryRegistry.h"
#include "trace/Traces.h"
#include "vice/ViceThreadWithProgressWindow.h"

#include <algorithm>
#include <atomic>

#include <dirent.h>
#include <sys/stat.h>

namespace tracks
{

namespace
{

std::atomic<machine::LocalStorage*> chosenStorage { nullptr };

/** The volume's root folder as the tree shows it: no trailing separator except for "/". */
juce::File rootOf (const machine::Volume& volume) { return juce::File (volume.getRoot().getFullPathName()); }

void traceDrive (const char* caseName, const juce::String& name, const juce::String& label, const juce::File& root)
{
    const juce::String prefix ("tracks::FilesNodes: ");
    const auto location = juce::String ("LocalTracksRootNode::DriveImpl");
    trace::trace (location, prefix + "\"" + caseName + "\" = " + caseName);
    trace::trace (location, prefix + "drive.getNodeName().toUTF8() = " + name);
    trace::trace (location, prefix + "drive.getNodeLabel().toUTF8() = " + label);
    trace::trace (location, prefix + "drive.file.getFullPathName().toUTF8() = " + root.getFullPathName());
}

/** The names of a folder's subfolders (links to folders included), read with one pass of the
    directory: the entry types the file system gives spare a status call per entry, which a
    folder of thousands of crates would otherwise cost. Hidden ones ("." first) only when asked;
    with firstOnly the scan stops at the first found. */
juce::StringArray subfolderNames (const juce::File& folder, bool withHidden, bool firstOnly)
{
    juce::StringArray names;
    const auto path = folder.getFullPathName();
    auto* dir = opendir (path.toRawUTF8());

    if (dir == nullptr)
        return names;

    while (auto* entry = readdir (dir))
    {
        const char* name = entry->d_name;

        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;

        if (name[0] == '.' && ! withHidden)
            continue;

        bool isFolder = entry->d_type == DT_DIR;

        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
        {
            struct stat info;
            const auto full = path + "/" + juce::String::fromUTF8 (name);
            isFolder = stat (full.toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode);
        }

        if (! isFolder)
            continue;

        names.add (juce::String::fromUTF8 (name));

        if (firstOnly)
            break;
    }

    closedir (dir);
    return names;
}

/** Hears the volumes present once, for the default path. */
struct PresentVolumes : machine::LocalStorageListener
{
    void volumesAdded (machine::LocalStorage*, const machine::Volumes& found) override
    {
        for (const auto& v : found)
            volumes.push_back (v);
    }
    void volumesRemoved (machine::LocalStorage*, const machine::Volumes&) override {}
    void volumesChanged (machine::LocalStorage*, const machine::Volumes&) override {}
    void freeSpaceChanged (machine::LocalStorage*, const machine::Volumes&) override {}

    machine::Volumes volumes;
};

} // namespace

//==============================================================================
stuff::NodeRows* FileTracksNode::createRows() { return new LocalDirectoryTracks (this, getFile()); }

namespace
{
/** Reads the folder's importable files into file tracks on its worker (each reads its file's
    tags), behind a "Scanning Files" window; a cancel keeps what was read. */
class FolderScan : public vice::ViceThreadWithProgressWindow
{
public:
    FolderScan (const juce::File& scanned, stuff::Rows* owner)
        : vice::ViceThreadWithProgressWindow (juce::translate ("Scanning Files"), true, 10000), folder (scanned), rows (owner)
    {
    }

    ~FolderScan() override { stopThread (-1); }

    void run() override
    {
        setStatusMessage (juce::translate ("Scanning Files") + "...");
        auto found = folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*");
        std::sort (found.begin(), found.end(), [] (const juce::File& a, const juce::File& b) { return a.getFileName().compare (b.getFileName()) < 0; });
        const auto& filter = getImportableFileFilter();

        for (int i = 0; i < found.size() && ! threadShouldExit(); ++i)
        {
            const auto& file = found.getReference (i);

            // A backslash in a name is a separator to the programs that read the collection elsewhere.
            if (! filter.isFileSuitable (file) || file.getFileName().containsChar ('\\'))
                continue;

            setStatusMessage (file.getFileName());
            setProgress ((double) i / found.size());
            made.push_back (core::Ref<stuff::Row> (new FileTrack (rows, file)));
        }
    }

    std::vector<core::Ref<stuff::Row>> made;

private:
    const juce::File folder;
    stuff::Rows* const rows;
};
} // namespace

LocalDirectoryTracks::LocalDirectoryTracks (stuff::Node* node, const juce::File& folderToList) : Tracks (node), folder (folderToList)
{
    // The rows are filled here, on the message thread, once the scan has ended.
    FolderScan scan (folder, this);
    scan.runThread (5);
    scan.stopThread (-1);

    for (const auto& track : scan.made)
        addTrack (track);
}

//==============================================================================
LocalTracksRootNode::DriveNode::DriveNode (stuff::Repository* repository, const machine::Volume& volume)
    : FileTracksNode (repository, nameOf (rootOf (volume)), lube::Id (static_cast<std::uint64_t> (rootOf (volume).getFullPathName().hashCode64()))),
      file (rootOf (volume)),
      label (labelOf (volume))
{
    setCanHaveChildren (true);
}

juce::String LocalTracksRootNode::DriveNode::nameOf (const juce::File& root)
{
    const auto name = root.getFileName();
    return name.isNotEmpty() ? name : juce::String ("Root");
}

juce::String LocalTracksRootNode::DriveNode::labelOf (const machine::Volume& volume)
{
    const auto path = rootOf (volume).getFullPathName();

    switch (volume.getDriveType())
    {
        case machine::Volume::DriveType::fixed:
            return path + " (" + (volume.getLabel().isNotEmpty() ? volume.getLabel() : juce::translate ("Hard Drive")) + ")";
        case machine::Volume::DriveType::cdRom:
            return path + " (" + juce::translate ("Optical Drive") + ")";
        default:
            return path;
    }
}

void LocalTracksRootNode::DriveNode::populate() { DirectoryNode::populateFolder (*this, file); }

//==============================================================================
LocalTracksRootNode::DirectoryNode::DirectoryNode (stuff::Repository* repository, const juce::File& folder)
    : FileTracksNode (repository, folder.getFileName(), lube::Id (static_cast<std::uint64_t> (folder.getFullPathName().hashCode64()))),
      file (folder)
{
    // Hidden subfolders count here, though the listing leaves them out.
    setCanHaveChildren (! subfolderNames (folder, true, true).isEmpty());
}

juce::Array<juce::File> LocalTracksRootNode::DirectoryNode::listSubfolders (const juce::File& folder)
{
    auto names = subfolderNames (folder, false, false);
    std::sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });

    juce::Array<juce::File> found;
    found.ensureStorageAllocated (names.size());
    for (const auto& name : names)
        found.add (folder.getChildFile (name));
    return found;
}

void LocalTracksRootNode::DirectoryNode::populateFolder (stuff::Node& node, const juce::File& folder)
{
    for (const auto& sub : listSubfolders (folder))
        node.addChild (core::Ref<stuff::Node> (new DirectoryNode (node.getRepository(), sub)), false);
}

//==============================================================================
LocalTracksRootNode::LocalTracksRootNode (stuff::Repository* repository, const juce::String& folderPattern, const juce::String& filePattern,
                                          int rootFlags)
    : TrackSourceRootNode (repository, rootFlags), folders (folderPattern), files (filePattern)
{
}

LocalTracksRootNode::~LocalTracksRootNode() { stopListening(); }

void LocalTracksRootNode::useStorage (machine::LocalStorage* storage) { chosenStorage.store (storage); }

machine::LocalStorage* LocalTracksRootNode::getStorage()
{
    if (auto* chosen = chosenStorage.load())
        return chosen;

    return machine::LocalStorage::getInstance();
}

void LocalTracksRootNode::stopListening()
{
    if (listenedTo != nullptr)
        listenedTo->removeListener (this);

    listenedTo = nullptr;
    drives.clear();
}

void LocalTracksRootNode::addDrive (const machine::Volume& volume, bool notify, const char* caseName)
{
    core::Ref<DriveNode> drive (new DriveNode (getRepository(), volume));
    traceDrive (caseName, drive->getName(), drive->getDisplayName(), drive->file);
    addChild (drive, notify);
}

void LocalTracksRootNode::populate()
{
    populating = true;

    for (const auto& volume : drives)
        addDrive (volume, false, "LocalTracksRootNode::DriveImpl::populateNodes");

    if (listenedTo == nullptr)
        if (auto* storage = getStorage())
        {
            listenedTo = storage;
            storage->addListener (this);
            storage->refreshNow (true);
        }

    populating = false;
}

void LocalTracksRootNode::volumesAdded (machine::LocalStorage*, const machine::Volumes& volumes)
{
    if (! isLoaded())
        return;

    for (const auto& volume : volumes)
    {
        if (volume.getDriveType() == machine::Volume::DriveType::noRootFolder)
            continue;

        drives.push_back (volume);

        if (! hasChildNamed (DriveNode::nameOf (rootOf (volume))))
            addDrive (volume, ! populating, "LocalTracksRootNode::DriveImpl::addDriveNode");
    }
}

void LocalTracksRootNode::volumesRemoved (machine::LocalStorage*, const machine::Volumes& volumes)
{
    if (! isLoaded())
        return;

    for (const auto& volume : volumes)
    {
        const auto root = rootOf (volume);
        drives.erase (std::remove_if (drives.begin(), drives.end(), [&] (const machine::Volume& v) { return v.getHash() == volume.getHash(); }),
                      drives.end());

        const auto name = DriveNode::nameOf (root);
        traceDrive ("LocalTracksRootNode::DriveImpl::removeDriveNode", name, DriveNode::labelOf (volume), root);

        if (auto child = getChild (name))
            removeChild (child, true);
    }
}

//==============================================================================
juce::File getFolderOfNode (const stuff::Uri& address)
{
    const auto node = stuff::findNode (address);

    if (auto* folder = dynamic_cast<FileTracksNode*> (node.get()))
        return folder->getFile();

    return {};
}

const stuff::Path& getDefaultLocalPath()
{
    static const stuff::Path path = []
    {
        const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
        stuff::Path made (stuff::Path::absolute);
        PresentVolumes present;

        if (auto* storage = LocalTracksRootNode::getStorage())
        {
            // The volumes known now come with the registration, those of a pass made now after it.
            storage->addListener (&present);
            storage->refreshNow (true);
            storage->removeListener (&present);
        }

        // The volume whose mount point holds the folder most closely.
        const machine::Volume* best = nullptr;
        for (const auto& volume : present.volumes)
        {
            const auto root = rootOf (volume);
            if ((music == root || music.isAChildOf (root))
                && (best == nullptr || root.getFullPathName().length() > rootOf (*best).getFullPathName().length()))
                best = &volume;
        }

        if (best == nullptr || ! music.isDirectory())
            return made;

        const auto root = rootOf (*best);
        made.appendSegment (LocalTracksRootNode::DriveNode::nameOf (root));
        for (const auto& segment : juce::StringArray::fromTokens (music.getRelativePathFrom (root), "/", {}))
            if (segment.isNotEmpty() && segment != ".")
                made.appendSegment (segment);
        return made;
    }();
    return path;
}

void addOpenInBrowserItem (lube::CommandPopupMenu& menu, const juce::String& address, bool enabled)
{
    menu.addCommand (juce::translate ("Open in browser"), std::make_unique<ShowInBrowserCommand> (address), enabled);
}

} // namespace tracks
