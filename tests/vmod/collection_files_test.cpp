// The names of collection files, and opening the most recent collection at start, on a real
// collection file.

#include "vmod/CollectionFiles.h"

#include "lube/IdRegistry.h"
#include "settings/RecentlyOpenedSessionsSettings.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionFiles.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "vmod/CollectionInputPort.h"

#include <gtest/gtest.h>

namespace
{

vmod::CollectionInputPort* testInput = nullptr;

class RecentCollection : public zindo::test::GuiTest
{
protected:
    RecentCollection()
    {
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        testInput = &input;
        vmod::setCollectionInputHooks ({ [] { return testInput; }, nullptr });
    }

    ~RecentCollection() override
    {
        input.setValue (nullptr);
        vmod::setCollectionInputHooks ({});
        testInput = nullptr;
        tracks_db::CollectionTracks::followSettings (nullptr);
    }

    collection_files::TempFolder folder;
    settings::SettingsManager store;
    settings::RecentlyOpenedSessionsSettings recent { store };
    vmod::CollectionInputPort input;
};

TEST_F (RecentCollection, TheFirstRecentCollectionIsOpenedOrCreatedIntoTheProgramsInput)
{
    EXPECT_FALSE (vmod::CollectionFiles::openMostRecentCollectionAtStart (recent)) << "no recent collection";
    EXPECT_EQ (input.getPointer(), nullptr);

    const auto older = folder.file ("older/main.zindodb");
    const auto newest = folder.file ("newest/main.zindodb");
    recent.addFile (older);
    recent.addFile (newest);
    ASSERT_FALSE (newest.exists());

    ASSERT_TRUE (vmod::CollectionFiles::openMostRecentCollectionAtStart (recent));
    ASSERT_NE (input.getPointer(), nullptr);
    EXPECT_EQ (input.getPointer()->getFile(), newest);
    EXPECT_TRUE (newest.existsAsFile());
    EXPECT_FALSE (older.exists());

    // Without the program's input nothing is opened.
    input.setValue (nullptr);
    vmod::setCollectionInputHooks ({});
    EXPECT_FALSE (vmod::CollectionFiles::openMostRecentCollectionAtStart (recent));
}

//==============================================================================
// The user's folders follow HOME: a private home for each test.
class CollectionFileNames : public ::testing::Test
{
protected:
    CollectionFileNames()
    {
        previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        setenv ("HOME", folder.file ("home").getFullPathName().toRawUTF8(), 1);
        folder.file ("home/.config").createDirectory();
    }

    ~CollectionFileNames() override { setenv ("HOME", previousHome.toRawUTF8(), 1); }

    juce::File music() const { return folder.file ("home/Music/Brelvox"); }

    collection_files::TempFolder folder;
    juce::String previousHome;
};

TEST_F (CollectionFileNames, NewAndMigratedCollectionsGetFreeNamesInTheirFolders)
{
    EXPECT_EQ (vmod::getCollectionFileExtension(), ".zindodb");
    EXPECT_EQ (vmod::getOpenCollectionFilter(), "*.zindodb;*.orq;*.vlqx");

    // A new collection: the default name, then the numbered ones; the folder is made.
    EXPECT_EQ (vmod::getDefaultNewCollectionFile(), music().getChildFile ("collection.zindodb"));
    EXPECT_TRUE (music().isDirectory());
    ASSERT_TRUE (music().getChildFile ("collection.zindodb").replaceWithText ("x"));
    EXPECT_EQ (vmod::getDefaultNewCollectionFile(), music().getChildFile ("collection_0.zindodb"));
    ASSERT_TRUE (music().getChildFile ("collection_0.zindodb").replaceWithText ("x"));
    EXPECT_EQ (vmod::getDefaultNewCollectionFile(), music().getChildFile ("collection_1.zindodb"));

    // An older file inside the application-data folder is named after its folder there.
    const auto inData = folder.file ("home/.config/Some Folder/Sub/lib.orq");
    EXPECT_EQ (vmod::getMigratedCollectionFile (inData), music().getChildFile ("some-folder-sub-lib.zindodb"));
    ASSERT_TRUE (music().getChildFile ("some-folder-sub-lib.zindodb").replaceWithText ("x"));
    EXPECT_EQ (vmod::getMigratedCollectionFile (inData), music().getChildFile ("some-folder-sub-lib_0.zindodb"));
    EXPECT_EQ (vmod::getMigratedCollectionFile (folder.file ("home/.config/Old.vlqx")), music().getChildFile ("Old.zindodb"))
        << "right in the data folder: no folder part; only the folder part is lower-cased";

    // Elsewhere it stays beside the older file, made unique; case counts on Linux.
    const auto outside = folder.file ("elsewhere/lib.orq");
    EXPECT_EQ (vmod::getMigratedCollectionFile (outside), folder.file ("elsewhere/lib.zindodb"));
    ASSERT_TRUE (folder.file ("elsewhere").createDirectory());
    ASSERT_TRUE (folder.file ("elsewhere/lib.zindodb").replaceWithText ("x"));
    EXPECT_EQ (vmod::getMigratedCollectionFile (outside), folder.file ("elsewhere/lib_0.zindodb"));
    EXPECT_EQ (vmod::getMigratedCollectionFile (folder.file ("elsewhere/Lib.orq")), folder.file ("elsewhere/Lib.zindodb"));
}

} // namespace
