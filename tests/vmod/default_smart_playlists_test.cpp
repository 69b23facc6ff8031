// The ready-made smart lists of a new collection, on real collection files: their rows in order,
// nothing for an existing collection, their names in the interface language, their tracks.

#include "CollectionFiles.h"

#include "lube/IdRegistry.h"
#include "stuff/Node.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/SmartPlaylists.h"
#include "tracks-db/TrackListModels.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "tracks/list/TrackListNode.h"
#include "vmod/TreeStrips.h"

#include <gtest/gtest.h>

using collection_files::query;

namespace
{

class DefaultSmartPlaylists : public ::testing::Test
{
protected:
    DefaultSmartPlaylists()
    {
        tracks::registerTrackSourceSchemes();
        tracks_db::registerRepositorySchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerTrackListPropertyNames();
        file = temp.file ("collection.zindodb");
    }

    ~DefaultSmartPlaylists() override
    {
        collection = nullptr;
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    void open()
    {
        collection = nullptr;
        collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
    }

    tracks_db::CollectionDatabase& database() { return collection->getCollectionRepository()->getDatabase(); }

    // "name|rules" of every SmartPlaylists row, in row order.
    juce::StringArray rows()
    {
        return query (database(), "SELECT name || '|' || CAST(rules AS TEXT) FROM SmartPlaylists ORDER BY id");
    }

    // The stored lists the "Smartlists" folder reads, and its node.
    std::vector<core::Ref<tracks::TrackListModel>> storedLists (core::Ref<stuff::Node>& node)
    {
        node = collection->getCollectionRepository()->getRootNode()->getChild ("Smartlists");
        auto* folder = dynamic_cast<tracks::TrackListNode*> (node.get());
        EXPECT_NE (folder, nullptr);
        std::vector<core::Ref<tracks::TrackListModel>> children;
        if (folder != nullptr)
            folder->getModel()->loadChildren (children);
        return children;
    }

    juce::StringArray listsUnderSmartlists()
    {
        core::Ref<stuff::Node> node;
        juce::StringArray names;
        for (auto& child : storedLists (node))
            names.add (child->getName());
        return names;
    }

    // The names of the tracks of the stored list, sorted.
    juce::StringArray tracksOf (const juce::String& listName)
    {
        core::Ref<stuff::Node> node;
        for (auto& child : storedLists (node))
        {
            auto* list = dynamic_cast<tracks_db::SmartPlaylistModel*> (child.get());
            if (list == nullptr || list->getName() != listName)
                continue;
            list->createRows (node.get());
            EXPECT_TRUE (list->getEvaluationProblem().isEmpty()) << list->getEvaluationProblem();
            juce::StringArray names;
            if (list->getTracks() == nullptr)
                return names;
            auto& tracks = *list->getTracks();
            for (int i = 0; i < tracks.getSize(); ++i)
                names.add (tracks.getRow (i)->getValue (lube::Id (2)).toString());
            names.sort (false);
            return names;
        }
        ADD_FAILURE() << "no list " << listName;
        return {};
    }

    collection_files::TempFolder temp;
    juce::File file;
    core::Ref<tracks_db::Collection> collection;
};

// "name|rules" of the defaults as the collection stores them: each rules text read into a model
// and written back, which quotes text values.
juce::StringArray expectedRows (tracks_db::CollectionDatabase& database)
{
    juce::StringArray expected;
    for (const auto& list : vmod::getDefaultSmartPlaylists())
    {
        core::Ref<tracks_db::SmartPlaylistModel> model (new tracks_db::SmartPlaylistModel (&database, nullptr));
        EXPECT_TRUE (model->parseRules (juce::String (list.rules))) << list.name;
        expected.add (juce::String (list.name) + "|" + model->writeRules());
    }
    return expected;
}

TEST_F (DefaultSmartPlaylists, ANewCollectionGetsTheEightListsInOrderAndAReopeningNone)
{
    const juce::StringArray expected {
        "Top 50 Best Rated|ALL;ON;ON;ratingDesc;ON;50;LTR;",
        "115-135 BPM|ALL;ON;ON;bpmAsc;OFF;25;LTR;bpm,15,115,135;",
        "Low Quality|ANY;ON;OFF;titleAsc;OFF;25;LTR;quality,9,BG,UN;quality,9,PO,UN;",
        "Top 50 Most Played|ALL;ON;ON;playCountDesc;ON;50;LTR;",
        "Recently Played|ALL;ON;ON;lastPlayedDesc;ON;50;LTR;",
        "Recently Added|ALL;ON;ON;importDateDesc;ON;50;LTR;",
        "No Artwork|ALL;ON;OFF;titleAsc;OFF;25;LTR;artwork,28,\"\",\"\";",
        "Not Analyzed|ANY;ON;OFF;titleAsc;OFF;25;LTR;analysisStatus,9,MI,MI;analysisStatus,9,CR,MI;",
    };
    const juce::StringArray names { "Top 50 Best Rated", "115-135 BPM", "Low Quality", "Top 50 Most Played",
                                    "Recently Played", "Recently Added", "No Artwork", "Not Analyzed" };
    juce::StringArray table;
    for (const auto& list : vmod::getDefaultSmartPlaylists())
        table.add (juce::String (list.name) + "|" + list.rules);
    EXPECT_EQ (table.joinIntoString ("\n"), expected.joinIntoString ("\n"));

    open();
    ASSERT_TRUE (collection->getCollectionRepository()->isNewCollection());
    vmod::createDefaultSmartPlaylists (collection->getSchemeKey());
    EXPECT_EQ (rows().joinIntoString ("\n"), expectedRows (database()).joinIntoString ("\n"));
    EXPECT_EQ (listsUnderSmartlists().joinIntoString ("\n"), names.joinIntoString ("\n"));

    // An existing collection gets nothing, even with its folder emptied.
    ASSERT_TRUE (database().exec ("DELETE FROM SmartPlaylists;"));
    open();
    EXPECT_FALSE (collection->getCollectionRepository()->isNewCollection());
    vmod::createDefaultSmartPlaylists (collection->getSchemeKey());
    EXPECT_EQ (rows().joinIntoString ("\n"), "");

    // A key that names no open repository changes nothing.
    vmod::createDefaultSmartPlaylists (stuff::RepositoryRoot());
}

TEST_F (DefaultSmartPlaylists, TheNamesAreThoseOfTheInterfaceLanguage)
{
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        juce::String (juce::CharPointer_UTF8 ("language: French\n\"Top 50 Best Rated\" = \"Top 50 des mieux not\xc3\xa9s\"\n"
                                              "\"No Artwork\" = \"Sans pochette\"\n")), false));
    open();
    vmod::createDefaultSmartPlaylists (collection->getSchemeKey());
    const auto names = query (database(), "SELECT name FROM SmartPlaylists ORDER BY id");
    ASSERT_EQ (names.size(), 8);
    EXPECT_EQ (names[0], juce::String (juce::CharPointer_UTF8 ("Top 50 des mieux not\xc3\xa9s")));
    EXPECT_EQ (names[1], "115-135 BPM");
    EXPECT_EQ (names[6], "Sans pochette");
}

