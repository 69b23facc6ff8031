// The rules of a smart list, as its stored bytes, turned into SQL and run against a real
// collection: rules that were read whole give SQL that SQLite accepts (no value of them
// reaches the SQL as text), within a bounded time.
#include "FuzzTarget.h"

#include "lube/IdRegistry.h"
#include "sqlite_wrapper/Statement.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/TrackListModels.h"
#include "tracks-db/TrackListRootModels.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TracksRegistration.h"

#include <sqlite3.h>

namespace
{

/** One collection for the whole run, in a private temporary folder, with a few varied tracks. */
tracks_db::CollectionDatabase& collection()
{
    static auto* database = []
    {
        tracks::registerTrackModel (nullptr);
        tracks_db::registerTrackListPropertyNames();
        const auto folder = juce::File::createTempFile ("fuzz-smart-list");
        folder.createDirectory();
        auto* made = new tracks_db::CollectionDatabase (folder.getChildFile ("main.zindodb"));
        bool firstRun = false;
        if (! made->openCollection (firstRun))
            __builtin_trap();
        made->exec ("INSERT INTO Music (name, artist, genre, bpm, rating, key, size, duration, dateAdded, fullpath) VALUES "
                    "('Alpha', 'A''s', 'Deep House', 120, NULL, 'Am', 9437184, 60, 1700000000000, '/m/1.mp3'),"
                    "('Bravo', NULL, 'Techno', 128.005, 3, NULL, 943718, 61.5, NULL, '/m/2.mp3'),"
                    "('Charlie', 'C\\\\D', NULL, NULL, 0, '8A', NULL, NULL, 0, '/m/3.mp3'),"
                    "('Ünïcödé', '東京', 'House', 174.0, 5, 'C#m', 1, 600, 1, '/m/4.mp3');");
        return made;
    }();
    return *database;
}

} // namespace

ZINDO_FUZZ_TARGET
{
    auto& database = collection();
    core::Ref<tracks_db::SmartPlaylistRootModel> model (new tracks_db::SmartPlaylistRootModel (&database, "fuzz", lube::Id (7)));
    model->parseRules (data, size);

    const auto sql = "SELECT id FROM Music" + model->buildSelection() + ";";
    zindo::fuzz::keep (sql.length());

    // Bounded: a query that runs longer than a second is a fault of its own.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 1000.0;
    static double end = 0;
    end = deadline;
    sqlite3_progress_handler (
        database.getConnection(), 1000, [] (void*) { return juce::Time::getMillisecondCounterHiRes() > end ? 1 : 0; }, nullptr);

    sqlite_wrapper::Statement statement (database, sql);
    bool ran = database.prepare (statement);
    int rows = 0;
    while (ran && statement.step() && statement.hasRow())
        ++rows;
    ran = ran && ! statement.hasRow() && database.getLastFailureCode() != SQLITE_INTERRUPT;
    statement.finalize();
    sqlite3_progress_handler (database.getConnection(), 0, nullptr, nullptr);

    // Rules that were read whole must run; a refused prepare or step is SQL built wrongly.
    if (model->rulesProblem.isEmpty() && ! ran)
        __builtin_trap();
    if (rows > 4)
        __builtin_trap();
    return 0;
}
