#include "machine/LocalStorage.h"
#include "machine/Memory.h"
#include "machine/MountTable.h"
#include "machine/Volume.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace
{

using machine::LocalStorage;
using machine::MountTable;
using machine::Volume;
using machine::Volumes;
using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;
using Log = std::vector<std::string>;

/** A mount table that the test changes while the watcher reads it. */
class FakeMountTable : public MountTable
{
public:
    void mount (const juce::String& device, const juce::File& folder, const juce::String& fileSystem,
                std::uint64_t freeBytes = 1000, const juce::String& label = {}, bool removable = false)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        entries.push_back ({ device, folder.getFullPathName(), fileSystem });
        space[folder.getFullPathName()] = freeBytes;
        labels[folder.getFullPathName()] = label;

        if (removable)
            removables.insert (folder.getFullPathName());
    }

    void unmount (const juce::File& folder)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        std::erase_if (entries, [&] (const Entry& e) { return e.mountPoint == folder.getFullPathName(); });
    }

    void setFreeSpace (const juce::File& folder, std::uint64_t freeBytes)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        space[folder.getFullPathName()] = freeBytes;
    }

    std::vector<Entry> getMounts() const override
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return entries;
    }

    /** Every question about the volume blocks until unblock, as a dead network share does. */
    void block (const juce::File& folder)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        blocked.insert (folder.getFullPathName());
    }

    void unblock() { released.signal(); }

    bool getSpace (const Entry& entry, std::uint64_t& freeBytes, std::uint64_t& totalBytes) const override
    {
        waitIfBlocked (entry);
        const std::lock_guard<std::mutex> guard (mutex);
        const auto it = space.find (entry.mountPoint);

        if (it == space.end() || unreadable.contains (entry.mountPoint))
            return false;

        freeBytes = it->second;
        totalBytes = 10000;
        return true;
    }

    juce::String getLabel (const Entry& entry) const override
    {
        waitIfBlocked (entry);
        const std::lock_guard<std::mutex> guard (mutex);
        const auto it = labels.find (entry.mountPoint);
        return it != labels.end() ? it->second : juce::String();
    }

    bool isRemovable (const Entry& entry) const override
    {
        waitIfBlocked (entry);
        const std::lock_guard<std::mutex> guard (mutex);
        return removables.contains (entry.mountPoint);
    }

    std::set<juce::String> unreadable;

private:
    void waitIfBlocked (const Entry& entry) const
    {
        bool isBlocked = false;

        {
            const std::lock_guard<std::mutex> guard (mutex);
            isBlocked = blocked.contains (entry.mountPoint);
        }

        if (isBlocked)
            released.wait (-1);
    }

    mutable std::mutex mutex;
    mutable juce::WaitableEvent released { true };
    std::set<juce::String> blocked;
    std::vector<Entry> entries;
    std::map<juce::String, std::uint64_t> space;
    std::map<juce::String, juce::String> labels;
    std::set<juce::String> removables;
};

/** Logs each notification with the root folder names of its volumes. */
struct Recorder : machine::LocalStorageListener
{
    void volumesAdded (LocalStorage*, const Volumes& v) override { add ("added", v); }
    void volumesRemoved (LocalStorage*, const Volumes& v) override { add ("removed", v); }
    void volumesChanged (LocalStorage*, const Volumes& v) override { add ("changed", v); }
    void freeSpaceChanged (LocalStorage*, const Volumes& v) override { add ("free", v); }

    void add (const std::string& what, const Volumes& volumes)
    {
        juce::StringArray names;

        for (const auto& v : volumes)
            names.add (v.getRoot().getFileName());

        log.push_back (what + " " + names.joinIntoString (",").toStdString());
        last = volumes;
    }

    Log log;
    Volumes last;
};

class LocalVolumes : public ::testing::Test
{
protected:
    LocalVolumes()
    {
        juce::MessageManager::getInstance();
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("zindo-volumes-" + juce::String (static_cast<int> (getpid())), {});
        folder.createDirectory();
    }

