#include "support/GuiTest.h"
#include "support/MessageThreadWatch.h"
#include "support/TestTree.h"

#include "stuff/FileImport.h"

#include "vice/ViceThreadWithProgressWindow.h"

#include <gtest/gtest.h>

#include <iostream>

#include <unistd.h>

namespace
{

using zindo::test::TestNode;
using zindo::test::TestRow;
using zindo::test::TestRows;

struct ImportLog
{
    juce::StringArray files;
    int onMessageThread = 0;
    int withoutLock = 0;
    juce::StringArray readAhead;
    int readUnderLock = 0;
    /** How long reading one file takes (a slow disk), in milliseconds. */
    int readMs = 0;
};

ImportLog& importLog()
{
    static ImportLog log;
    return log;
}

/** An import list's rows: every .mp3 file becomes a row named after it. */
class ImportRows : public TestRows, public lube::FileImporter
{
public:
    using TestRows::TestRows;

    const juce::FileFilter& getFileFilter() const override { return filter; }

    void readAhead (const juce::File& file) override
    {
        auto* mm = juce::MessageManager::getInstance();
        importLog().readAhead.add (file.getFileName());
        importLog().readUnderLock += mm->currentThreadHasLockedMessageManager() && ! mm->isThisTheMessageThread() ? 1 : 0;
        file.loadFileAsString();
        if (importLog().readMs > 0)
            juce::Thread::sleep (importLog().readMs);
    }

    lube::Index importFile (const juce::File& file) override
    {
        auto* mm = juce::MessageManager::getInstance();
        importLog().files.add (file.getFileName());
        importLog().onMessageThread += mm->isThisTheMessageThread() ? 1 : 0;
        importLog().withoutLock += mm->currentThreadHasLockedMessageManager() ? 0 : 1;
        auto* row = new TestRow (lube::Id (static_cast<std::uint64_t> (nextId++)), this);
        row->displayText = file.getFileName();
        return lube::Index (addRow (row));
    }

private:
    juce::WildcardFileFilter filter { "*.mp3", "*", "audio" };
    static inline int nextId = 5000;
};

class ImportList : public TestNode
{
public:
    ImportList (stuff::Repository* repository, const juce::String& name, std::uint64_t id)
        : TestNode (repository, name, lube::Id (id))
    {
        setCanHaveChildren (false);
    }

protected:
    stuff::NodeRows* createRows() override { return new ImportRows (this); }
};

class ImportRoot : public TestNode
{
public:
    explicit ImportRoot (stuff::Repository* repository) : TestNode (repository, "root", lube::Id (1), true) {}

    bool canCreateChild (const stuff::ChildRequest&) const override { return true; }
    core::Ref<stuff::Node> createChild (const stuff::ChildRequest& request) override
    {
        return new ImportList (getRepository(), makeUniqueChildName (request.name), nextId++);
    }

private:
    std::uint64_t nextId = 10;
};

class ImportRepository : public stuff::Repository
{
public:
    ImportRepository* clone() const override { return new ImportRepository(); }
    stuff::Path getHomePath() const override { return stuff::Path ("/"); }

protected:
    bool open (const juce::String&) override
    {
        setRootNode (new ImportRoot (this));
        return true;
    }

    void doClose() override { setRootNode (nullptr); }
};

struct ImportScheme : stuff::RepositoryScheme
{
    juce::String getName() const override { return "imports-tracks"; }
    stuff::Repository* createRepository() const override { return new ImportRepository(); }
};

class FileImport : public zindo::test::GuiTest
{
protected:
    FileImport()
    {
        stuff::RepositorySchemeRegistry::getInstance()->registerScheme<ImportScheme> ("imports-tracks");
        zindo::test::TestTreeShape shape;
        shape.nodes = { "Target" };
        zindo::test::registerTestScheme ("import-target", shape);
        imports = stuff::findRepository ({ "imports-tracks", {} }, true);
        targets = stuff::findRepository (target.getRoot(), true);
        targetNode = stuff::findNode (target);
        importLog() = {};
        music.createDirectory();
    }

    ~FileImport() override
    {
        targetNode = nullptr;
        imports->close();
        targets->close();
        music.deleteRecursively();
    }

    juce::File write (const juce::String& relative) const
    {
        auto file = music.getChildFile (relative);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("x");
        return file;
    }

    int importLists() const { return imports->getRootNode()->getNumChildren(); }

