#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackSources.h"

#include "stuff/Node.h"
#include "stuff/RepositoryRegistry.h"

#include <gtest/gtest.h>

namespace
{

class CollectionRepositories : public ::testing::Test
{
protected:
    CollectionRepositories()
    {
        tracks::registerTrackSourceSchemes();
        tracks_db::registerRepositorySchemes();
    }

    ~CollectionRepositories() override
    {
        for (const auto& folder : folders)
            folder.deleteRecursively();
    }

    // A collection file in a folder of its own, which the opening creates; removed afterwards.
    juce::File freshFile()
    {
        folders.add (juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("zindo collection " + juce::Uuid().toString()));
        return folders.getReference (folders.size() - 1).getChildFile ("main.zindodb");
    }

    juce::Array<juce::File> folders;
};

TEST_F (CollectionRepositories, ACollectionOpensItsRepositoryOnceAndShowsItsKeyAddressAndRows)
{
    const auto file = freshFile();
    const stuff::RepositoryRoot key { "database-tracks", file.getFullPathName() };

    EXPECT_EQ (stuff::RepositoryRegistry::getInstance()->findExisting (key), nullptr);

    const auto collection = tracks_db::Collection::create (file);
    ASSERT_NE (collection, nullptr);

    EXPECT_EQ (collection->getSchemeKey(), key);
    EXPECT_EQ (collection->getRepository(), stuff::findRepository (key, true)) << "made once, then found";
    EXPECT_TRUE (collection->getRepository()->isOpen());
    EXPECT_TRUE (dynamic_cast<tracks_db::CollectionRepository&> (*collection->getRepository()).getDatabase().isOpen());
    EXPECT_NE (collection->getMusicRows(), nullptr);
    EXPECT_EQ (collection->getMusicRows(), tracks_db::Collection::create (file)->getMusicRows()) << "one repository per file";

    // The path's separators and blanks are encoded so that the authority ends where it should.
    const auto address = collection->getRootUri().toString();
    EXPECT_TRUE (address.startsWith ("database-tracks://%2F")) << address;
    EXPECT_TRUE (address.endsWith ("%2Fmain.zindodb~")) << address;
    EXPECT_TRUE (address.contains ("zindo%20collection%20")) << address;
    EXPECT_FALSE (address.fromFirstOccurrenceOf ("://", false, false).upToLastOccurrenceOf ("~", false, false).containsChar ('/'));
}

TEST_F (CollectionRepositories, ANodeOfACollectionLeadsToItsRepositoryDatabaseAndMusicRows)
{
    const auto file = freshFile();
    const auto collection = tracks_db::Collection::create (file);
    ASSERT_NE (collection, nullptr);
    const auto music = stuff::findNode (stuff::Uri (collection->getSchemeKey(), stuff::Path ("/Music")));
    ASSERT_NE (music, nullptr);

    EXPECT_EQ (tracks_db::findDatabaseRepository (*music), collection->getRepository());
    auto& repository = dynamic_cast<tracks_db::CollectionRepository&> (*collection->getRepository());
    EXPECT_EQ (tracks_db::getCollectionDatabase (*music), &repository.getDatabase());
    EXPECT_EQ (tracks_db::findMusicRows (*music), collection->getMusicRows());

    // Another collection's node leads to that collection, while something holds it open.
    const auto otherFile = freshFile();
    const auto otherRepository = stuff::findRepository ({ "database-tracks", otherFile.getFullPathName() }, true);
    ASSERT_NE (otherRepository, nullptr);
    const auto otherRoot = otherRepository->getRootNode();
    ASSERT_NE (otherRoot, nullptr);
    auto* other = tracks_db::getCollectionDatabase (*otherRoot);
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->getFile(), otherFile);
    EXPECT_NE (tracks_db::findMusicRows (*otherRoot), collection->getMusicRows());
}

TEST_F (CollectionRepositories, WhatCannotBeOpenedIsNotKept)
{
    // A collection that never opened a file.
    const tracks_db::Collection unopened;
    EXPECT_EQ (unopened.getMusicRows(), nullptr);
    EXPECT_EQ (unopened.getRepository(), nullptr);

    // An authority that is no full path opens no database: nothing stays registered.
    const stuff::RepositoryRoot relative { "database-tracks", "relative/main.zindodb" };
    EXPECT_EQ (stuff::findRepository (relative, true), nullptr);
    EXPECT_EQ (stuff::RepositoryRegistry::getInstance()->findExisting (relative), nullptr);
    EXPECT_EQ (tracks_db::Collection::create (juce::File()), nullptr);

    // Without opening, the repository is made and registered closed.
    const stuff::RepositoryRoot closed { "database-tracks", freshFile().getFullPathName() };
    const auto repository = stuff::findRepository (closed, false);
    ASSERT_NE (repository, nullptr);
    EXPECT_FALSE (repository->isOpen());
    EXPECT_EQ (stuff::RepositoryRegistry::getInstance()->findExisting (closed), repository);

    // An unknown scheme makes nothing.
    EXPECT_EQ (stuff::findRepository ({ "no-such-tracks", "/x" }, true), nullptr);
}

TEST_F (CollectionRepositories, ClosingReleasesTheRowsAndTheDatabaseAndReopeningAnotherFileClosesFirst)
{
    const auto firstFile = freshFile();
    const auto repository = stuff::findRepository ({ "database-tracks", firstFile.getFullPathName() }, true);
    ASSERT_NE (repository, nullptr);
    auto& collectionRepository = dynamic_cast<tracks_db::CollectionRepository&> (*repository);
    const auto firstRows = collectionRepository.getMusicRows();

    EXPECT_TRUE (repository->open (stuff::RepositoryRoot { "database-tracks", firstFile.getFullPathName() })) << "open for that root already";
    EXPECT_EQ (collectionRepository.getMusicRows(), firstRows);

    const auto otherFile = freshFile();
    EXPECT_TRUE (repository->open (stuff::RepositoryRoot { "database-tracks", otherFile.getFullPathName() }));
    EXPECT_NE (collectionRepository.getMusicRows(), firstRows);
    EXPECT_EQ (collectionRepository.getDatabase().getFile(), otherFile);

    EXPECT_TRUE (repository->close());
    EXPECT_FALSE (repository->isOpen());
    EXPECT_EQ (repository->getAuthority(), "");
    EXPECT_EQ (repository->getScheme(), "database-tracks");
    EXPECT_EQ (collectionRepository.getMusicRows(), nullptr);
    EXPECT_FALSE (collectionRepository.getDatabase().isOpen());
}

} // namespace