    ~LocalVolumes() override
    {
        folder.deleteRecursively();
        juce::MessageManager::deleteInstance();
    }

    juce::File mountPoint (const juce::String& name)
    {
        auto dir = folder.getChildFile (name);
        dir.createDirectory();
        return dir;
    }

    /** A watcher over the fake table with one volume, "music", whose first report has been
        delivered to the recorder. */
    std::unique_ptr<LocalStorage> startWatching (int synchronousWaitMs = 20)
    {
        table->mount ("/dev/sda2", music, "ext4");
        auto storage = std::make_unique<LocalStorage> (table, synchronousWaitMs);
        storage->addListener (&recorder);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return recorder.log.size() >= 6; }));
        recorder.log.clear();
        return storage;
    }

    juce::File folder;
    juce::File music = mountPoint ("music");
    std::shared_ptr<FakeMountTable> table = std::make_shared<FakeMountTable>();
    Recorder recorder;
};

//==============================================================================
TEST_F (LocalVolumes, AMountAndAnUnmountAreToldAtAPass)
{
    auto storage = startWatching();
    const auto usb = mountPoint ("usb");

    // The watcher's pass comes every half second; the waits are ten times that, for a loaded
    // machine.
    table->mount ("/dev/sdb1", usb, "vfat", 500);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! recorder.log.empty(); }, 5000));
    runMessageLoopFor (20);
    EXPECT_EQ (recorder.log, (Log { "changed music,usb", "added usb", "free music,usb" }));

    recorder.log.clear();
    table->unmount (usb);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! recorder.log.empty(); }, 5000));
    runMessageLoopFor (20);
    EXPECT_EQ (recorder.log, (Log { "changed music", "removed usb", "free music" }));
}

TEST_F (LocalVolumes, AFreeSpaceChangeAloneIsToldAsSuch)
{
    auto storage = startWatching();
    EXPECT_EQ (storage->getFreeSpace(), 1000u);
    EXPECT_EQ (storage->getTotalSize(), 10000u);

    table->setFreeSpace (music, 400);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! recorder.log.empty(); }, 30000));
    runMessageLoopFor (20);

    EXPECT_EQ (recorder.log, (Log { "free music" }));
    EXPECT_EQ (storage->getFreeSpace(), 400u);
}

TEST_F (LocalVolumes, AListenerAddedWhileNothingIsPendingHearsOfEveryVolumeAtOnce)
{
    table->mount ("/dev/sdb1", mountPoint ("usb"), "vfat");
    auto storage = startWatching();

    Recorder late;
    storage->addListener (&late);

    EXPECT_EQ (late.log, (Log { "added usb,music", "changed usb,music", "free usb,music" }));
}

TEST_F (LocalVolumes, FloppiesNeverAppearAndASynchronousRefreshDeliversBeforeReturning)
{
    // The pass must end within the wait for the delivery to come before returning: the default
    // 20 ms is not always enough under ThreadSanitizer on a busy machine.
    auto storage = startWatching (5000);

    table->mount ("/dev/fd0", mountPoint ("floppy"), "vfat");
    table->mount ("/dev/sdc1", mountPoint ("stick"), "exfat");
    storage->refreshNow (true);

    EXPECT_EQ (recorder.log, (Log { "changed music,stick", "added stick", "free music,stick" }));
}

