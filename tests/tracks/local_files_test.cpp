#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "support/ScopedEnvironment.h"

#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "tracks/commands/TrackTypeCommands.h"
#include "tracks/files/LocalFiles.h"

#include "lube/CommandPopupMenu.h"
#include "machine/LocalStorage.h"
#include "stuff/NodeListener.h"
#include "stuff/RepositoryRegistry.h"
#include "trace/Traces.h"

#include <gtest/gtest.h>

#include <mutex>

namespace
{

using Drive = tracks::LocalTracksRootNode::DriveNode;
using Directory = tracks::LocalTracksRootNode::DirectoryNode;

/** Mounts that the test changes while the watcher reads them. */
class TestMounts : public machine::MountTable
{
public:
    void mount (const juce::File& folder, const juce::String& fileSystem, const juce::String& label = {}, bool removable = false)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        entries.push_back ({ "/dev/test" + juce::String (static_cast<int> (entries.size())), folder.getFullPathName(), fileSystem });
        labels[folder.getFullPathName()] = label;
        if (removable)
            removables.add (folder.getFullPathName());
    }

    void unmount (const juce::File& folder)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        std::erase_if (entries, [&] (const Entry& e) { return e.mountPoint == folder.getFullPathName(); });
    }

    std::vector<Entry> getMounts() const override
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return entries;
    }

    bool getSpace (const Entry&, std::uint64_t& freeBytes, std::uint64_t& totalBytes) const override
    {
        freeBytes = 1000;
        totalBytes = 10000;
        return true;
    }

    juce::String getLabel (const Entry& entry) const override
    {
        const std::lock_guard<std::mutex> guard (mutex);
        const auto it = labels.find (entry.mountPoint);
        return it != labels.end() ? it->second : juce::String();
    }

    bool isRemovable (const Entry& entry) const override
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return removables.contains (entry.mountPoint);
    }

private:
    mutable std::mutex mutex;
    std::vector<Entry> entries;
    std::map<juce::String, juce::String> labels;
    juce::StringArray removables;
};

/** Keeps the messages of the trace entries written while it is installed. */
struct TraceLog : trace::Trace
{
    TraceLog() { trace::addTrace (this); }
    ~TraceLog() override { trace::removeTrace (this); }
    void write (const trace::TraceEntry& entry) override
    {
        const std::lock_guard<std::mutex> guard (mutex);
        if (entry.message.startsWith ("tracks::FilesNodes: "))
            lines.add (entry.message);
    }
    juce::StringArray take()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        auto taken = lines;
        lines.clear();
        return taken;
    }

    std::mutex mutex;
    juce::StringArray lines;
};

struct ChildrenCounter : stuff::NodeListener
{
    void childrenChanged (stuff::Node*) override { ++changes; }
    int changes = 0;
};

juce::StringArray namesOf (stuff::Node& node)
{
    juce::StringArray names;
    for (int i = 0; i < node.getNumChildren(); ++i)
        names.add (node.getChildAt (i)->getName());
    return names;
}

/** A temporary tree standing in for drives, and a watcher over mounts of the test's own. */
class LocalFiles : public zindo::test::GuiTest
{
protected:
    LocalFiles()
    {
        tracks::registerTrackSourceSchemes();
        tracks::LocalTracksRootNode::useStorage (&storage);
    }

    ~LocalFiles() override
    {
        tracks::LocalTracksRootNode::useStorage (nullptr);
        if (repository != nullptr)
            repository->close();
        temp.deleteRecursively();
    }

    static machine::Volume volume (const juce::File& root, const juce::String& fileSystem, const juce::String& label = {},
                                   bool removable = false)
    {
        machine::Volume::Answers answers;
        answers.spaceKnown = true;
        answers.label = label;
        answers.removable = removable;
        return machine::Volume ({ "/dev/x", root.getFullPathName(), fileSystem }, answers);
    }

    core::Ref<stuff::Node> openRoot()
    {
        repository = stuff::findRepository ({ "file-tracks", {} }, true);
        return repository != nullptr ? repository->getRootNode() : nullptr;
    }

