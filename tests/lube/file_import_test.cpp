#include "TestTable.h"
#include "lube/FileImporter.h"

#include <gtest/gtest.h>


#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace lube;

/** Takes every ".wav" file except those named "refused*"; remembers what it was offered. */
class WavImporter : public FileImporter
{
public:
    Index importFile (const juce::File& file) override
    {
        offered.add (file);
        return file.getFileName().startsWith ("refused") ? Index (-1) : Index (offered.size() - 1);
    }

    const juce::FileFilter& getFileFilter() const override { return filter; }

    juce::Array<juce::File> offered;

private:
    juce::WildcardFileFilter filter { "*.wav", "*", "Tracks" };
};

/** Records the calls and answers true (stop) at the chosen call of each kind. */
struct RecordingImportListener : FileImporterListener
{
    bool collecting (FileImporter*, const juce::File& file, int count, float progress) override
    {
        collected.push_back (file.getFileName().toStdString());
        counts.push_back (count);
        progresses.push_back (progress);
        return static_cast<int> (collected.size()) == stopCollectingAt;
    }

    bool importing (FileImporter*, const juce::File& file, int position, int total) override
    {
        imported.push_back (file.getFileName().toStdString() + " " + std::to_string (position) + "/" + std::to_string (total));
        return static_cast<int> (imported.size()) == stopImportingAt;
    }

    int stopCollectingAt = -1;
    int stopImportingAt = -1;
    std::vector<std::string> collected;
    std::vector<int> counts;
    std::vector<float> progresses;
    std::vector<std::string> imported;
};

class FileImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("zindo-import-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        ASSERT_NE (mkdtemp (pattern.data()), nullptr);
        root = juce::File (pattern);

        // root: a.wav notes.txt .hidden.wav sub/b.wav sub/refused.wav .cache/c.wav
        for (const auto* path : { "a.wav", "notes.txt", ".hidden.wav", "sub/b.wav", "sub/refused.wav", ".cache/c.wav" })
        {
            const auto file = root.getChildFile (path);
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithText ("x"));
        }
    }

    void TearDown() override { root.deleteRecursively(); }

    juce::StringArray sortedNames (const juce::Array<juce::File>& files) const
    {
        juce::StringArray names;

        for (const auto& f : files)
            names.add (f.getRelativePathFrom (root));

        names.sort (false);
        return names;
    }

    juce::File root;
};

TEST_F (FileImportTest, ADroppedFolderOnTheBaseFilterImportsNothing)
{
    FileImporter importer;
    RecordingImportListener listener;
    importer.setListener (&listener);

    EXPECT_EQ (importer.getFileFilter().getDescription(), "emptyPattern");
    EXPECT_EQ (importer.importFiles (juce::StringArray (root.getFullPathName())), 0);
    EXPECT_EQ (importer.importFiles (juce::StringArray (root.getChildFile ("a.wav").getFullPathName())), 0);
    EXPECT_TRUE (listener.collected.empty());
    EXPECT_TRUE (listener.imported.empty());

    const auto& filter = FileImporter::getEmptyFileFilter();
    EXPECT_FALSE (filter.isFileSuitable (root.getChildFile ("a.wav")));
    EXPECT_FALSE (filter.isDirectorySuitable (root));
}

TEST_F (FileImportTest, FoldersAreSearchedRecursivelySkippingHiddenEntries)
{
    WavImporter importer;
    RecordingImportListener listener;
    importer.setListener (&listener);

    // refused.wav is collected and offered but does not count.
    EXPECT_EQ (importer.importFiles (juce::StringArray (root.getFullPathName())), 2);
    EXPECT_EQ (sortedNames (importer.offered), juce::StringArray ({ "a.wav", "sub/b.wav", "sub/refused.wav" }));

    EXPECT_EQ (listener.counts, (std::vector<int> { 1, 2, 3 }));
    for (const auto progress : listener.progresses)
        EXPECT_TRUE (progress >= 0.0f && progress <= 1.0f) << progress;

    ASSERT_EQ (listener.imported.size(), 3u);
    EXPECT_EQ (listener.imported[2].substr (listener.imported[2].size() - 3), "2/3");
}