TEST_F (LocalVolumes, AMountThatNeverAnswersNeitherStallsTheMessageThreadNorHidesTheOthers)
{
    const auto nas = mountPoint ("nas");
    table->mount ("nas:/export", nas, "nfs4", 5000, "Shows");
    table->block (nas);
    table->mount ("/dev/sda2", music, "ext4", 1000);

    auto storage = std::make_unique<LocalStorage> (table);
    storage->addListener (&recorder);

    // Everything the message thread may call, and its own loop, each timed.
    double longest = 0;
    std::string longestCall;
    const auto timed = [&] (const char* name, auto&& call, double allowance = 0) {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        call();
        const auto took = juce::Time::getMillisecondCounterHiRes() - start - allowance;

        if (took > longest)
        {
            longest = took;
            longestCall = name;
        }
    };

    const auto until = juce::Time::getMillisecondCounterHiRes() + 2500;

    while (juce::Time::getMillisecondCounterHiRes() < until)
    {
        timed ("getFreeSpace", [&] { storage->getFreeSpace(); });
        timed ("getTotalSize", [&] { storage->getTotalSize(); });
        timed ("refreshNow (true)", [&] { storage->refreshNow (true); });
        timed ("refreshNow (false)", [&] { storage->refreshNow (false); });

        for (const auto& volume : recorder.last)
            timed ("a volume's texts", [&] { volume.getDisplayName(); volume.getDescription(); volume.getFreeSpace(); });

        timed ("the message loop", [] { runMessageLoopFor (5); }, 5);
    }

    // A wait on the silent share would take a second or more (the whole time an answer is
    // given). Anything below that shows the message thread was not held by it; the bound sits
    // just under it, as a machine busy with other work (parallel tests, the sanitizer's slower
    // builds) can delay any single call by hundreds of milliseconds.
    constexpr double allowedMs = 900.0;
    EXPECT_LT (longest, allowedMs) << "ms that the message thread was held up, by " << longestCall;
    EXPECT_EQ (storage->getFreeSpace(), 1000u) << "the answering volume counts, the silent one not";
    ASSERT_EQ (recorder.last.size(), 2u);
    EXPECT_EQ (recorder.last[0].getDisplayName(), "Remote drive (" + nas.getFullPathName() + "/)");

    // Once the share answers, its space and label come with a later pass.
    table->unblock();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return storage->getFreeSpace() == 6000u; }, 5000));
    EXPECT_TRUE (runMessageLoopUntil ([&] { storage->refreshNow (true); return recorder.last.size() == 2 && recorder.last[0].getDisplayName().startsWith ("Shows"); }, 5000));
}

TEST_F (LocalVolumes, TheWatchersPauseBetweenPassesDoesNotHoldUpItsStop)
{
    // A stop that waited out the half-second pause would take some 450 ms every time; the
    // fastest of a few stops tells that from a machine that happened to be busy for one.
    double fastest = 1.0e9;

    for (int i = 0; i < 5; ++i)
    {
        auto storage = std::make_unique<LocalStorage> (table);
        EXPECT_EQ (storage->getThreadName(), "LocalStorageThread");
        juce::Thread::sleep (50); // into its pause

        const auto before = juce::Time::getMillisecondCounterHiRes();
        storage.reset();
        fastest = juce::jmin (fastest, juce::Time::getMillisecondCounterHiRes() - before);
    }

    EXPECT_LT (fastest, 200.0) << "the pause must not hold up the stop";
}

TEST_F (LocalVolumes, TheProgramWideInstanceIsNeverCreatedAgainAfterItsDeletion)
{
    auto* storage = LocalStorage::getInstance();
    ASSERT_NE (storage, nullptr);
    EXPECT_EQ (LocalStorage::getInstance(), storage);
    EXPECT_TRUE (storage->isThreadRunning());

    LocalStorage::deleteInstance();
    EXPECT_EQ (LocalStorage::getInstance(), nullptr);
}