    const juce::File temp = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("local-files-" + juce::Uuid().toString());
    std::shared_ptr<TestMounts> mounts = std::make_shared<TestMounts>();
    machine::LocalStorage storage { mounts, 1000 };
    core::Ref<stuff::Repository> repository;
};

TEST_F (LocalFiles, DrivesAreNamedByTheirMountPointAndLabelledByTheirKind)
{
    const struct
    {
        const char* path;
        const char* fileSystem;
        const char* label;
        bool removable;
        const char* name;
        const char* shown;
    } cases[] = { { "/", "ext4", "", false, "Root", "/ (Hard Drive)" },
                  { "/home", "ext4", "Data", false, "home", "/home (Data)" },
                  { "/media/dj/DVD", "iso9660", "", false, "DVD", "/media/dj/DVD (Optical Drive)" },
                  { "/media/dj/USB", "vfat", "STICK", true, "USB", "/media/dj/USB" },
                  { "/mnt/share", "nfs4", "", false, "share", "/mnt/share" } };

    for (const auto& c : cases)
    {
        const auto v = volume (juce::File (c.path), c.fileSystem, c.label, c.removable);
        Drive drive (nullptr, v);
        EXPECT_EQ (drive.getName(), c.name) << c.path;
        EXPECT_EQ (drive.getDisplayName(), c.shown) << c.path;
        EXPECT_EQ (drive.getFile(), juce::File (c.path));
        EXPECT_EQ (drive.getId(), lube::Id (static_cast<std::uint64_t> (juce::String (c.path).hashCode64())));
    }
}

TEST_F (LocalFiles, FoldersListTheirVisibleSubfoldersInExactNameOrder)
{
    for (const auto* name : { "b", "A", "a", ".hidden", "only-hidden/.secret", "empty" })
        ASSERT_TRUE (temp.getChildFile (name).createDirectory());
    temp.getChildFile ("a/track.wav").create();
    temp.getChildFile ("a/notes.txt").create();
    temp.getChildFile ("a/.hidden.wav").create();

    Directory folder (nullptr, temp);
    EXPECT_TRUE (folder.canHaveChildren());
    folder.loadChildren();
    EXPECT_EQ (namesOf (folder).joinIntoString (","), "A,a,b,empty,only-hidden");
    const auto tracksOfA = folder.getChild ("a")->getRows();
    ASSERT_EQ (tracksOfA->getSize(), 1) << "the track file only";
    EXPECT_NE (dynamic_cast<tracks::LocalDirectoryTracks*> (tracksOfA.get()), nullptr);

    EXPECT_FALSE (Directory (nullptr, temp.getChildFile ("empty")).canHaveChildren());
    Directory hiddenOnly (nullptr, temp.getChildFile ("only-hidden"));
    EXPECT_TRUE (hiddenOnly.canHaveChildren()) << "a hidden subfolder counts for the flag";
    hiddenOnly.loadChildren();
    EXPECT_EQ (hiddenOnly.getNumChildren(), 0) << "but is not listed";
}

TEST_F (LocalFiles, AFolderScanKeepsItsImportableFilesWithTheirNamesAsTheyAre)
{
    const auto music = temp.getChildFile ("music");
    ASSERT_TRUE (music.getChildFile ("sub").createDirectory());
    for (const auto* name : { "one.mp3", "notes.txt", "Caf\xc3\xa9 #2.WAV", "back\\slash.mp3" })
        ASSERT_TRUE (music.getChildFile (juce::String::fromUTF8 (name)).replaceWithText ("x"));

    tracks::LocalDirectoryTracks rows (nullptr, music);
    ASSERT_EQ (rows.getSize(), 2) << "the sub-folder, the text file and the name with a backslash are left out";
    juce::StringArray paths;
    for (int i = 0; i < rows.getSize(); ++i)
        paths.add (rows.getRow (i)->getValue (tracks::TrackPropertyIds::fullpath).toString());
    juce::StringArray expected;
    expected.add (music.getChildFile (juce::String::fromUTF8 ("Caf\xc3\xa9 #2.WAV")).getFullPathName());
    expected.add (music.getChildFile ("one.mp3").getFullPathName());
    EXPECT_EQ (paths, expected);
}

