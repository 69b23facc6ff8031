// Opening the most recent collection at start, on a real collection file.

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

} // namespace