    const stuff::Uri target { "import-target://lib/Target" };
    const juce::File music = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo import " + juce::Uuid().toString());
    core::Ref<stuff::Repository> imports, targets;
    core::Ref<stuff::Node> targetNode;
};

TEST_F (FileImport, OneFileIsImportedInPlaceAndItsListDeleted)
{
    const auto file = write ("A.B.mp3");
    stuff::ImportFilesRowsCommand command (target, { file.getFullPathName() }, false);
    EXPECT_EQ (command.execute()->getCode(), 0);

    EXPECT_EQ (importLog().files, juce::StringArray ({ "A.B.mp3" }));
    EXPECT_EQ (importLog().onMessageThread, 1) << "no window for one file";
    EXPECT_EQ (targetNode->getRows()->getSize(), 1);
    EXPECT_EQ (command.getCreatedIds().size(), 1);
    EXPECT_EQ (importLists(), 0) << "the import list is deleted";
    EXPECT_NE (command.getImportNode(), nullptr);
}

TEST_F (FileImport, AFolderIsScannedBehindAWindowAndWithoutTargetTheListStays)
{
    write ("a.mp3");
    write ("sub/b.mp3");
    write ("notes.txt");
    // A link back to the folder: the scan must still end.
    ASSERT_EQ (symlink (music.getFullPathName().toRawUTF8(), music.getChildFile ("sub/loop").getFullPathName().toRawUTF8()), 0);

    stuff::ImportFilesRowsCommand command ({ music.getFullPathName() }, false);
    EXPECT_EQ (command.execute()->getCode(), 0);

    importLog().files.sort (false);
    EXPECT_EQ (importLog().files, juce::StringArray ({ "a.mp3", "b.mp3" })) << "each file once";
    EXPECT_EQ (importLog().onMessageThread, 0) << "the window's thread imports";
    EXPECT_EQ (importLog().withoutLock, 0) << "always under the message manager's lock";
    EXPECT_EQ (importLists(), 1) << "no target: the import list stays";
    EXPECT_EQ (command.getImportNode()->getRows()->getSize(), 2);
}

TEST_F (FileImport, FilesFromASlowDiskAreReadWithoutTheLockWhileTheWindowGoesOnDispatching)
{
    // Sixty files of 50 ms each: the reading, most of an import's time, holds no lock; only the
    // rows' changes do, in slices.
    constexpr int count = 60;
    for (int n = 0; n < count; ++n)
        write ("crate/" + juce::String (n).paddedLeft ('0', 2) + ".mp3");
    importLog().readMs = 50;

    zindo::test::MessageThreadWatch watch;
    stuff::ImportFilesRowsCommand command ({ music.getChildFile ("crate").getFullPathName() }, true);
    EXPECT_EQ (command.execute()->getCode(), 0);

    EXPECT_EQ (importLog().files.size(), count);
    EXPECT_EQ (importLog().readAhead, importLog().files) << "each file read ahead of its import, in its order";
    EXPECT_EQ (importLog().readUnderLock, 0);
    EXPECT_EQ (importLog().withoutLock, 0) << "the rows change under the lock";
    // Read under the lock, the files would hold the message thread 3000 ms; the bound, half of
    // that, leaves room for a sanitizer's slowing of the slices that do hold it and for a loaded
    // machine's scheduling of the message thread (close to 900 ms seen with 120 tests on two cores).
    EXPECT_LT (watch.getLongestBlockMs(), 1500.0) << "reading " << count << " files took the message thread";
    std::cout << "[          ] longest block of the message thread " << watch.getLongestBlockMs() << " ms while " << count
              << " files were imported\n";
    EXPECT_EQ (command.getImportNode()->getRows()->getSize(), count);
}

TEST_F (FileImport, CancelKeepsWhatWasImportedAndTransfersIt)
{
    constexpr int count = 200;
    for (int n = 0; n < count; ++n)
        write ("crate/" + juce::String (n).paddedLeft ('0', 3) + ".mp3");
    importLog().readMs = 5;

    struct Canceller : juce::Timer
    {
        void timerCallback() override
        {
            using Window = vice::ViceThreadWithProgressWindow::ProgressWindow;
            auto* window = dynamic_cast<Window*> (juce::Component::getCurrentlyModalComponent());
            if (window == nullptr || window->getButton (0) == nullptr || importLog().files.size() < 20)
                return;
            window->getButton (0)->triggerClick();
            stopTimer();
        }
    } canceller;
    canceller.startTimer (5);

    stuff::ImportFilesRowsCommand command (target, { music.getChildFile ("crate").getFullPathName() }, false);
    EXPECT_EQ (command.execute()->getCode(), 0);
    const auto imported = importLog().files.size();
    EXPECT_GE (imported, 20);
    EXPECT_LT (imported, count) << "Cancel stopped nothing";
    EXPECT_EQ (targetNode->getRows()->getSize(), imported) << "what was imported reaches the target";
}

TEST_F (FileImport, TheWindowShowsTheFileNameWithoutFolderOrExtension)
{
    core::Ref<stuff::Rows> rows (new ImportRows());
    juce::StringArray none;
    stuff::FilesImporter importer (rows, none);
    EXPECT_FALSE (importer.importing (nullptr, juce::File ("/music/A.B.mp3"), 0, 4));
    EXPECT_EQ (importer.getStatusMessage(), "A.B");
    EXPECT_DOUBLE_EQ (importer.getProgress(), 0.25);
}

} // namespace