TEST_F (LocalFiles, DrivesFollowTheWatcherWhileFilesIsOpen)
{
    const auto first = temp.getChildFile ("Disk"), stick = temp.getChildFile ("Stick");
    ASSERT_TRUE (first.getChildFile ("Music").createDirectory());
    ASSERT_TRUE (stick.createDirectory());
    mounts->mount (first, "ext4");

    TraceLog traces;
    const auto root = openRoot();
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getName(), "Files");
    ChildrenCounter counter;
    root->addListener (&counter);
    root->loadChildren();
    EXPECT_EQ (namesOf (*root).joinIntoString (","), "Disk");
    EXPECT_EQ (counter.changes, 0) << "the first population tells nobody";

    const auto path = first.getFullPathName();
    EXPECT_EQ (traces.take(), (juce::StringArray { "tracks::FilesNodes: \"LocalTracksRootNode::DriveImpl::addDriveNode\" = LocalTracksRootNode::DriveImpl::addDriveNode",
                                                   "tracks::FilesNodes: drive.getNodeName().toUTF8() = Disk",
                                                   "tracks::FilesNodes: drive.getNodeLabel().toUTF8() = " + path + " (Hard Drive)",
                                                   "tracks::FilesNodes: drive.file.getFullPathName().toUTF8() = " + path }));

    // A stick plugged in while the tree is open comes at once; taking it out removes it.
    mounts->mount (stick, "vfat", "USB", true);
    storage.refreshNow (false);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return root->getNumChildren() == 2; }));
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (root->getChild ("Stick")->getDisplayName(), stick.getFullPathName());
    EXPECT_EQ (traces.take().size(), 4);

    mounts->unmount (stick);
    storage.refreshNow (false);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return root->getNumChildren() == 1; }));
    EXPECT_FALSE (root->hasChildNamed ("Stick"));
    const auto removal = traces.take();
    ASSERT_EQ (removal.size(), 4);
    EXPECT_EQ (removal[0], "tracks::FilesNodes: \"LocalTracksRootNode::DriveImpl::removeDriveNode\" = LocalTracksRootNode::DriveImpl::removeDriveNode");

    // The folder of a node of the tree, and none for a node of another tree.
    const auto music = root->getChild ("Disk")->getChild ("Music");
    ASSERT_NE (music, nullptr);
    EXPECT_EQ (tracks::getFolderOfNode (music->getUri()), first.getChildFile ("Music"));
    EXPECT_FALSE (tracks::getFolderOfNode (stuff::Uri ("database-tracks:///Playlists/Set")).exists());
    root->removeListener (&counter);
}

TEST_F (LocalFiles, TheHomePathIsTheMusicFolderInTheTree)
{
    const auto home = temp.getChildFile ("home");
    ASSERT_TRUE (home.getChildFile ("Music/Crates").createDirectory());
    zindo::test::ScopedEnvironment environment;
    environment.set ("HOME", home.getFullPathName().toRawUTF8());
    environment.set ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8());
    mounts->mount (juce::File ("/"), "ext4");
    mounts->mount (home, "ext4");

    openRoot();
    ASSERT_NE (repository, nullptr);
    EXPECT_EQ (tracks::getDefaultLocalPath().toString(), "/home/Music");
    const auto node = repository->getHomeNode();
    ASSERT_NE (node, nullptr);
    EXPECT_EQ (tracks::getFolderOfNode (node->getUri()), home.getChildFile ("Music"));
    node->loadChildren();
    EXPECT_EQ (namesOf (*node).joinIntoString (","), "Crates");
}

TEST_F (LocalFiles, ThePagesItemOpensTheAddress)
{
    lube::CommandPopupMenu menu;
    tracks::addOpenInBrowserItem (menu, "dj@example.com", false);
    juce::PopupMenu::MenuItemIterator it (menu.getMenu());
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().text, "Open in browser");
    EXPECT_FALSE (it.getItem().isEnabled);
    EXPECT_EQ (tracks::ShowInBrowserCommand::toOpenableAddress ("dj@example.com"), "mailto:dj@example.com");
}

} // namespace