TEST_F (DefaultSmartPlaylists, AFailedInsertionLeavesTheOthersIn)
{
    open();
    ASSERT_TRUE (database().exec ("CREATE TEMP TRIGGER refuse BEFORE INSERT ON SmartPlaylists "
                                  "WHEN NEW.name = 'Low Quality' BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    vmod::createDefaultSmartPlaylists (collection->getSchemeKey());
    auto expected = expectedRows (database());
    expected.remove (2);
    EXPECT_EQ (rows().joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

TEST_F (DefaultSmartPlaylists, TheListsShowTheirTracks)
{
    open();
    vmod::createDefaultSmartPlaylists (collection->getSchemeKey());
    ASSERT_TRUE (database().exec (
        "INSERT INTO Music (id, name, fullpath, bpm, quality, analysisStatus, artwork) VALUES "
        "(1, 'Slow', '/m/1.mp3', 114.9, 'GO', 'OK', x'01'),"
        "(2, 'Low', '/m/2.mp3', 115, 'BG', 'MI', NULL),"
        "(3, 'Mid', '/m/3.mp3', 128, 'PO', 'CR', x'01'),"
        "(4, 'High', '/m/4.mp3', 135, 'UN', 'OK', NULL),"
        "(5, 'Fast', '/m/5.mp3', 135.1, 'GO', 'OK', x'01')"));
    open();

    EXPECT_EQ (tracksOf ("115-135 BPM"), juce::StringArray ({ "High", "Low", "Mid" }));
    EXPECT_EQ (tracksOf ("Low Quality"), juce::StringArray ({ "Low", "Mid" }));
    EXPECT_EQ (tracksOf ("Not Analyzed"), juce::StringArray ({ "Low", "Mid" }));
    EXPECT_EQ (tracksOf ("No Artwork"), juce::StringArray ({ "High", "Low" }));
}

} // namespace