//==============================================================================
TEST_F (LocalVolumes, AVolumeIsShownByLabelOrKindWithItsRootPath)
{
    const auto root = mountPoint ("disk").getFullPathName() + "/";

    struct Case
    {
        const char* device;
        const char* fileSystem;
        const char* label;
        bool removable;
        juce::String expected;
    };

    const Case cases[] = {
        { "/dev/sda2", "ext4", "", false, "Local drive (" + root + ")" },
        { "/dev/sda2", "ext4", "Music", false, "Music (" + root + ")" },
        { "/dev/sdb1", "vfat", "", true, "Removable drive (" + root + ")" },
        { "nas:/export", "nfs4", "", false, "Remote drive (" + root + ")" },
        { "//nas/music", "cifs", "", false, "Remote drive (" + root + ")" },
        { "/dev/sr0", "iso9660", "", false, "CD-ROM drive (" + root + ")" },
        { "tmpfs", "tmpfs", "", false, "RAM disk (" + root + ")" },
        { "/dev/sda3", "", "", false, "Unknown drive (" + root + ")" },
    };

    for (const auto& c : cases)
    {
        auto fake = std::make_shared<FakeMountTable>();
        fake->mount (c.device, folder.getChildFile ("disk"), c.fileSystem, 1000, c.label, c.removable);
        const Volume volume (fake->getMounts().front(), fake);

        EXPECT_EQ (volume.getDisplayName(), c.expected) << c.fileSystem;
        EXPECT_FALSE (volume.isFloppy());
    }

    auto fake = std::make_shared<FakeMountTable>();
    fake->mount ("/dev/sdd1", folder.getChildFile ("gone"), "ext4");
    fake->unreadable.insert (folder.getChildFile ("gone").getFullPathName());
    const Volume gone (fake->getMounts().front(), fake);
    EXPECT_EQ (gone.getDescription(), "Invalid path") << "a mount point that is no folder";
    EXPECT_EQ (gone.getFreeSpace(), 0u) << "a volume that cannot be asked reports nothing";
    EXPECT_EQ (gone.getTotalSize(), 0u);
}

TEST_F (LocalVolumes, AVolumeIsIdentifiedByItsRootAndAppearsInMenusUnderThatIdentity)
{
    const Volume system ({ "/dev/sda1", "/", "ext4" }, table);
    EXPECT_EQ (system.getRootPath(), "/");
    EXPECT_EQ (system.getHash(), static_cast<std::uint64_t> (juce::String ("/").hashCode64()));

    const Volume empty ({ "/dev/sda9", "", "ext4" }, table);
    EXPECT_EQ (empty.getHash(), 0u);

    const Volume floppy ({ "/dev/fd1", music.getFullPathName(), "vfat" }, table);
    EXPECT_TRUE (floppy.isFloppy());

    juce::PopupMenu menu;
    system.addToMenu (menu);
    juce::PopupMenu::MenuItemIterator item (menu);
    ASSERT_TRUE (item.next());
    EXPECT_EQ (item.getItem().itemID, static_cast<int> (static_cast<std::uint32_t> (system.getHash())));
    EXPECT_EQ (item.getItem().text, system.getDisplayName());
    EXPECT_TRUE (item.getItem().isEnabled);
    EXPECT_FALSE (item.getItem().isTicked);
}

TEST (SystemVolumes, TheSystemTableListsRealVolumesOnlyAndMemorySizesAreKnown)
{
    const auto mounts = MountTable::getSystemTable()->getMounts();

    ASSERT_FALSE (mounts.empty());
    EXPECT_TRUE (std::any_of (mounts.begin(), mounts.end(), [] (const auto& e) { return e.mountPoint == "/"; }));

    for (const auto& e : mounts)
    {
        EXPECT_FALSE (machine::isPseudoFileSystem (e.fileSystem)) << e.fileSystem;
        EXPECT_FALSE (e.mountPoint.startsWith ("/proc") || e.mountPoint.startsWith ("/sys")) << e.mountPoint;
    }

    const Volume root ({ "rootfs", "/", mounts.front().fileSystem }, MountTable::getSystemTable());
    EXPECT_GT (root.getTotalSize(), 0u);

    EXPECT_GT (machine::getAvailablePhysicalMemory(), 0u);
    EXPECT_GE (machine::getTotalVirtualMemory(), 1u << 30);
}

} // namespace