TEST_F (FileImportTest, GivenFilesAreTakenInOrderWhenTheFilterAcceptsThem)
{
    WavImporter importer;
    RecordingImportListener listener;
    importer.setListener (&listener);

    juce::StringArray paths;
    for (const auto* path : { "sub/b.wav", "notes.txt", ".hidden.wav", "a.wav" })
        paths.add (root.getChildFile (path).getFullPathName());

    // A file given by name is taken even when hidden: only folder searches skip hidden entries.
    EXPECT_EQ (importer.importFiles (paths), 3);
    EXPECT_EQ (listener.collected, (std::vector<std::string> { "b.wav", ".hidden.wav", "a.wav" }));
    EXPECT_EQ (listener.progresses, (std::vector<float> { 0.0f, 0.5f, 0.75f }));
    EXPECT_EQ (listener.imported, (std::vector<std::string> { "b.wav 0/3", ".hidden.wav 1/3", "a.wav 2/3" }));
}

TEST_F (FileImportTest, AListenerStopsCollectingOrImporting)
{
    {
        WavImporter importer;
        RecordingImportListener listener;
        listener.stopCollectingAt = 2;
        importer.setListener (&listener);

        EXPECT_EQ (importer.importFiles (juce::StringArray (root.getFullPathName())), 0);
        EXPECT_TRUE (importer.offered.isEmpty());
        EXPECT_TRUE (listener.imported.empty());
    }
    {
        WavImporter importer;
        RecordingImportListener listener;
        listener.stopImportingAt = 1;
        importer.setListener (&listener);

        juce::StringArray paths;
        for (const auto* path : { "a.wav", "sub/b.wav" })
            paths.add (root.getChildFile (path).getFullPathName());

        // The file being imported when the listener says stop still counts.
        EXPECT_EQ (importer.importFiles (paths), 1);
        EXPECT_EQ (importer.offered.size(), 1);
    }
}

TEST_F (FileImportTest, ALinkLoopIsSearchedOnce)
{
    // sub/loop -> root and sub/again -> sub: following either naively never ends.
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("sub/loop"), false));
    ASSERT_TRUE (root.getChildFile ("sub").createSymbolicLink (root.getChildFile ("sub/again"), false));

    WavImporter importer;
    EXPECT_EQ (importer.importFiles (juce::StringArray (root.getFullPathName())), 2);
    EXPECT_EQ (sortedNames (importer.offered), juce::StringArray ({ "a.wav", "sub/b.wav", "sub/refused.wav" }));
}

TEST_F (FileImportTest, ATableThatImportedSomethingTellsItsListeners)
{
    struct ImportingTable : lube::test::TextTable
    {
        ImportingTable() : TextTable (0, 1) {}
        const juce::FileFilter& getFileFilter() const override { return filter; }
        Index importFile (const juce::File&) override { return Index (getRowCount().getValue()); }
        juce::WildcardFileFilter filter { "*.wav", "*", "Tracks" };
    };

    struct Counter : TableListener
    {
        void tableChanged (Table*) override { ++changes; }
        int changes = 0;
    };

    core::Ref<ImportingTable> table (new ImportingTable());
    Counter counter;
    table->addTableListener (&counter);

    // The callers wrap an import with the hooks; importFiles itself leaves them alone.
    EXPECT_EQ (table->importFiles (juce::StringArray (root.getFullPathName())), 3);
    EXPECT_EQ (counter.changes, 0);
    table->afterImport ({ Index (0), Index (1) });
    EXPECT_EQ (counter.changes, 1);
    table->removeTableListener (&counter);
}

} // namespace

TEST_F (FileImportTest, ChainsOfLinksToLinksEnterEachRealFolderOnce)
{
    // Two chains: link1 -> sub, link2 -> link1, ... and sub/back -> root/chain, which leads into
    // the chains again.
    const auto chain = root.getChildFile ("chain");
    ASSERT_TRUE (chain.createDirectory());
    juce::File previous = root.getChildFile ("sub");
    for (int i = 0; i < 20; ++i)
    {
        const auto link = chain.getChildFile ("link" + juce::String (i));
        ASSERT_TRUE (previous.createSymbolicLink (link, false));
        previous = link;
    }
    ASSERT_TRUE (chain.createSymbolicLink (root.getChildFile ("sub/back"), false));

    // A walk that followed the loop would never end (the test's timeout shows it).
    WavImporter importer;
    EXPECT_EQ (importer.importFiles (juce::StringArray (root.getFullPathName())), 2);
    EXPECT_EQ (importer.offered.size(), 3);
}
