#pragma once

#include "CollectionFiles.h"

#include "lube/IdRegistry.h"
#include "stuff/Node.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"

#include <gtest/gtest.h>

namespace collection_files
{

// A collection file seeded with tracks by SQL, opened as the program opens it, in a private
// folder removed afterwards. Tests with components take the GUI test as the base.
template <class Base = ::testing::Test>
class OpenCollectionOf : public Base
{
protected:
    OpenCollectionOf()
    {
        juce::MessageManager::getInstance();
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        file = folder.file ("main.zindodb");
    }

    ~OpenCollectionOf() override { collection = nullptr; }

    // Seeds the file with the statements, then opens it.
    void open (const juce::StringArray& seed = {})
    {
        {
            tracks_db::CollectionDatabase database (file);
            bool firstRun = false;
            ASSERT_TRUE (database.openCollection (firstRun));
            for (const auto& statement : seed)
                ASSERT_TRUE (database.exec (statement)) << statement;
        }
        collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        database = &collection->getCollectionRepository()->getDatabase();
    }

    juce::StringArray sql (const juce::String& text) { return query (*database, text); }

    core::Ref<tracks::Track> track (int id) const { return collection->findTrack (lube::Id ((std::uint64_t) id)); }

    static bool insert (stuff::NodeRows& rows, const core::Ref<tracks::Track>& row)
    {
        rows.beginInsert();
        const auto result = rows.insertAndNotify ({ row, juce::Time::getCurrentTime() }, true);
        rows.endInsert();
        return result.created;
    }

    TempFolder folder;
    juce::File file;
    core::Ref<tracks_db::Collection> collection;
    tracks_db::CollectionDatabase* database = nullptr;
};

using OpenCollection = OpenCollectionOf<>;

// "INSERT INTO Music …" of track id with a path and the given extra columns and values.
inline juce::String musicRow (int id, const juce::String& columns = {}, const juce::String& values = {})
{
    return "INSERT INTO Music (id, fullpath, duration" + (columns.isEmpty() ? juce::String() : ", " + columns)
           + ") VALUES (" + juce::String (id) + ", '/music/" + juce::String (id) + ".mp3', 60.0"
           + (values.isEmpty() ? juce::String() : ", " + values) + ")";
}

} // namespace collection_files
