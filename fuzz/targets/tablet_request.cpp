// A tablet's POST body as it comes off the socket, through the web API's whole path (the
// percent-decoding, the parse, the dispatch and the answer) against one collection of 200
// tracks for the whole run: every answer is empty, the declaration alone or a well-formed document, the Music table
// keeps its rows and the schema outside the work tables stays as it was, within a second.
#include "FuzzTarget.h"
#include "WorkFolder.h"

#include "core/OutsideXml.h"
#include "lube/IdRegistry.h"
#include "sqlite_wrapper/Statement.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "velqa/krelix/web/VelqaHttpServer.h"

#include <juce_events/juce_events.h>

namespace
{
struct Tablet
{
    Tablet()
    {
        juce::MessageManager::getInstance();
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        const auto file = zindo::fuzz::workFolder ("tablet_request").getChildFile ("main.zindodb");
        {
            tracks_db::CollectionDatabase database (file);
            bool firstRun = false;
            if (! database.openCollection (firstRun))
                __builtin_trap();
            database.exec ("INSERT INTO Music (name, artist, album, genre, bpm, duration, fullpath) WITH RECURSIVE n(x) AS "
                           "(SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT 200) SELECT 'Track ' || x, 'Artist ' || (x % 7), "
                           "CASE WHEN x % 5 = 0 THEN NULL ELSE 'Album ' || (x % 5) END, 'Genre ' || (x % 4), 90 + x % 60 + 0.5, "
                           "180, '/music/' || x || '.mp3' FROM n");
            database.exec ("INSERT INTO Playlists (id, name) VALUES (1, 'Set'), (2, 'R&B <3')");
            database.exec ("INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) VALUES (1, 1, 1), (2, 1, 2), (1, 1, 3), (3, 2, 1)");
        }
        collection = tracks_db::Collection::create (file);
        if (collection == nullptr)
            __builtin_trap();
        database = &collection->getCollectionRepository()->getDatabase();
        server.setCollection (collection);
        server.openCollection();
        schema = schemaText();
    }

    int count (const juce::String& sql)
    {
        sqlite_wrapper::Statement statement (*database, sql);
        return database->prepare (statement) && statement.step() && statement.hasRow() ? statement.getInt() : -1;
    }

    juce::String schemaText()
    {
        juce::String text;
        sqlite_wrapper::Statement statement (*database, "SELECT name, sql FROM sqlite_master WHERE name NOT LIKE 'KRELIX%' "
                                                        "AND name NOT LIKE 'BackCriteria%' ORDER BY name");
        if (database->prepare (statement))
            while (statement.step() && statement.hasRow())
                text << statement.readText() << "\n";
        return text;
    }

    core::Ref<tracks_db::Collection> collection;
    tracks_db::CollectionDatabase* database = nullptr;
    velqa::VelqaHttpServer server;
    juce::String schema;
};

Tablet& tablet()
{
    static auto* made = new Tablet();
    return *made;
}
} // namespace

ZINDO_FUZZ_TARGET
{
    auto& t = tablet();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto answer = t.server.answerPost (std::string (reinterpret_cast<const char*> (data), size));

    // The declaration alone answers an artwork request before any page, and a page of another
    // kind than the three.
    static const std::string declarationAlone = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (! answer.empty() && answer != declarationAlone && ! core::readXml (answer.data(), answer.size()))
        __builtin_trap();
    if (t.count ("SELECT COUNT(*) FROM Music") != 200 || t.schemaText() != t.schema)
        __builtin_trap();
    if (juce::Time::getMillisecondCounterHiRes() - start > 1000.0)
        __builtin_trap();

    // The deck actions go nowhere here; a full queue would only drop them.
    t.server.swapActionQueues().clear();
    zindo::fuzz::keep (answer.size());
    return 0;
}
