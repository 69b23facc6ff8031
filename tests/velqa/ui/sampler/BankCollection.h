#pragma once

// An empty collection file of the test's own, opened as the program opens it, for the bank
// selector's list.

#include "../../../tracks-db/CollectionFiles.h"

#include "lube/IdRegistry.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"

#include <gtest/gtest.h>

namespace samplertest
{

struct BankCollection
{
    BankCollection()
    {
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        const auto file = folder.file ("banks.zindodb");
        {
            tracks_db::CollectionDatabase database (file);
            bool firstRun = false;
            EXPECT_TRUE (database.openCollection (firstRun));
        }
        collection = tracks_db::Collection::create (file);
        EXPECT_NE (collection, nullptr);
    }

    ~BankCollection() { collection = nullptr; }

    collection_files::TempFolder folder;
    core::Ref<tracks_db::Collection> collection;
};

} // namespace samplertest
